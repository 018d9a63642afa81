#pragma once

#include <QString>

// Fixed values of the remittance file, shared with the receiving side. Changing any of
// them makes files this program writes unreadable there.
namespace remittance {

// Version of the layout this program writes in the header; the import reads a file's
// layout from it. Not the program's version (VersaoSistema in shell/Aplicacao.h).
inline const QString VERSAO_LAYOUT = QStringLiteral("1.0.4.5");

// Control code: kind letter + MMYYYY + (competence as an integer x multiplier), every
// character then lowered by DESLOCAMENTO_CONTROLE (DeslocaCaracteres). With multipliers
// below 9 the product of any competence 01YYYY..12YYYY has 5 or 6 digits, so the code has
// 12 or 13 characters. A shift of 10 turns "C", "S" and the digits into printable
// characters ("9", "I", "&" to "/"): no blank, no "=", no control character.
inline constexpr int DESLOCAMENTO_CONTROLE = 10;
inline constexpr qint64 MULTIPLICADOR_COM_MOVIMENTO = 7; // letter "C"
inline constexpr qint64 MULTIPLICADOR_SEM_MOVIMENTO = 3; // letter "S"

// Password of the archive that carries the remittance file.
inline const QString SENHA_ZIP = QStringLiteral("QAZR8T1WMX5N");

} // namespace remittance
