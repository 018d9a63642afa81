#include "remittance/ArquivoZip.h"

#include "base/GravacaoSegura.h"
#include "base/PontoInterrupcao.h"

#include <QFile>

#include <zip.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace remittance {

namespace {

// libzip reports how far it got while it writes the archive on closing.
void progressoZip(zip_t*, double, void*)
{
    pontoInterrupcao("zip-gravando");
}

// fonte makes the member's source once the archive is open; libzip reads it on closing.
// The archive is written under a temporary name beside its own (libzip adds a temporary
// file of its own next to that one) and takes its name only when it is complete.
ResultadoZip compacta(const QString& caminhoZip, const QString& nomeMembro, const QString& senha,
                      const std::function<zip_source_t*(zip_t*)>& fonte)
{
    if (QFile::exists(caminhoZip) && !QFile::remove(caminhoZip))
        return ResultadoZip::ErroAbertura;
    std::optional<GravacaoSegura> gravacao;
    try {
        gravacao.emplace(caminhoZip);
    } catch (const std::runtime_error&) {
        return ResultadoZip::ErroAbertura;
    }
    gravacao->arquivo().close(); // libzip writes it by name
    int erro = 0;
    zip_t* zip = zip_open(QFile::encodeName(gravacao->caminhoTemporario()).constData(),
                          ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!zip)
        return ResultadoZip::ErroAbertura;
    zip_register_progress_callback_with_state(zip, 0.0, progressoZip, nullptr, nullptr);

    zip_source_t* membro = fonte(zip);
    bool ok = membro != nullptr;
    zip_int64_t indice = -1;
    if (ok) {
        indice = zip_file_add(zip, nomeMembro.toUtf8().constData(), membro,
                              ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (indice < 0)
            zip_source_free(membro);
        ok = indice >= 0;
    }
    ok = ok
         && zip_file_set_encryption(zip, zip_uint64_t(indice), ZIP_EM_TRAD_PKWARE,
                                    senha.toLatin1().constData())
                == 0;
    if (!ok || zip_close(zip) != 0) {
        zip_discard(zip);
        return ResultadoZip::ErroAdicao;
    }
    try {
        gravacao->conclui();
    } catch (const std::runtime_error&) {
        return ResultadoZip::ErroAdicao;
    }
    return ResultadoZip::Gravado;
}

} // namespace

ResultadoZip CompactaArquivo(const QString& caminhoZip, const QString& nomeMembro,
                             const QByteArray& conteudo, const QString& senha)
{
    // libzip reads the buffer when the archive is closed; conteudo outlives that.
    return compacta(caminhoZip, nomeMembro, senha, [&](zip_t* zip) {
        return zip_source_buffer(zip, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
    });
}

ResultadoZip CompactaArquivoGravado(const QString& caminhoZip, const QString& nomeMembro,
                                    const QString& caminhoArquivo, const QString& senha)
{
    // A length of 0: the whole file.
    return compacta(caminhoZip, nomeMembro, senha, [&](zip_t* zip) {
        return zip_source_file(zip, QFile::encodeName(caminhoArquivo).constData(), 0, 0);
    });
}

} // namespace remittance
