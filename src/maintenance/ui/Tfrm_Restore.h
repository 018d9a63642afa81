#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDataModule1;
class UserInteraction;

// The restore of a backup file into a database file, with the service's log line by line.
// The database being replaced is never at risk: see maintenance::Restaura.
class Tfrm_Restore : public QDialog
{
    Q_OBJECT
public:
    Tfrm_Restore(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

    QLineEdit* feRestaurar;
    QToolButton* SpeedButton1; // chooses the backup file
    QLineEdit* feRestBanco;
    QToolButton* SpeedButton2; // chooses the database file
    QPlainTextEdit* mmRestaurar;
    QPushButton* BitBtn1; // Ok
    QPushButton* BitBtn2; // Fechar

public Q_SLOTS:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    TDataModule1& m_dados;
    UserInteraction& m_user;
    bool m_executando = false;
};
