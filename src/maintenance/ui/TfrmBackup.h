#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDataModule1;
class UserInteraction;

// The manual backup: the database file, the folder that receives "Backup.gbk", and the
// service's log shown line by line as the service reports it.
class TfrmBackup : public QDialog
{
    Q_OBJECT
public:
    TfrmBackup(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

    QLineEdit* febackup;
    QToolButton* SpeedButton1; // chooses the database file
    QLineEdit* debackup;
    QToolButton* SpeedButton2; // chooses the destination folder
    QPlainTextEdit* mmbackup;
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
