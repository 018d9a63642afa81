#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QDate;
class QGridLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVariant;
class QWidget;
class TDataModule1;
class TF_ConsultaQuery;
class TValidaCampos;
class UserInteraction;
namespace db {
class ClientDataset;
}

// Pieces the registration forms share.

// The dica's short part (before " | ") is the tool tip, the whole text the status tip.
void defineDica(QWidget* w, const QString& dica);

// The "Consulta Tabela" button beside a code field: out of the tab order.
QToolButton* botaoConsulta(QWidget* pai, const char* nome);

// The grid of a form page: each row a caption on the left, whose mnemonic goes to the row's
// first control, and the row's controls side by side.
class GradeFormulario
{
public:
    explicit GradeFormulario(QWidget* pagina);
    void adiciona(const QString& legenda, std::initializer_list<QWidget*> controles);

    QGridLayout* const grade;
    int linha = 0; // the next row

private:
    QWidget* m_pagina;
};

// A form page: its fields on top (`campos`, then `abaixo` when given) and at the bottom right
// the "Salvar" button (object name `nomeSalvar`, text `textoSalvar`) and "&Cancelar"; neither
// is a default button. Returns the two buttons.
std::pair<QPushButton*, QPushButton*> montaPagina(QWidget* pagina, QLayout* campos, QWidget* abaixo,
                                                  const char* nomeSalvar,
                                                  const QString& textoSalvar);

// The date of a date or timestamp field; invalid when the field is null.
QDate dataDe(const QVariant& valor);

// A lookup window over a table: its caption, base statement and keys.
struct Consulta
{
    Consulta(const QString& titulo_, const QString& comando_, const QString& chave1_,
             const QString& chave2_, const QString& chave3_ = QString())
        : titulo(titulo_)
        , comando(comando_)
        , chave1(chave1_)
        , chave2(chave2_)
        , chave3(chave3_)
    {}

    QString titulo;
    QString comando;
    QString chave1;
    QString chave2;
    QString chave3;
    QString chaveNumerica;
    bool temWhere = false;
};

// The sources of payment (DORV600), whose code is searched as a number.
Consulta consultaFontes();
// The health plan operators (DORV900).
Consulta consultaOperadoras();

// Sets up the lookup window and waits for the clerk's choice; the row chosen is read with
// consulta.valorCampo().
void executaConsulta(TF_ConsultaQuery& consulta, const Consulta& definicao);

// F2 in a code field, or its button: the column `coluna` of the row chosen in the lookup goes
// into `campo`, trimmed (nothing chosen leaves the field as it was); a failure is shown; the
// focus goes back to the field.
void consultaCodigo(TDataModule1& dados, UserInteraction& user, QWidget* pai,
                    const Consulta& definicao, const QString& coluna, QLineEdit* campo);

// The discharge reasons (DORV700) into the reason field.
void consultaMotivoAlta(TDataModule1& dados, UserInteraction& user, QWidget* pai,
                        QLineEdit* Cod_Alta);

// The checks of a save, in order: each call runs one rule of `valida`; a rule that fails
// shows its message and puts the focus on its field (none when null). True when it passed.
class RegraSalvar
{
public:
    RegraSalvar(TValidaCampos& valida, UserInteraction& user)
        : m_valida(valida)
        , m_user(user)
    {}
    bool operator()(const std::function<void()>& executa, QWidget* foco) const;

private:
    TValidaCampos& m_valida;
    UserInteraction& m_user;
};

// What the discharge checks read from the current row of `ds`: a date field as ddMMyyyy (empty
// when null); the internment's period (chart number, identifier, procedure, source of payment,
// modality, admission and discharge dates); the birth certificates DOC_DN1 to DOC_DN5.
QString dataDaLinha(const db::ClientDataset& ds, const char* campo);
void lePeriodoInternacao(TValidaCampos& valida, const db::ClientDataset& ds);
void leDocumentosNascidos(TValidaCampos& valida, const db::ClientDataset& ds);

// The patient's fields after the name, checked in this order: birth date (`dtNasc`, ddMMyyyy,
// "30121899" for none), street, municipality, postcode against the state, sex (`sexo`, its
// letter) and health card number. The first that fails shows its message and takes the focus
// to its field; false then.
struct CamposPaciente
{
    QLineEdit* Dt_Nasc;
    QLineEdit* Logradoro;
    QLineEdit* codmun;
    QLineEdit* uf;
    QLineEdit* Cep;
    QWidget* Sexo;
    QLineEdit* kav;
};
bool confereDadosDoPaciente(const RegraSalvar& regra, TValidaCampos& valida,
                            const CamposPaciente& campos, const QString& dtNasc,
                            const QString& sexo);

// Writes the record edited in `ds`. When the database refuses it, the typing stays on the form
// and the record in edit, so that the clerk can correct it and save again, or cancel: the
// message begins with `naoGravado` ("O paciente não foi gravado"), and false returns.
bool gravaOuContinuaEditando(TDataModule1& dados, UserInteraction& user, db::ClientDataset& ds,
                             const QString& naoGravado);
