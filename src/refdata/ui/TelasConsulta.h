#pragma once

#include "shell/ui/Tfrm_Cad_Padrao.h"

#include <QList>
#include <QSet>
#include <QString>

class TDataModule1;
class UserInteraction;
namespace db {
class ClientDataset;
class DatasetModel;
} // namespace db

// A read-only list of a reference table on the common registration window: the key box
// searches the description (or name) column through the data module's key search, F2 opens
// the lookup dialog over the whole table, a title click sorts. Incluir, Alterar, Deletar and
// Listar stay disabled.
class Tfrm_Cad_Referencia : public Tfrm_Cad_Padrao
{
    Q_OBJECT
public:
    struct Coluna
    {
        const char* campo;
        const char* titulo; // null: the field name
        bool centrada = false;
    };
    struct Definicao
    {
        const char* objeto; // the window's object name
        const char* titulo; // title panel, leading blanks included
        db::ClientDataset TDataModule1::*dataset;
        QList<Coluna> colunas;
        const char* ordem; // local order set by the search
        bool enterPesquisa = true;
        bool avisaVazio = false; // "Informação não localizada!" when nothing matches
        // F2: the lookup dialog.
        const char* tituloConsulta;
        const char* sqlConsulta;
        const char* chave1;
        const char* chave2;
        const char* campoCopiado;
        bool apara = false;         // the copied value is trimmed
        bool pesquisaDepois = true; // focus the key box and search after the choice
    };

    Tfrm_Cad_Referencia(const Definicao& definicao, TDataModule1& dados, UserInteraction& user,
                        QWidget* parent = nullptr);
    ~Tfrm_Cad_Referencia() override;

    db::ClientDataset& dataset() const;

public Q_SLOTS:
    void SpeedButton1Click(); // search
    void NOMEKeyF2();         // table lookup

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    Definicao m_def;
    TDataModule1& m_dados;
    UserInteraction& m_user;
    db::DatasetModel* m_modelo;
};

class Tfrm_Cad_CID : public Tfrm_Cad_Referencia
{
    Q_OBJECT
public:
    Tfrm_Cad_CID(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
};

class Tfrm_Cad_Procedimentos : public Tfrm_Cad_Referencia
{
    Q_OBJECT
public:
    Tfrm_Cad_Procedimentos(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
};

class Tfrm_Cad_Tipos_Alta : public Tfrm_Cad_Referencia
{
    Q_OBJECT
public:
    Tfrm_Cad_Tipos_Alta(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
};

class Tfrm_Cad_Fontes_Rem : public Tfrm_Cad_Referencia
{
    Q_OBJECT
public:
    Tfrm_Cad_Fontes_Rem(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
};

class Tfrm_Cad_Municipio : public Tfrm_Cad_Referencia
{
    Q_OBJECT
public:
    Tfrm_Cad_Municipio(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
};

class Tfrm_Cad_Operadora : public Tfrm_Cad_Referencia
{
    Q_OBJECT
public:
    Tfrm_Cad_Operadora(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
};

// The programme adhesions: the key box takes an establishment code of 7 digits, or nothing
// for every row.
class TFrmConsulta_Treg_Adesao : public Tfrm_Cad_Padrao
{
    Q_OBJECT
public:
    TFrmConsulta_Treg_Adesao(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~TFrmConsulta_Treg_Adesao() override;

public Q_SLOTS:
    void SpeedButton1Click();
    void NOMEKeyF2();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    void NOMEChange();

    TDataModule1& m_dados;
    UserInteraction& m_user;
};
