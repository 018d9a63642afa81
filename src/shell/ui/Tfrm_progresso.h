#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of long runs: borderless, centred on the desktop, a dark red strip
// with the caller's caption over the progress bar.
class Tfrm_progresso : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrm_progresso(QWidget* parent = nullptr);

    void defineTitulo(const QString& texto);
    // Sets the maximum and position 0.
    void inicia(int maximo);
    // Moves the bar and lets pending window messages run so that it repaints.
    void avanca(int posicao);

    QWidget* Panel1;
    QLabel* Panel1_Caption;
    QProgressBar* ProgressBar1;
};
