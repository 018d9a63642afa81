#pragma once

#include "db/DataModule1.h"
#include "reports/BandedReport.h"
#include "support/BancoTeste.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

// A screen test reads like the clerk's steps: a fresh embedded database, the shared data
// module connected to it, a window opened on it, keys typed and buttons pressed, and
// every box the window raises recorded (and every question answered) by `user`.
//
//     auto& tela = abre<Tfrm_Cad_Paciente>();   // W(dados, user), shown and active
//     clica("Incluir");
//     digita("Prontuario", "123");              // moves there, as a click would, and types
//     tecla(Qt::Key_Return);                    // to the control with the focus
//     EXPECT_EQ(mensagens(), QStringList{"Prontuário Já Cadastrado"});
//     EXPECT_EQ(foco(), "Prontuario");
//
// A window opened modally from the screen (a lookup) is handled by naProximaJanela(),
// given before the key that opens it. Reports previewed land in `relatorios`.
class TelaTeste : public BancoTeste
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates W(dados, user, args...), shows it as the main window's command would and
    // makes it the active window. The test owns nothing: the window lives until TearDown.
    template <class W, class... Args> W& abre(Args&&... args)
    {
        auto* janela = new W(dados, user, std::forward<Args>(args)...);
        mostra(janela);
        return *janela;
    }
    // The same for a window built otherwise; takes ownership.
    void mostra(QWidget* janela);
    QWidget* janela() const { return m_janela; }

    // The control named so in the active modal window, or else in the open one. A missing
    // control fails the test and throws, so that the steps after it do not run.
    template <class T = QWidget> T* controle(const QString& nome) const
    {
        T* c = qobject_cast<T*>(procura(nome));
        if (!c)
            falta(nome);
        return c;
    }

    // The clerk moves to the control (its text selected, as Tab leaves it) and types;
    // an empty text deletes what the field held.
    void digita(const QString& nome, const QString& texto);
    // Characters and keys to the control that has the focus.
    void escreve(const QString& texto);
    void tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier, int vezes = 1);
    // Presses a button; it takes the focus first, as under the mouse.
    void clica(const QString& nome);
    // objectName of the control with the focus (empty when none).
    QString foco() const;
    // Texts of the boxes raised since the last call, in order; they are then forgotten.
    QStringList mensagens();

    // What to do with the next window opened modally; runs once it is shown. The window
    // is closed afterwards if the action left it open.
    void naProximaJanela(std::function<void(QDialog&)> acao);

    // A picture of the active window (the modal one if any) as nome.png in the folder
    // that ORVA01_TELAS names, when it is set.
    void fotografa(const QString& nome) const;

    TDataModule1 dados;
    std::vector<reports::ReportDef> relatorios; // every report previewed, in order

private:
    QWidget* procura(const QString& nome) const;
    [[noreturn]] void falta(const QString& nome) const;
    void assenta() const;

    QPointer<QWidget> m_janela;
    std::vector<QPointer<QTimer>> m_esperas;
};
