#pragma once

#include <functional>

class TDataModule1;
class TfrmMain;
class UserInteraction;

// The registration commands: "Cadastros" > "Estabelecimento de Saúde", "Pacientes",
// "Alta Internação" and "Atendimento Consolidado", with their tool buttons.
// Also registers the patient and consolidated screens as the openers of those records
// (AberturaRegistros), shown with the configured colours.
void ligaEntrada(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user);

class QDialog;
// The openers alone: `exibe` shows the positioned screen modally and destroys it.
void registraAberturasEntrada(TDataModule1& dados, UserInteraction& user,
                              std::function<void(QDialog*)> exibe);
