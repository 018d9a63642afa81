#pragma once

#include "shell/Cores.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QDialog;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolButton;
class TDataModule1;
class UserInteraction;

// The main window: the menu of the hospital edition, the tool panel, the status bar, and
// the state the other screens read (edition, version, establishment code, colours).
//
// A menu entry whose window exists is wired with defineComando(handler, command): the
// entry and its tool button are enabled and run the command through the application's
// error handler. Entries without a command stay disabled.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    TfrmMain(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The edition rule over a menu bar: entries tagged with the edition are hidden; the
    // sub-entries of second-level entries tagged with the edition or 3 are shown exactly
    // when their tag differs from it; second-level entries tagged 0 or 1 keep theirs.
    static void AplicaEdicao(QMenuBar* menu, int edicao);
    static int tag(const QAction* acao);

    void defineComando(const QString& handler, std::function<void()> comando);
    bool temComando(const QString& handler) const { return m_comandos.contains(handler); }
    // Runs a window modally with the configured colours (or without), then destroys it.
    void exibeModal(QDialog* janela, bool comCores = true);

    // Reads the colours for the windows opened from now on; the main window takes them when
    // it is first shown and keeps them until the next start.
    void SetaCor();
    // Ends the program without asking (SIGTERM, SIGINT): a run in progress is stopped.
    void fechaSemPerguntar();
    void FormShow();
    void FormActivate();
    void Timer1Timer();
    QString painelStatus(int numero) const; // 1 to 8

    int Edicao = 2;
    QString Versao;
    QString Treg; // the establishment code read on activation
    CoresSistema Cores = CoresSistema::padrao();

    QMenuBar* MainMenu1;
    QWidget* Panel3;
    QWidget* Panel_orv01;
    QWidget* Panel_orv02;
    QStatusBar* StatusBar2;
    QTimer* Timer1;

Q_SIGNALS:
    // The close was confirmed: the program ends (the event loop is left, nothing more is shown).
    void encerrando();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void criaMenu();
    void criaPaineis();
    void criaBarraStatus();
    void AjustaPaineis();
    void executa(const QString& handler);
    void VerificaDuplicados();
    void corridaMudou(bool emAndamento);

    TDataModule1& m_dados;
    UserInteraction& m_user;
    QHash<QString, std::function<void()>> m_comandos;
    QHash<QString, QList<QObject*>> m_gatilhos; // handler -> its menu entry and tool button
    QList<QLabel*> m_paineis;
    bool m_mostrada = false;
    bool m_falhaTregMostrada = false;
    bool m_semPergunta = false;
    bool m_coresAplicadas = false;
    int m_observacao = 0;
};
