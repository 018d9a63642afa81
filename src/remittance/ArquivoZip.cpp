#include "remittance/ArquivoZip.h"

#include <QFile>

#include <zip.h>

#include <functional>

namespace remessa {

namespace {

// fonte makes the member's source once the archive is open; libzip reads it on closing.
ResultadoZip compacta(const QString& caminhoZip, const QString& nomeMembro, const QString& senha,
                      const std::function<zip_source_t*(zip_t*)>& fonte)
{
    if (QFile::exists(caminhoZip) && !QFile::remove(caminhoZip))
        return ResultadoZip::ErroAbertura;
    // libzip creates the file only when it closes the archive: make sure now that it can.
    QFile novo(caminhoZip);
    if (!novo.open(QIODevice::WriteOnly))
        return ResultadoZip::ErroAbertura;
    novo.close();
    int erro = 0;
    zip_t* zip =
        zip_open(QFile::encodeName(caminhoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!zip) {
        QFile::remove(caminhoZip);
        return ResultadoZip::ErroAbertura;
    }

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
    if (!ok) {
        zip_discard(zip);
        QFile::remove(caminhoZip);
        return ResultadoZip::ErroAdicao;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        QFile::remove(caminhoZip);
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

} // namespace remessa
