#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

// Stateless checks and helpers for field values. Positions count from 1 where a comment
// names them. Conversion failures throw ErroConversao (validation/ErroConversao.h).

QString RemoveEspacos(const QString& texto);              // without any blank (character 32)
QString ExtraiDigitos(const QString& texto);              // only "0".."9", in order
bool TodosDigitos(const QString& texto);                  // true for the empty text
QString RepeteCaractere(QChar caractere, int quantidade); // empty below 0 or above 255
QString CompletaZeros(const QString& texto, int largura); // left zeros, sign kept in front
QString AjustaTamanho(const QString& texto, int largura); // right blanks or cut
QString PadraoPesquisa(const QString& texto);             // pattern for a case-free LIKE

// True when the character has a code in Windows-1252, the code page of the database and of
// the system's files.
bool CaractereWin1252(QChar c);
// The text in capitals without leaving Windows-1252: a letter whose capital is outside it
// ("µ", "ƒ") or is two letters ("ß") stays as it is, so the text keeps its length and
// always fits the database's columns.
QString MaiusculasWin1252(const QString& texto);

// Blanks (and control characters) removed from both ends; the fields of the record and
// of the fixed-width files are trimmed this way.
QString Apara(const QString& texto);

// Kinds of text, as used by the rules to tell whether a field holds a usable number:
// 0 empty; 1 blanks and at most a sign or base prefix, no digit; 2 zero after a leading
// blank; 3 zero; 4 non-zero after a leading blank; 5 non-zero; 6 anything else.
int ClassificaTexto(const QString& texto);

// The signed 64-bit integer the text holds, read as ClassificaTexto reads it (leading
// blanks, one sign, "$", "x", "X" or "0x" for hexadecimal); nothing when it holds none.
std::optional<qint64> LeInteiro(const QString& texto);
// The same, throwing ErroConversao when the text is not a whole number.
qint64 ConverteInteiro(const QString& texto);

bool KavValido(const QString& texto);
bool CnpjValido(const QString& texto); // throws on a character other than digit / - .
bool TregValido(const QString& texto); // throws when the text is not a whole number
QString DigitoModulo11(const QString& digitos, int quantidade, const QString& pesos);
bool CepCompativelUf(const QString& uf, const QString& cep); // throws on a bad postcode
bool DataTextoValida(const QString& data);                   // ddmmyyyy, plausibility only
int IdadeEmAnos(const QDate& nascimento);                    // at Relogio::hoje()
QString DeslocaCaracteres(const QString& texto);

// The date of a ddmmyyyy text (read as "dd/mm/yyyy"); throws ErroConversao when it is
// not a real date.
QDate DataDeTexto(const QString& ddmmyyyy);
// ddmmyyyy rearranged as yyyymmdd, for comparisons as text.
QString TextoAnoMesDia(const QString& ddmmyyyy);
