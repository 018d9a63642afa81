#pragma once

#include "shell/Cores.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;
class UserInteraction;

// The colour window: previews the form, panel and grid colours on a sample registration
// window and saves them to ORVCores.txt.
class Tfrm_Conf_Cores : public QDialog
{
    Q_OBJECT
public:
    // cores: the main window's colours, changed by the choices; setaCor reads them back
    // from the file (unsaved choices are discarded when the window closes).
    Tfrm_Conf_Cores(CoresSistema& cores, UserInteraction& user, std::function<void()> setaCor,
                    QWidget* parent = nullptr);

    // The colour dialog; tests replace it. An invalid colour means cancelled.
    std::function<QColor(const QColor& atual)> escolheCor;

    QWidget* PainelAmostra;
    QTableWidget* GridAmostra;
    QPushButton* Painel;
    QPushButton* Grid;
    QPushButton* Form;
    QPushButton* Gravar;

public Q_SLOTS:
    void PainelClick();
    void GridClick();
    void FormClick();
    void GravarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void mostraAmostra();

    CoresSistema& m_cores;
    UserInteraction& m_user;
    std::function<void()> m_setaCor;
    bool m_relida = false;
};
