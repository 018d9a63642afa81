#pragma once

#include "base/UserInteraction.h"

#include <cstdio>

// The command-line tool's side of the port: messages go to the terminal; questions are
// answered by the options given, never asked.
//
// Progress: when the error output is a terminal, a long run shows one line rewritten in place
// ("\r  Progresso da Exportação: 1234/20000 (6 %)"), ended before any message and when the
// run ends; when it is not a terminal (a file, a pipe), nothing is added to the output.
class ConsoleInteraction : public UserInteraction
{
public:
    explicit ConsoleInteraction(bool respostaPerguntas = false);
    ~ConsoleInteraction() override;
    ConsoleInteraction(const ConsoleInteraction&) = delete;
    ConsoleInteraction& operator=(const ConsoleInteraction&) = delete;

    void information(const QString& text) override;
    void error(const QString& text) override;
    void MostraAviso(const QString& text) override;
    void MostraErro(const QString& text) override;
    bool Pergunta(const QString& title, const QString& text) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    void progress(int done, int total) override;
    void progressCaption(const QString& caption) override;
    void listErrors(const QStringList& blocks) override;

    // A step of a run that cannot count its work (the lines of the backup service): shown
    // on the progress line on a terminal, nothing otherwise.
    void etapa(const QString& texto);
    // Whether progress is shown (the error output is a terminal).
    bool terminal() const { return m_terminal; }

    void setArquivos(const QString& abrir, const QString& salvar)
    {
        m_abrir = abrir;
        m_salvar = salvar;
    }
    bool houveErro() const { return m_houveErro; }

protected:
    // Every line written goes through here, after the progress line is ended.
    void escreve(FILE* saida, const QString& texto);

private:
    void mostraLinha(const QString& linha);
    void terminaLinha();

    bool m_resposta;
    bool m_houveErro = false;
    QString m_abrir;
    QString m_salvar;

    bool m_terminal;
    bool m_linhaAberta = false;
    int m_porcento = -1;
    int m_feito = -1;
    QString m_titulo;
    int m_observador = 0;
};
