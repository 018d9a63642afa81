#pragma once

// The program's version, the one place it is written: the title, the splash, the about
// box, the status bar and the remittance protocols read it. The version of the remittance
// layout is remittance::VERSAO_LAYOUT: a new release of the program need not change the file.
inline constexpr const char* VersaoSistema = "1.0.4.5";
