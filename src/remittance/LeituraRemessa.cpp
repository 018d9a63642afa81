#include "remittance/LeituraRemessa.h"

#include "remittance/ArquivoTexto.h"
#include "remittance/FormatoRemessa.h"
#include "validation/FuncoesCampos.h"
#include "validation/LayoutRemessa.h"
#include "validation/TValidaCampos.h"

namespace remittance {

namespace {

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
        l = LinhaRemessa(std::move(l));
    return linhas;
}

QString LinhaRemessa(QString linha)
{
    return linha.replace(QLatin1Char('='), QLatin1Char(' '));
}

std::optional<CabecalhoLido> LeCabecalhoRemessa(const QString& linha)
{
    const LayoutFixo campos = LayoutCabecalho();
    const QString versao = TrechoCampo(campos[cabecalho::VERSAO], linha);
    const QString nivel = versao.mid(0, 1) + versao.mid(2, 1) + versao.mid(4, 1);
    // Three digits from 103 on; anything else cannot choose a layout.
    if (nivel.size() != 3 || !TodosDigitos(nivel) || nivel < QLatin1String("103"))
        return std::nullopt;
    return CabecalhoLido{versao, nivel == QLatin1String("103"),
                         TrechoCampo(campos[cabecalho::TREG], linha)};
}

// A quantity that is not a whole number is kept as read, for the quantity check to refuse,
// instead of stopping the whole file.
void CarregaDetalheRemessa(TValidaCampos& v, const QString& linha, const CabecalhoLido& lido)
{
    QString resto = linha.mid(1);
    const CampoFixo& campo = LayoutDetalhe(
        lido.layout103 ? NIVEL_LAYOUT_103 : NIVEL_LAYOUT_ATUAL)[detalhe::QTD_ATENDIMENTO];
    const int pos = campo.inicio - 2; // in the line without its record type
    const QString quantidade = CortaCampo(campo, resto, 2);
    const bool inteira = LeInteiro(quantidade).has_value();
    if (!inteira) {
        if (resto.size() < pos + campo.largura)
            resto = resto.leftJustified(pos + campo.largura, QLatin1Char(' '));
        resto.replace(pos, campo.largura,
                      QStringLiteral("0").rightJustified(campo.largura, QLatin1Char(' ')));
    }
    v.CarregaLinha(resto, lido.versao, linha.left(1));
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

} // namespace remittance
