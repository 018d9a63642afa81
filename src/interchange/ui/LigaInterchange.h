#pragma once

class TDataModule1;
class TfrmMain;
class UserInteraction;

// The Manutenção / Importação and Exportação entries: the four text imports and the three
// text exports.
void ligaInterchange(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user);
