#pragma once

#include "interchange/ImportaTexto.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDataModule1;
class UserInteraction;
class PortaJanela;

// The window of a text import: the file chosen ("Localizar"), the run ("Executar") with its
// status text and progress bar, and "Sair". It stays open after a run, so another file can
// be chosen. Closing it while a run goes on cancels the run (nothing is written).
class TFrm_ImportaTexto : public QDialog
{
    Q_OBJECT
public:
    TFrm_ImportaTexto(TDataModule1& dados, UserInteraction& user, interchange::ImportacaoTexto tipo,
                      QWidget* parent = nullptr);
    ~TFrm_ImportaTexto() override;

    void LocalizarClick();
    void ExecutarClick();
    void SairClick();

    bool executando() const { return m_executando; }
    const interchange::ResultadoImportacaoTexto& ultimoResultado() const { return m_resultado; }

    QListWidget* LbImportaPacientes;
    QLabel* StaticText2;
    QProgressBar* ProgressBar1;
    QPushButton* BtnLocalizar;
    QPushButton* BtnExecutar;
    QPushButton* BtnSair;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    TDataModule1& m_dados;
    UserInteraction& m_user;
    interchange::ImportacaoTexto m_tipo;
    PortaJanela* m_porta;
    bool m_executando = false;
    bool m_fecharAoTerminar = false;
    interchange::ResultadoImportacaoTexto m_resultado;
};

// The four windows of the Manutenção / Importação menu.
class TFrm_ImportaPacientes : public TFrm_ImportaTexto
{
public:
    TFrm_ImportaPacientes(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr)
        : TFrm_ImportaTexto(dados, user, interchange::ImportacaoTexto::Pacientes, parent)
    {}
};

class TFrm_ImportaAtenConsolidado : public TFrm_ImportaTexto
{
public:
    TFrm_ImportaAtenConsolidado(TDataModule1& dados, UserInteraction& user,
                                QWidget* parent = nullptr)
        : TFrm_ImportaTexto(dados, user, interchange::ImportacaoTexto::Consolidados, parent)
    {}
};

class TFrm_ImportaAtenIndividualizado : public TFrm_ImportaTexto
{
public:
    TFrm_ImportaAtenIndividualizado(TDataModule1& dados, UserInteraction& user,
                                    QWidget* parent = nullptr)
        : TFrm_ImportaTexto(dados, user, interchange::ImportacaoTexto::Individualizados, parent)
    {}
};

class TFrm_ImportaInternacao : public TFrm_ImportaTexto
{
public:
    TFrm_ImportaInternacao(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr)
        : TFrm_ImportaTexto(dados, user, interchange::ImportacaoTexto::Internacoes, parent)
    {}
};
