// One remittance detail line loaded into the validation record, then checked by every rule.
// Input: five characters of version ("1.0.4"), then the line with its record type first.

#include "ArquivoFuzz.h"

#include "remittance/ArquivoTexto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QStringList partes = remittance::DecodificaLinhas(
        QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    const QString texto = partes.isEmpty() ? QString() : partes.first();
    const QString versao = texto.left(5);
    const QString linha = texto.mid(5);
    TValidaCampos v;
    try {
        v.CarregaLinha(linha.mid(1), versao, linha.left(1));
    } catch (const ErroConversao&) {
        return 0; // a version that is not a number: refused before any field is read
    }
    fuzz::todasAsRegras(v);
    return 0;
}
