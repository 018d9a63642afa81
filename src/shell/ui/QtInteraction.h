#pragma once

#include "shell/UserInteraction.h"

#include <QPointer>

class QWidget;
class Tfrm_progresso;

// The desktop program's side of the port: real message boxes, file dialogs, the progress
// window and the error-log window.
class QtInteraction : public UserInteraction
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
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    QString escolheArquivoGravacao(const QString& caption, const QString& filter,
                                   const QString& nomeProposto) override;
    void progress(int done, int total) override;
    void progressCaption(const QString& caption) override;
    void listErrors(const QStringList& blocks) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<Tfrm_progresso> m_progresso;
    QString m_tituloProgresso;
};
