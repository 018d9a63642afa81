#pragma once

class TDataModule1;
class TfrmMain;
class UserInteraction;

// Manutenção / Backup, Restore and Remove Competência, on their menu entries and tool buttons.
void ligaManutencao(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user);
