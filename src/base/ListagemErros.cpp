/*
 * Builds the error list shown to the user: each block of lines is stored with its starting index,
 * its count and a reference that names its record.
 */
#include "base/ListagemErros.h"

#include "base/UserInteraction.h"

ReferenciaErro ReferenciaErro::paciente(const QString& pront)
{
    return {QStringLiteral("paciente"), {pront.trimmed()}};
}

ReferenciaErro ReferenciaErro::individual(const QString& idInternacao, const QString& pront)
{
    return {QStringLiteral("individual"), {idInternacao.trimmed(), pront.trimmed()}};
}

ReferenciaErro ReferenciaErro::consolidado(const QString& competencia, const QString& procedimento,
                                           const QString& fonte, const QString& operadora)
{
    return {QStringLiteral("consolidado"),
            {competencia.trimmed(), procedimento.trimmed(), fonte.trimmed(), operadora.trimmed()}};
}

ReferenciaErro ReferenciaErro::linha(int numero, const QString& texto)
{
    return {QStringLiteral("linha"), {QString::number(numero), texto}};
}

void ListagemErros::adiciona(const QStringList& bloco, const ReferenciaErro& referencia)
{
    if (bloco.isEmpty())
        return;
    m_blocos.append({int(m_linhas.size()), int(bloco.size()), referencia});
    m_linhas += bloco;
}

const ListagemErros::Bloco* ListagemErros::blocoDaLinha(int linha) const
{
    for (const Bloco& b : m_blocos) {
        // A linear search; a line outside every block gives nullptr.
        if (linha >= b.primeira && linha < b.primeira + b.quantas)
            return &b;
    }
    return nullptr;
}

void listaErros(UserInteraction& user, const ListagemErros& listagem)
{
    // An interaction that supports the full listing receives the blocks and references; any other
    // receives only the plain lines.
    if (auto* porta = dynamic_cast<PortaListagemErros*>(&user))
        porta->listaErros(listagem);
    else
        user.listErrors(listagem.linhas());
}
