#pragma once

#include "refdata/AtualizaTabelas.h"

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class TDataModule1;
class UserInteraction;

// The screen of a reference-table update: where the official files lie (the places of the
// machine, the folders, the "*.txt" files of the current folder), "Ok" to run, "Fechar",
// and a progress bar. While the update runs, "Cancelar" (or closing the window) stops it,
// and nothing of it stays.
class Tfrm_AtualizaTabela : public QDialog
{
    Q_OBJECT
public:
    Tfrm_AtualizaTabela(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

    // Makes `pasta` the current folder (the folder and file lists show it). False when it
    // cannot be read.
    bool abrePasta(const QString& pasta);
    QString pastaAtual() const { return m_pasta; }
    // The file selected in the file list (full path), or empty.
    QString arquivoSelecionado() const;
    bool selecionaArquivo(const QString& nome);
    bool executando() const { return m_executando; }

    QWidget* Panel1;
    QLabel* Panel1_Caption;
    QListWidget* ListBox1;          // places
    QListWidget* DirectoryListBox1; // folders
    QListWidget* FileListBox1;      // files
    QLabel* LabelPasta;
    QLabel* LabelStatus;
    QPushButton* iMPORTA;
    QPushButton* btnCancelar;
    QPushButton* SpeedButton1;
    QProgressBar* ProgressBar1;

public Q_SLOTS:
    void iMPORTAClick();
    void ListBox1Click();
    void CancelarClick();

protected:
    void defineTitulo(const QString& titulo, const QString& legenda);
    // Runs the update; the port given reports progress to this window's bar.
    virtual refdata::ResultadoAtualizacao atualiza(UserInteraction& porta,
                                                   const refdata::Cancelamento* cancelar) = 0;
    // After a successful update.
    virtual void concluido() {}
    // True when the update reads one chosen file (not a whole folder).
    virtual bool precisaArquivo() const { return true; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    TDataModule1& m_dados;
    UserInteraction& m_user;

private:
    class Porta;
    void abreItemPasta(QListWidgetItem* item);

    QString m_pasta;
    bool m_executando = false;
    bool m_fecharAoTerminar = false;
    refdata::Cancelamento m_cancelar{false};
};

class Tfrm_ImportaProc : public Tfrm_AtualizaTabela
{
    Q_OBJECT
public:
    Tfrm_ImportaProc(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

protected:
    refdata::ResultadoAtualizacao atualiza(UserInteraction& porta,
                                           const refdata::Cancelamento* cancelar) override;
    bool precisaArquivo() const override { return false; }
};

class Tfrm_Atualiza_Operadora : public Tfrm_AtualizaTabela
{
    Q_OBJECT
public:
    Tfrm_Atualiza_Operadora(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

protected:
    refdata::ResultadoAtualizacao atualiza(UserInteraction& porta,
                                           const refdata::Cancelamento* cancelar) override;
    void concluido() override;
};

class Tfrm_Imp_Cid : public Tfrm_AtualizaTabela
{
    Q_OBJECT
public:
    Tfrm_Imp_Cid(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

protected:
    refdata::ResultadoAtualizacao atualiza(UserInteraction& porta,
                                           const refdata::Cancelamento* cancelar) override;
    void concluido() override;
};

class Tfrm_Atualiza_Alta : public Tfrm_AtualizaTabela
{
    Q_OBJECT
public:
    Tfrm_Atualiza_Alta(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

protected:
    refdata::ResultadoAtualizacao atualiza(UserInteraction& porta,
                                           const refdata::Cancelamento* cancelar) override;
    void concluido() override;
};

class TfrmTregAdesao : public Tfrm_AtualizaTabela
{
    Q_OBJECT
public:
    TfrmTregAdesao(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

protected:
    refdata::ResultadoAtualizacao atualiza(UserInteraction& porta,
                                           const refdata::Cancelamento* cancelar) override;
};

// "Atualizações / Municípios": a file chosen in the open dialog, loaded at once.
refdata::ResultadoAtualizacao Municpio1Click(TDataModule1& dados, UserInteraction& user);
