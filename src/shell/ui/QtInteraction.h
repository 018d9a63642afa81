#pragma once

#include "shell/UserInteraction.h"

class QWidget;

// The desktop program's side of the port: real message boxes and file dialogs.
class QtInteraction : public UserInteraction
{
public:
    explicit QtInteraction(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget* parent) { m_parent = parent; }

    void information(const QString& text) override;
    void error(const QString& text) override;
    void MostraAviso(const QString& text) override;
    void MostraErro(const QString& text) override;
    bool Pergunta(const QString& title, const QString& text) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    void progress(int done, int total) override;
    void listErrors(const QStringList& blocks) override;

private:
    QWidget* m_parent;
};
