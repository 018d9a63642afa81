#pragma once

#include "base/UserInteraction.h"
#include "support/QtGtest.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// The port for tests: records everything said and answers from a script.
class ScriptedInteraction : public UserInteraction
{
public:
    struct Mensagem
    {
        QString tipo; // information, error, MostraAviso, MostraErro, Pergunta
        QString texto;
        bool operator==(const Mensagem&) const = default;
    };

    void information(const QString& text) override
    {
        registra(QStringLiteral("information"), text);
    }
    void error(const QString& text) override { registra(QStringLiteral("error"), text); }
    void MostraAviso(const QString& text) override
    {
        registra(QStringLiteral("MostraAviso"), text);
    }
    void MostraErro(const QString& text) override { registra(QStringLiteral("MostraErro"), text); }
    bool Pergunta(const QString& title, const QString& text) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    void progress(int done, int total) override;
    void listErrors(const QStringList& blocks) override;

    // Script: answers given in order; when none is left, Pergunta answers Yes and the
    // file dialogs are cancelled.
    QQueue<bool> respostas;
    QQueue<QString> arquivos;
    // Runs at every progress() of a run: what the user does while the progress window
    // repaints (close the program, use a menu).
    std::function<void(int done, int total)> aoProgresso;

    QList<Mensagem> mensagens;
    QList<QStringList> listagens;
    int ultimoProgresso = 0;
    int totalProgresso = 0;

    QStringList textos() const;

private:
    void registra(const QString& tipo, const QString& texto) { mensagens.append({tipo, texto}); }
};
