#pragma once

class TDataModule1;
class TfrmMain;
class UserInteraction;

// The registration commands: "Cadastros" > "Estabelecimento de Saúde", "Pacientes",
// "Alta Internação" and "Atendimento Consolidado", with their tool buttons.
void ligaEntrada(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user);
