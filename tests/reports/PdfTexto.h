#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF file as poppler's pdftotext extracts it, one entry per page.
inline QStringList paginasPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// ORVA01_PDFS names a folder where the PDFs of a test run are kept to be looked at.
inline void guardaParaVer(const QString& arquivo)
{
    const QString destino = qEnvironmentVariable("ORVA01_PDFS");
    if (!destino.isEmpty())
        QFile::copy(arquivo, QDir(destino).filePath(QFileInfo(arquivo).fileName()));
}
