#pragma once

#include <QWidget>

class QProgressBar;

// The splash window shown while the program starts.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Fills the bar, letting pending window messages run at every pass, then releases
    // the window.
    void FormActivate();

    QProgressBar* ProgressBar1;

protected:
    void paintEvent(QPaintEvent* event) override;
};
