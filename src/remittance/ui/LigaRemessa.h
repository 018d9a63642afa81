#pragma once

class EstadoRemessa;
class TDataModule1;
class TfrmMain;
class UserInteraction;

// The remittance commands: "Envio" > "Gerar Arquivo para Envio", "Validar Competência" and
// "Importa Arquivo", the two statistics consultations and the duplicates window opened at
// start. They share the run state of the last export or import, which the protocol reprint
// reads.
void ligaRemessa(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user,
                 EstadoRemessa& estado);
