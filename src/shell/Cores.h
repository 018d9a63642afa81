#pragma once

#include <QColor>
#include <QString>

// The three colours given to every window a menu command opens, kept in ORVCores.txt
// (form, panel, grid; one a line). A colour is written as the name of a standard colour
// ("clSilver") or as "$" and eight hex digits of 00BBGGRR; a plain decimal number is
// also read.
struct CoresSistema
{
    QColor form;
    QColor painel;
    QColor grade;

    static CoresSistema padrao(); // silver, silver, white
    bool operator==(const CoresSistema&) const = default;
};

// Throws std::runtime_error when the text is not a colour.
QColor textoParaCor(const QString& texto);
QString corParaTexto(const QColor& cor);

// Missing file: the defaults. A file that cannot be read, with fewer than three lines or
// with a line that is not a colour throws std::runtime_error.
CoresSistema leArquivoCores(const QString& caminho);
void gravaArquivoCores(const QString& caminho, const CoresSistema& cores);
