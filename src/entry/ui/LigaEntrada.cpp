/*
 * Wires the entry screens into the main window. `ligaEntrada` binds five menu command names to
 * lambdas that build a new screen on each call, with the shared data module and user interaction,
 * and show it through the main window's `exibeModal`. It then registers the record openers. Each
 * opener builds its screen, queues the positioning on the key parts, and hands the screen to the
 * caller's `exibe`. The lambdas capture `dados`, `user` and `frmMain` by reference, so those
 * objects must outlive every registered command and opener.
 */
#include "entry/ui/LigaEntrada.h"

#include "entry/ui/Tfrm_Cad_AltaPaciente.h"
#include "entry/ui/Tfrm_Cad_Atend_Cons.h"
#include "entry/ui/Tfrm_Cad_Internacao.h"
#include "entry/ui/Tfrm_Cad_Paciente.h"
#include "entry/ui/Tfrm_Hospital.h"
#include "shell/ui/AberturaRegistros.h"
#include "shell/ui/MainWindow.h"

#include <QTimer>

void registraAberturasEntrada(TDataModule1& dados, UserInteraction& user,
                              std::function<void(QDialog*)> exibe)
{
    // The screen is positioned once it is on screen (its first show lists and focuses).
    AberturaRegistros::registra(QStringLiteral("individual"),
                                [&dados, &user, exibe](const QStringList& chave, QWidget* pai) {
                                    auto* tela = new Tfrm_Cad_Internacao(dados, user, pai);
                                    // The zero-delay timer fires only when an event loop runs,
                                    // which is after `exibe` has started showing the screen.
                                    // Because the timer is owned by `tela`, it is dropped if the
                                    // screen is destroyed first. `QStringList::value` turns any
                                    // key part the caller left out into an empty string rather
                                    // than failing.
                                    QTimer::singleShot(0, tela, [tela, chave] {
                                        tela->posicionaEm(chave.value(0), chave.value(1));
                                    });
                                    exibe(tela);
                                });
    AberturaRegistros::registra(
        QStringLiteral("paciente"), [&dados, &user, exibe](const QStringList& chave, QWidget* pai) {
            auto* tela = new Tfrm_Cad_Paciente(dados, user, pai);
            // Only the first key part, the prontuário, is kept; it is captured by value so the
            // timer does not depend on `chave` staying alive.
            QTimer::singleShot(0, tela,
                               [tela, pront = chave.value(0)] { tela->posicionaEm(pront); });
            exibe(tela);
        });
    AberturaRegistros::registra(QStringLiteral("consolidado"),
                                [&dados, &user, exibe](const QStringList& chave, QWidget* pai) {
                                    auto* tela = new Tfrm_Cad_Atend_Cons(dados, user, pai);
                                    // The consolidated screen is positioned on four key parts, in
                                    // the order the caller supplied them.
                                    QTimer::singleShot(0, tela, [tela, chave] {
                                        tela->posicionaEm(chave.value(0), chave.value(1),
                                                          chave.value(2), chave.value(3));
                                    });
                                    exibe(tela);
                                });
}

void ligaEntrada(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user)
{
    frmMain.defineComando(QStringLiteral("Hospital1Click"),
                          [&] { frmMain.exibeModal(new Tfrm_Hospital(dados, user, &frmMain)); });
    frmMain.defineComando(QStringLiteral("Pacientes1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_Paciente(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AltadePacientes1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_AltaPaciente(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AtendimentoConsolidado1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_Atend_Cons(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("Internao1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_Internacao(dados, user, &frmMain));
    });
    // Every opener here shows its screen through the same modal path the menu commands use.
    registraAberturasEntrada(dados, user, [&frmMain](QDialog* tela) { frmMain.exibeModal(tela); });
}
