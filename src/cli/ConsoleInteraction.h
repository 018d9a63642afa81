#pragma once

#include "base/UserInteraction.h"

// The command-line tool's side of the port: messages go to the terminal; questions are
// answered by the options given, never asked.
class ConsoleInteraction : public UserInteraction
{
public:
    explicit ConsoleInteraction(bool respostaPerguntas = false)
        : m_resposta(respostaPerguntas)
    {}

    void information(const QString& text) override;
    void error(const QString& text) override;
    void MostraAviso(const QString& text) override;
    void MostraErro(const QString& text) override;
    bool Pergunta(const QString& title, const QString& text) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    void progress(int done, int total) override;
    void listErrors(const QStringList& blocks) override;

    void setArquivos(const QString& abrir, const QString& salvar)
    {
        m_abrir = abrir;
        m_salvar = salvar;
    }
    bool houveErro() const { return m_houveErro; }

private:
    bool m_resposta;
    bool m_houveErro = false;
    QString m_abrir;
    QString m_salvar;
};
