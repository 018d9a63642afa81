#pragma once

class TDataModule1;
class TfrmMain;
class UserInteraction;

// The reference-table commands of the main window: the six lists and the adhesion
// consultation ("Consultas"), and the updates ("Manutenção" > "Atualizações").
void ligaRefdata(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user);
