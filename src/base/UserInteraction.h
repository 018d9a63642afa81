#pragma once

#include <QString>
#include <QStringList>

// Everything a batch operation or a screen says to the user, and asks of it, goes through
// this port: message boxes, file choices, the progress window and the error listing.
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;
    // Information box: the application title, no icon, OK.
    virtual void information(const QString& text) = 0;
    // Error box: the platform's error title and icon, OK.
    virtual void error(const QString& text) = 0;
    virtual void MostraAviso(const QString& text) = 0;
    virtual void MostraErro(const QString& text) = 0;
    virtual bool Pergunta(const QString& title, const QString& text) = 0; // true: Yes
    virtual QString openFileName(const QString& caption, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter) = 0;
    virtual void progress(int done, int total) = 0;
    virtual void listErrors(const QStringList& blocks) = 0; // shows nothing when empty

    // A save choice that proposes a file name (a full path or a name).
    virtual QString escolheArquivoGravacao(const QString& caption, const QString& filter,
                                           const QString& nomeProposto)
    {
        (void)nomeProposto;
        return saveFileName(caption, filter);
    }
    // A question whose Yes deletes a record: on screen "Não" is the default answer, so that
    // an Enter pressed by habit keeps the record.
    virtual bool PerguntaExclusao(const QString& title, const QString& text)
    {
        return Pergunta(title, text);
    }
    // The caption of the progress window of the next run ("Progresso da Exportação").
    virtual void progressCaption(const QString& caption) { (void)caption; }
};
