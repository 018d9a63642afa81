#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class ModeloGrade;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class UserInteraction;
namespace db {
class ClientDataset;
}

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
    // The pages of a screen that edits (criaPaginas): page 0 the list, the others its forms.
    QStackedWidget* Notebook1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Only the form's own buttons leave a form, and "&Sair" closes: Escape does nothing.
    void ignoraEscape() { m_ignoraEscape = true; }

    // Notebook1 in the body: the grid is its page 0 and an empty "PaginaEdicao" its page 1,
    // returned for the screen's form.
    QWidget* criaPaginas();
    static constexpr int PaginaEdicao = 1;
    // The list with the key panel; or a form, which hides the key panel.
    void mostraLista();
    void mostraPagina(int pagina);

    // The grid shows `dataset` (the model given to defineModelo reads it): after every reset
    // of the model the grid stands on the dataset's current row, and a row the clerk puts
    // the grid on becomes the dataset's current row, except while `editando`. With `user`,
    // a failure of that move (a detail the dataset reloads) is shown and the screen goes on.
    void acompanhaDataset(db::ClientDataset& dataset, std::function<bool()> editando,
                          UserInteraction* user = nullptr);
    // Puts the grid on the dataset's current row, whatever order the title clicks gave it.
    void selecionaLinhaAtual();

    // The list's keys: Enter in the key box searches; Enter or a double click on the grid
    // alters its row.
    void ligaLista(std::function<void()> pesquisa, std::function<void()> altera);

private:
    QVBoxLayout* m_corpo;
    QSize m_tamanhoProjeto;
    QList<QPair<QPointer<QWidget>, QFont>> m_fontesProjeto;
    bool m_ajustado = false;
    ModeloGrade* m_modelo = nullptr;
    db::ClientDataset* m_dataset = nullptr;
    int m_escala = 100;
    bool m_ignoraEscape = false;
};
