#pragma once

#include "base/ListagemErros.h"
#include "base/UserInteraction.h"

#include <QElapsedTimer>
#include <QPointer>

class QWidget;
class Tfrm_progresso;

// The desktop program's side of the port: real message boxes, file dialogs, the progress
// window and the error-log window.
//
// Boxes and dialogs open in front of the window the user is working in (the active modal
// window, else the active one, else the main window). During a run (Corrida) the progress
// window is one window from its first progress() to the end of the run; once a stop of the
// run was asked, progress() and every box or dialog end the run instead of waiting for the
// user.
class QtInteraction : public UserInteraction, public PortaListagemErros
{
public:
    explicit QtInteraction(QWidget* parent = nullptr);
    ~QtInteraction() override;
    void setParent(QWidget* parent) { m_parent = parent; }

    void information(const QString& text) override;
    void error(const QString& text) override;
    void MostraAviso(const QString& text) override;
    void MostraErro(const QString& text) override;
    bool Pergunta(const QString& title, const QString& text) override;
    bool PerguntaExclusao(const QString& title, const QString& text) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    QString escolheArquivoGravacao(const QString& caption, const QString& filter,
                                   const QString& nomeProposto) override;
    void progress(int done, int total) override;
    void progressCaption(const QString& caption) override;
    void listErrors(const QStringList& blocks) override;
    void listaErros(const ListagemErros& listagem) override;

    Tfrm_progresso* janelaProgresso() const;

    // The program is ending (its main window closed, or it was signalled): nothing more is
    // shown; questions answer No and file choices are cancelled.
    void encerra() { m_encerrando = true; }

private:
    QWidget* dona() const;
    void fechaProgresso();

    QPointer<QWidget> m_parent;
    QPointer<Tfrm_progresso> m_progresso;
    QString m_tituloProgresso;
    int m_observacao = 0;
    bool m_encerrando = false;
    // The last information box: the same failure met again at once (start-up opens the
    // database several times) is shown once.
    QString m_ultimaInformacao;
    QElapsedTimer m_fimUltimaInformacao;
};
