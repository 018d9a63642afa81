#pragma once

#include <QFile>
#include <QString>

// A file that nobody ever finds half-written under its final name, and that only its owner
// can read (it may hold patient data):
//
//     GravacaoSegura g(destino);           // temporary file beside destino, mode 0600
//     g.arquivo().write(bytes);            // write through the open QFile, or hand
//     zip_open(g.caminhoTemporario(), ...) // its name to a writer that opens it itself
//     g.conclui();                         // to disk, 0600, renamed over destino
//
// Leaving without conclui() (a failure, an exception) removes the temporary file and leaves
// destino as it was. A process killed meanwhile leaves a hidden ".orva-parcial.<pid>...."
// file; the next GravacaoSegura in that folder removes it once that process is gone.
class GravacaoSegura
{
public:
    // Removes the leftovers of interrupted runs from destino's folder, then creates the
    // temporary file there. Throws std::runtime_error when the folder does not take it.
    explicit GravacaoSegura(const QString& destino);
    ~GravacaoSegura();
    GravacaoSegura(const GravacaoSegura&) = delete;
    GravacaoSegura& operator=(const GravacaoSegura&) = delete;

    // The temporary file, open for writing.
    QFile& arquivo() { return m_arquivo; }
    QString caminhoTemporario() const { return m_arquivo.fileName(); }
    const QString& destino() const { return m_destino; }

    // Puts what was written (through arquivo() or by name) on disk, readable by its owner
    // only, under destino, replacing whatever had that name. Throws std::runtime_error.
    void conclui();

    // Removes the temporary files that dead processes left in pasta.
    static void removeRestos(const QString& pasta);

private:
    QString m_destino;
    QFile m_arquivo;
    bool m_concluido = false;
};

// Creates pasta and its missing parents, readable by their owner only; a folder that
// already exists keeps its permissions. Throws std::runtime_error.
void criaPastaPrivada(const QString& pasta);

// Takes every permission of group and others away from an existing file. False when the
// file is missing or its permissions cannot be changed (it belongs to someone else).
bool restringeAoDono(const QString& arquivo);
