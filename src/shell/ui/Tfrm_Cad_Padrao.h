#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class ModeloGrade;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

// The base of the registration and list screens: a title panel, a key panel with the key
// field, the open-table button and Incluir, Alterar, Deletar, Listar and Sair, and a list
// grid (odd rows light grey, sorted by title clicks). A screen derives from it, sets the
// title, gives the grid its model with defineModelo(), puts its own fields in corpo() and
// connects the buttons; Sair closes.
class Tfrm_Cad_Padrao : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_Cad_Padrao(QWidget* parent = nullptr);

    // Scales the window to a screen narrower than 1024 pixels: factor 1 + x with
    // x = (larguraTela - 1024) / 1024, contents to 100 + 100x percent, rounded. At 1024
    // or more nothing changes. Measured from the designed size and fonts, so a second call
    // does not compound the first. Runs when the window is first shown (the derived
    // screen's fields exist by then). Returns the percent applied.
    int AjustaForm(int larguraTela);
    int escala() const { return m_escala; }

    void defineTitulo(const QString& titulo);
    ModeloGrade* defineModelo(QAbstractItemModel* modelo);
    ModeloGrade* modeloGrade() const { return m_modelo; }
    QVBoxLayout* corpo() const { return m_corpo; }

    QWidget* Panel1;
    QLabel* Panel1_Caption;
    QWidget* Panel2;
    QLineEdit* NOME;
    QToolButton* SpeedButton1;
    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Deletar;
    QPushButton* Listar;
    QPushButton* Sair;
    QTableView* DBGrid1;

protected:
    void showEvent(QShowEvent* event) override;

    // Puts the grid on the model row `linha` (the dataset's current row), whatever order
    // the title clicks gave the grid.
    void selecionaLinha(int linha);
    // The list's keys: Enter in the key box searches, Enter on the grid alters its row.
    // True when the key was one of them.
    bool enterNaLista(QObject* objeto, QEvent* event, const std::function<void()>& pesquisa,
                      const std::function<void()>& altera);

private:
    QVBoxLayout* m_corpo;
    QSize m_tamanhoProjeto;
    QList<QPair<QPointer<QWidget>, QFont>> m_fontesProjeto;
    bool m_ajustado = false;
    ModeloGrade* m_modelo = nullptr;
    int m_escala = 100;
};
