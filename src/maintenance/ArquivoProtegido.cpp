/*
 * Writes files that only their owner can read, and replaces a target in one rename. Temporary
 * names sit in the target's folder: the final name plus eight random characters and ".tmp".
 * criaArquivoProtegido creates such a file empty with owner-only permissions. publicaArquivo
 * restricts or copies the written file, then renames it over the final name. Every failure throws
 * FalhaOperacao through falha, carrying the path and the system's reason.
 */
#include "maintenance/ArquivoProtegido.h"

#include "maintenance/FalhaOperacao.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace maintenance {

namespace {

constexpr auto soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString letrasAleatorias()
{
    // sizeof counts the terminating zero, so the bound minus one draws only from the 62 letters
    // and digits.
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras) - 1)]);
    return s;
}

[[noreturn]] void falha(const QString& caminho, const QString& motivo)
{
    throw FalhaOperacao(QStringLiteral("Não foi possível gravar o arquivo %1.\rVerifique se a "
                                       "pasta existe, se pode ser gravada e se há espaço livre."
                                       "\rDetalhe: %2")
                            .arg(caminho, motivo));
}

} // namespace

QString nomeTemporario(const QString& final)
{
    // Loops until a name is free. The check and the later creation are separate steps, so it is
    // NewOnly at creation that refuses a name taken in between.
    for (;;) {
        const QString nome = final + QLatin1Char('.') + letrasAleatorias() + QStringLiteral(".tmp");
        if (!QFileInfo::exists(nome))
            return nome;
    }
}

void criaArquivoProtegido(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly, soDono))
        falha(caminho, arquivo.errorString());
}

void publicaArquivo(const QString& temporario, const QString& final)
{
    QString pronto = temporario;
    // A failed setPermissions means the file is not ours to change. Its contents are copied in 1
    // MiB blocks into a new owner-only file, and the original is removed only after the copy has
    // been flushed.
    if (!QFile::setPermissions(temporario, soDono)) {
        // Not ours to restrict: keep a private copy and drop the server's file.
        pronto = nomeTemporario(final);
        QFile origem(temporario);
        QFile copia(pronto);
        if (!origem.open(QIODevice::ReadOnly))
            falha(final, origem.errorString());
        if (!copia.open(QIODevice::WriteOnly | QIODevice::NewOnly, soDono))
            falha(final, copia.errorString());
        while (!origem.atEnd()) {
            const QByteArray bloco = origem.read(1 << 20);
            if (bloco.isEmpty() || copia.write(bloco) != bloco.size()) {
                const QString motivo = copia.errorString();
                copia.remove();
                falha(final, motivo);
            }
        }
        if (!copia.flush()) {
            const QString motivo = copia.errorString();
            copia.remove();
            falha(final, motivo);
        }
        copia.close();
        origem.close();
        origem.remove();
    }
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(pronto).constData(), QFile::encodeName(final).constData())
        != 0) {
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(pronto);
        falha(final, motivo);
    }
}

} // namespace maintenance
