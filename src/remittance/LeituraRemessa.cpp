#include "remittance/LeituraRemessa.h"

#include "remittance/ArquivoTexto.h"
#include "remittance/FormatoRemessa.h"
#include "validation/FuncoesCampos.h"
#include "validation/TValidaCampos.h"

namespace remessa {

namespace {

// The quantity field of a detail line without its first character (1.0.3 layout: one
// position earlier).
int posicaoQuantidade(bool layout103)
{
    return layout103 ? 360 : 361;
}

bool zeroNumerico(const QString& texto)
{
    const int classe = ClassificaTexto(texto);
    return classe == 2 || classe == 3;
}

} // namespace

QStringList LinhasRemessa(const QByteArray& conteudo)
{
    QStringList linhas = DecodificaLinhas(conteudo);
    for (QString& l : linhas)
        l.replace(QLatin1Char('='), QLatin1Char(' '));
    return linhas;
}

std::optional<CabecalhoLido> LeCabecalhoRemessa(const QString& cabecalho)
{
    const QString nivel = cabecalho.mid(8, 1) + cabecalho.mid(10, 1) + cabecalho.mid(12, 1);
    if (nivel.size() != 3 || !TodosDigitos(nivel) || nivel < QLatin1String("103"))
        return std::nullopt;
    return CabecalhoLido{cabecalho.mid(8, 7), nivel == QLatin1String("103"), cabecalho.mid(1, 7)};
}

void CarregaDetalheRemessa(TValidaCampos& v, const QString& linha, const CabecalhoLido& cabecalho)
{
    QString resto = linha.mid(1);
    const int pos = posicaoQuantidade(cabecalho.layout103);
    const QString quantidade = Apara(resto.mid(pos, 6));
    const bool inteira = LeInteiro(quantidade).has_value();
    if (!inteira) {
        if (resto.size() < pos + 6)
            resto = resto.leftJustified(pos + 6, QLatin1Char(' '));
        resto.replace(pos, 6, QStringLiteral("     0"));
    }
    v.CarregaLinha(resto, cabecalho.versao, linha.left(1));
    if (!inteira)
        v.Quantidade.defineBruto(quantidade);
}

void PreparaIndividual(TValidaCampos& v, const QString& tipo)
{
    v.Id_Internacao.clear(); // a new row: none of the stored ones is its own
    if (zeroNumerico(v.DocObito))
        v.DocObito.clear();
    if (tipo == TIPO_AMBULATORIAL) {
        // An ambulatory attendance is stored with its day as discharge date.
        if (Apara(v.DtSai).isEmpty())
            v.DtSai = v.DtInt;
        if (Apara(v.TipoAlta).isEmpty())
            v.TipoAlta = QStringLiteral("18");
        if (Apara(v.Compt).isEmpty())
            v.Compt = v.DtInt.mid(2, 6);
    }
    if (v.NumNasc == QLatin1String("0")) {
        v.DocDN1.clear();
        v.DocDN2.clear();
        v.DocDN3.clear();
        v.DocDN4.clear();
        v.DocDN5.clear();
    }
    if (v.FonteRemu != QLatin1String("1") && v.FonteRemu != QLatin1String("6")
        && v.FonteRemu != QLatin1String("9")) {
        v.CnpjOps.clear();
        v.RegRso.clear();
        v.CodBen.clear();
    }
    if (zeroNumerico(v.Kav))
        v.Kav.clear();
}

} // namespace remessa
