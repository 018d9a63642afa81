#pragma once

#include "maintenance/ui/JanelaServicoBanco.h"

// The restore of a backup file into a database file, with the service's log.
// The database being replaced is never at risk: see maintenance::Restaura.
class Tfrm_Restore : public JanelaServicoBanco
{
    Q_OBJECT
public:
    Tfrm_Restore(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

    QLineEdit* feRestaurar; // the backup file, chosen by SpeedButton1
    QLineEdit* feRestBanco; // the database file, chosen by SpeedButton2
    QPlainTextEdit* mmRestaurar;

public Q_SLOTS:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
};
