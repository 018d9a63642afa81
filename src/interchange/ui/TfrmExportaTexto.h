#pragma once

#include "interchange/ExportaTexto.h"
#include "shell/Cores.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDataModule1;
class UpDownEdit;
class UserInteraction;

// The window of a text export: for the attendance files the month ("Mês:", 1 to 12, always
// two digits) and the year ("&Ano:", 2005 to 30000), opening on the current month; the copy
// animation while the lines are built; "  Exporta", which asks where to save and closes the
// window. Up and Down step the month and the year; Enter goes to the next field.
class TfrmExportaTexto : public QDialog
{
    Q_OBJECT
public:
    TfrmExportaTexto(TDataModule1& dados, UserInteraction& user, interchange::ExportacaoTexto tipo,
                     const CoresSistema& cores = CoresSistema::padrao(), QWidget* parent = nullptr);

    void edtMesChange();
    void BitBtn1Click();
    QString competencia() const;

    QLineEdit* edtMes = nullptr; // null for the patients' window
    QLineEdit* edtAno = nullptr;
    UpDownEdit* UpDown1 = nullptr; // the spin buttons of the month and the year
    UpDownEdit* UpDown2 = nullptr;
    QProgressBar* Animate1;
    QPushButton* BitBtn1;

    const interchange::ResultadoExportacaoTexto& ultimoResultado() const { return m_resultado; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void passo(QLineEdit* campo, int delta);
    bool exporta(); // true: the window closes

    TDataModule1& m_dados;
    UserInteraction& m_user;
    interchange::ExportacaoTexto m_tipo;
    CoresSistema m_cores;
    bool m_formatando = false;
    bool m_executando = false;
    interchange::ResultadoExportacaoTexto m_resultado;
};

class Tfrm_ExportaPacientes : public TfrmExportaTexto
{
public:
    Tfrm_ExportaPacientes(TDataModule1& dados, UserInteraction& user,
                          const CoresSistema& cores = CoresSistema::padrao(),
                          QWidget* parent = nullptr)
        : TfrmExportaTexto(dados, user, interchange::ExportacaoTexto::Pacientes, cores, parent)
    {}
};

class Tfrm_ExportaInternacoes : public TfrmExportaTexto
{
public:
    Tfrm_ExportaInternacoes(TDataModule1& dados, UserInteraction& user,
                            const CoresSistema& cores = CoresSistema::padrao(),
                            QWidget* parent = nullptr)
        : TfrmExportaTexto(dados, user, interchange::ExportacaoTexto::Individualizados, cores,
                           parent)
    {}
};

class TfrmExportaAtendCons : public TfrmExportaTexto
{
public:
    TfrmExportaAtendCons(TDataModule1& dados, UserInteraction& user,
                         const CoresSistema& cores = CoresSistema::padrao(),
                         QWidget* parent = nullptr)
        : TfrmExportaTexto(dados, user, interchange::ExportacaoTexto::Consolidados, cores, parent)
    {}
};
