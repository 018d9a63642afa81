#pragma once

#include "db/ServicoBanco.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDataModule1;
class UserInteraction;

// The window of a database service (backup, restore): the title panel, two path fields with
// their "..." buttons, the service's log shown line by line as the service reports it, and
// Ok and Fechar. The fields are emptied each time the window is shown. While the service runs
// both buttons are off and the window does not close.
class JanelaServicoBanco : public QDialog
{
    Q_OBJECT
public:
    QToolButton* SpeedButton1; // beside the first field
    QToolButton* SpeedButton2; // beside the second field
    QPushButton* BitBtn1;      // Ok
    QPushButton* BitBtn2;      // Fechar

protected:
    struct Definicao
    {
        const char* objeto; // the window's object name
        QString titulo;     // the window title
        QString painel;     // the title panel
        const char* campo1; // object name and label of the first path field
        QString rotulo1;
        const char* campo2; // and of the second
        QString rotulo2;
        const char* log; // object name of the log
        QString dicaOk;  // Ok's tool tip
    };

    JanelaServicoBanco(TDataModule1& dados, UserInteraction& user, const Definicao& definicao,
                       QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void reject() override;

    // Each field, in order, must be filled: the first empty one shows its message and takes
    // the focus. True when both are filled.
    bool camposPreenchidos(const QString& falta1, const QString& falta2);
    // Runs the service with the log emptied; each line the service reports joins the log at
    // once.
    void executaServico(const std::function<void(const db::SaidaServico& saida)>& servico);

    TDataModule1& m_dados;
    UserInteraction& m_user;
    QLineEdit* m_campo1;
    QLineEdit* m_campo2;
    QPlainTextEdit* m_log;

private:
    bool m_executando = false;
};
