#pragma once

class TDataModule1;
class TfrmMain;
class UserInteraction;

// The "Relatórios" entries of the main window and their tool buttons: the attendance
// reports (kinds 1 to 3), the patient list and the patient-day report.
void ligaRelatorios(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user);
