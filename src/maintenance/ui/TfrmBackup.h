#pragma once

#include "maintenance/ui/JanelaServicoBanco.h"

// The manual backup: the database file, the folder that receives "Backup.gbk", and the
// service's log.
class TfrmBackup : public JanelaServicoBanco
{
    Q_OBJECT
public:
    TfrmBackup(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

    QLineEdit* febackup; // the database file, chosen by SpeedButton1
    QLineEdit* debackup; // the destination folder, chosen by SpeedButton2
    QPlainTextEdit* mmbackup;

public Q_SLOTS:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
};
