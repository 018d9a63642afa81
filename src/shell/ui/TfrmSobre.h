#pragma once

#include <QDialog>

// The About box.
class TfrmSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget* parent = nullptr);
};
