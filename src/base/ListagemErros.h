#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class UserInteraction;

// The record an error block names, for the error-log window to open it in its screen.
// tipo: "paciente" (chave: PRONT), "individual" (chave: ID_INTERNACAO, PRONT),
// "consolidado" (chave: DT_COMPETENCIA, CO_PROCEDIMENTO, FONTE_REMU, REG_OPS), "linha" (a
// line of a file that was not stored; chave: its number and its text), or empty (nothing
// to open).
struct ReferenciaErro
{
    QString tipo;
    QStringList chave;

    static ReferenciaErro paciente(const QString& pront);
    static ReferenciaErro individual(const QString& idInternacao, const QString& pront);
    static ReferenciaErro consolidado(const QString& competencia, const QString& procedimento,
                                      const QString& fonte, const QString& operadora);
    static ReferenciaErro linha(int numero, const QString& texto);
};

// An error listing: its lines, in blocks, each block with the record it names.
class ListagemErros
{
public:
    struct Bloco
    {
        int primeira = 0; // index of its first line
        int quantas = 0;
        ReferenciaErro referencia;
    };

    void adiciona(const QStringList& bloco, const ReferenciaErro& referencia = {});
    const QStringList& linhas() const { return m_linhas; }
    const QList<Bloco>& blocos() const { return m_blocos; }
    bool vazia() const { return m_linhas.isEmpty(); }
    // The block a line belongs to (null for a line outside every block).
    const Bloco* blocoDaLinha(int linha) const;

private:
    QStringList m_linhas;
    QList<Bloco> m_blocos;
};

// A port whose error listing takes the records its blocks name (the desktop program's
// window; a test's). Other ports list the lines only.
class PortaListagemErros
{
public:
    virtual ~PortaListagemErros() = default;
    virtual void listaErros(const ListagemErros& listagem) = 0;
};

// Lists through the port: with the records named when it takes them, else the lines.
void listaErros(UserInteraction& user, const ListagemErros& listagem);
