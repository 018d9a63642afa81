#pragma once

#include "reports/BandedReport.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class UserInteraction;

namespace reports {

// The pages of a report one under the other; only the pages in view are painted, so a
// report of thousands of pages opens at once.
class FolhasPrevia : public QWidget
{
    Q_OBJECT
public:
    FolhasPrevia(const ReportDef& report, const std::vector<Page>& pages, QWidget* parent);

    void setZoom(double zoom); // 1: the paper's own size on the screen
    double zoom() const { return m_zoom; }
    QRect retanguloPagina(int indice) const;
    int paginaEm(int y) const; // index of the page at height y
    int paginasPintadas() const { return m_pintadas; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pontosPorMm() const;
    QSize tamanhoPagina() const;
    const QImage& imagem(int indice);

    const ReportDef& m_report;
    const std::vector<Page>& m_pages;
    double m_zoom = 1;
    QHash<int, QImage> m_imagens;
    QList<int> m_ordem; // most recent last
    int m_pintadas = 0;
};

// The preview of every report: zoom, pages, print and, when a port is given to ask for the
// file, "Salvar PDF".
class JanelaPrevia : public QDialog
{
    Q_OBJECT
public:
    JanelaPrevia(const ReportDef& report, UserInteraction* user, QWidget* parent = nullptr);

    int paginaAtual() const; // 1-based
    int totalPaginas() const { return int(m_pages.size()); }
    void irPara(int pagina);
    void ajustaLargura();
    void paginaInteira();
    void defineZoom(double zoom);
    // Paints pages de..ate (1-based, 0 for all) on the printer.
    void imprimeEm(QPrinter& printer, int de = 0, int ate = 0);
    void imprimir();
    void salvarPdf();

    QToolBar* tbPrevia;
    QComboBox* cbZoom;
    QSpinBox* edtPagina;
    QLabel* lblTotal;
    QScrollArea* sbFolhas;
    FolhasPrevia* Folhas;

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Ajuste
    {
        Nenhum,
        Largura,
        Pagina,
    };
    void aplicaAjuste();
    void mostraZoom();
    void acompanhaRolagem();

    const ReportDef& m_report;
    UserInteraction* m_user;
    std::vector<Page> m_pages;
    Ajuste m_ajuste = Ajuste::Largura;
};

// Shows the report in the preview window, modal, maximised.
void previewDialog(const ReportDef& report, QWidget* parent = nullptr,
                   UserInteraction* user = nullptr);

// Gives the printer the report's paper, orientation and name, with the page drawn from
// the paper's corner: the report places its own margins.
void preparePrinter(QPrinter& printer, const ReportDef& report);

// Makes previewDialog the preview of every report asked for by core code; with a port,
// the preview offers "Salvar PDF".
void installPreviewDialog(UserInteraction* user = nullptr);

} // namespace reports
