#pragma once

#include <QMainWindow>

class TDataModule1;

// The main window of the hospital edition.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(TDataModule1& dados, QWidget* parent = nullptr);

private:
    TDataModule1& m_dados;
};
