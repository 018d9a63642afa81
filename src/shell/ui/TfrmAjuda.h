#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// A help window: a title panel (a click toggles maximised and normal), a read-only memo
// and "Fechar". Tfrm_layoutORV shows the file layouts, Tfrm_Alteracoes_sistema the
// version history.
class TfrmAjuda : public QDialog
{
    Q_OBJECT
public:
    TfrmAjuda(const char* nomeJanela, const QString& titulo, const QString& texto,
              QWidget* parent = nullptr);

    static TfrmAjuda* criaLayoutORV(QWidget* parent);
    static TfrmAjuda* criaAlteracoesSistema(QWidget* parent);
    static QString textoLayout();
    static QString textoAlteracoes();

    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QPushButton* Fechar;

    void Panel1Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override;
};
