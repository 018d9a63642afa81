#pragma once

#include "base/UserInteraction.h"

#include <exception>
#include <functional>

// The port as a text interchange window passes it to its run: everything goes to the
// application's port, except the progress, which moves the window's own bar and lets the
// window repaint. A cancellation asked while the run goes on is thrown out of the next
// progress report, which leaves the run without committing anything.
class PortaJanela : public UserInteraction
{
public:
    struct Cancelada : std::exception
    {
        const char* what() const noexcept override { return "execução cancelada"; }
    };

    PortaJanela(UserInteraction& base, std::function<void(int, int)> progresso)
        : m_base(base)
        , m_progresso(std::move(progresso))
    {}

    void cancela() { m_cancelar = true; }
    void reinicia() { m_cancelar = false; }

    void information(const QString& text) override { m_base.information(text); }
    void error(const QString& text) override { m_base.error(text); }
    void MostraAviso(const QString& text) override { m_base.MostraAviso(text); }
    void MostraErro(const QString& text) override { m_base.MostraErro(text); }
    bool Pergunta(const QString& title, const QString& text) override
    {
        return m_base.Pergunta(title, text);
    }
    QString openFileName(const QString& caption, const QString& filter) override
    {
        return m_base.openFileName(caption, filter);
    }
    QString saveFileName(const QString& caption, const QString& filter) override
    {
        return m_base.saveFileName(caption, filter);
    }
    QString escolheArquivoGravacao(const QString& caption, const QString& filter,
                                   const QString& nomeProposto) override
    {
        return m_base.escolheArquivoGravacao(caption, filter, nomeProposto);
    }
    void listErrors(const QStringList& blocks) override { m_base.listErrors(blocks); }
    void progress(int done, int total) override;

private:
    UserInteraction& m_base;
    std::function<void(int, int)> m_progresso;
    bool m_cancelar = false;
};
