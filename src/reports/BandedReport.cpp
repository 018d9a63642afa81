/*
 * Lays out a report's bands on pages in millimetres and then draws those pages through a QPainter
 * scaled to device dots. paginate is layout only: Paginator walks the title, column header, detail
 * rows and summary. It produces Page records holding PlacedBand entries with their kind, index,
 * row, top and height. renderPage resolves each placed band back to its Band through bandOf, fills
 * its background, clips and runs its paint callback with a BandContext, and frames it. render
 * paginates once and draws every page on a QPagedPaintDevice. savePdf runs render through a
 * QPdfWriter at 300 dpi, on a GravacaoSegura file.
 */
#include "reports/BandedReport.h"

#include <QDir>
#include "base/GravacaoSegura.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <filesystem>
#include <numeric>
#include <stdexcept>

namespace reports {

QSizeF ReportDef::paperSizeMm() const
{
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    // Landscape swaps the sides. For example, a portrait 210×297 mm sheet becomes 297×210 mm.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

double Page::sum(const std::function<double(int)>& value) const
{
    double total = 0;
    for (int r : rows)
        total += value(r);
    return total;
}

double sumRows(int rowCount, const std::function<double(int)>& value)
{
    double total = 0;
    for (int r = 0; r < rowCount; ++r)
        total += value(r);
    return total;
}

namespace {

double totalHeight(const std::vector<Band>& bands)
{
    return std::accumulate(bands.begin(), bands.end(), 0.0,
                           [](double acc, const Band& b) { return acc + b.heightMm; });
}

class Paginator
{
public:
    Paginator(const ReportDef& report, double pageHeightMm)
        : m_report(report)
        , m_bottom(pageHeightMm - report.marginsMm.bottom() - totalHeight(report.pageFooter))
    {}

    std::vector<Page> run()
    {
        // The title is placed only on the first page, after its page header. The column header is
        // repeated on later pages by newPage.
        startPage();
        place(BandKind::Title, m_report.title, -1);
        place(BandKind::ColumnHeader, m_report.columnHeader, -1);

        const double rowHeight = totalHeight(m_report.detail);
        for (int row = 0; row < m_report.rowCount; ++row) {
            // A new page is started only when the current one already holds a row. A detail taller
            // than the free space therefore still goes on a fresh page instead of looping forever.
            if (!fits(rowHeight) && m_page.rows.size() > 0)
                newPage();
            m_page.rows.push_back(row);
            place(BandKind::Detail, m_report.detail, row);
        }

        if (!m_report.summary.empty()) {
            // A summary that does not fit moves to a page of its own. That page gets a page header
            // and column header but no rows.
            if (!fits(totalHeight(m_report.summary)))
                newPage();
            place(BandKind::Summary, m_report.summary, -1);
        }
        finishPage();
        return std::move(m_pages);
    }

private:
    // The 1e-9 tolerance lets a band that ends exactly on m_bottom fit despite floating-point
    // rounding in the summed heights.
    bool fits(double height) const { return m_y + height <= m_bottom + 1e-9; }

    void startPage()
    {
        m_page = Page();
        // Pages are numbered from 1 in the order they are finished.
        m_page.number = int(m_pages.size()) + 1;
        m_y = m_report.marginsMm.top();
        place(BandKind::PageHeader, m_report.pageHeader, -1);
    }

    void finishPage()
    {
        // Footer bands are stacked downward from m_bottom, filling the space reserved for them in
        // the constructor.
        double y = m_bottom;
        for (size_t i = 0; i < m_report.pageFooter.size(); ++i) {
            const double h = m_report.pageFooter[i].heightMm;
            m_page.bands.push_back({BandKind::PageFooter, int(i), -1, y, h});
            y += h;
        }
        m_pages.push_back(std::move(m_page));
    }

    void newPage()
    {
        finishPage();
        startPage();
        place(BandKind::ColumnHeader, m_report.columnHeader, -1);
    }

    void place(BandKind kind, const std::vector<Band>& bands, int row)
    {
        for (size_t i = 0; i < bands.size(); ++i) {
            m_page.bands.push_back({kind, int(i), row, m_y, bands[i].heightMm});
            m_y += bands[i].heightMm;
        }
    }

    const ReportDef& m_report;
    const double m_bottom;
    std::vector<Page> m_pages;
    Page m_page;
    double m_y = 0;
};

const Band& bandOf(const ReportDef& report, const PlacedBand& placed)
{
    // at() throws std::out_of_range for an index outside its list. PageFooter, and any kind not
    // listed, falls through to the footer list.
    switch (placed.kind) {
    case BandKind::PageHeader:
        return report.pageHeader.at(placed.index);
    case BandKind::Title:
        return report.title.at(placed.index);
    case BandKind::ColumnHeader:
        return report.columnHeader.at(placed.index);
    case BandKind::Detail:
        return report.detail.at(placed.index);
    case BandKind::Summary:
        return report.summary.at(placed.index);
    case BandKind::PageFooter:
        break;
    }
    return report.pageFooter.at(placed.index);
}

} // namespace

std::vector<Page> paginate(const ReportDef& report, double pageHeightMm)
{
    return Paginator(report, pageHeightMm).run();
}

std::vector<Page> paginate(const ReportDef& report)
{
    return paginate(report, report.paperSizeMm().height());
}

void renderPage(const ReportDef& report, const std::vector<Page>& pages, size_t index,
                QPainter& painter, double dotsPerMm)
{
    const Page& page = pages.at(index);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ReportPainter rp(painter, dotsPerMm, report.font);
    const double left = report.marginsMm.left();
    // Bands span the paper width between the left and right margins, and every rectangle stays in
    // millimetres until ReportPainter converts it.
    const double width =
        report.paperSizeMm().width() - report.marginsMm.left() - report.marginsMm.right();
    for (const PlacedBand& placed : page.bands) {
        const Band& band = bandOf(report, placed);
        const QRectF rect(left, placed.topMm, width, placed.heightMm);
        QColor fundo = band.background;
        // (row + 1) % 2 == 1 holds for rows 0, 2, 4…, the first, third, fifth when counted from 1.
        // Those rows get oddBackground when it is not fully transparent. Bands with no row (-1)
        // never do.
        if (placed.row >= 0 && (placed.row + 1) % 2 == 1 && band.oddBackground.alpha() > 0)
            fundo = band.oddBackground;
        if (fundo.alpha() > 0)
            rp.fill(rect, fundo);
        if (band.paint) {
            BandContext ctx;
            ctx.row = placed.row;
            ctx.pageNumber = page.number;
            ctx.pageCount = int(pages.size());
            ctx.page = &page;
            ctx.rowCount = report.rowCount;
            // The save and restore and the clip keep a paint callback from drawing outside its
            // band or leaving pen, font or clip changes behind. The font is reset to the report
            // font before each callback.
            painter.save();
            painter.setClipRect(rp.toDevice(rect));
            rp.setFont(report.font);
            band.paint(rp, rect, ctx);
            painter.restore();
        }
        // The frame is drawn after the paint callback, so it stays on top of the band's content.
        if (band.framed)
            rp.frame(rect);
    }
    painter.restore();
}

void render(const ReportDef& report, QPagedPaintDevice& device, const Progress& progress)
{
    // beforePrint runs before the page layout is set and before pagination.
    if (report.beforePrint)
        report.beforePrint();

    // Zero device margins: the report's own margins are applied in millimetres by the paginator
    // and renderPage.
    device.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    const std::vector<Page> pages = paginate(report);

    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        // Dots per millimetre come from the device's horizontal DPI. At 300 dpi that is 300 / 25.4
        // ≈ 11.81.
        renderPage(report, pages, i, painter, device.logicalDpiX() / 25.4);
        // Reports pages done and the total, for example (1, 5) through (5, 5).
        if (progress)
            progress(int(i) + 1, int(pages.size()));
    }
    painter.end();
}

void savePdf(const ReportDef& report, const QString& path, const Progress& progress)
{
    // Reports list patients: the file is readable by its owner only, and a run that stops
    // midway leaves no truncated PDF under the name.
    GravacaoSegura file(path);
    {
        // The writer lives in this inner scope, so it is destroyed before the file's size and
        // error are checked.
        QPdfWriter writer(&file.arquivo());
        writer.setResolution(300);
        writer.setTitle(report.documentTitle);
        writer.setCreator(QStringLiteral("ORVA01"));
        render(report, writer, progress);
    }
    if (file.arquivo().size() == 0 || file.arquivo().error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1").arg(path).toStdString());
    // conclui is reached only when the file is non-empty and has no error; the throw above skips
    // it.
    file.conclui();
}

ReportPainter::ReportPainter(QPainter& painter, double dotsPerMm, const QFont& baseFont)
    : m_painter(painter)
    , m_dotsPerMm(dotsPerMm)
    , m_baseFont(baseFont)
{}

QRectF ReportPainter::toDevice(const QRectF& mm) const
{
    return QRectF(mm.x() * m_dotsPerMm, mm.y() * m_dotsPerMm, mm.width() * m_dotsPerMm,
                  mm.height() * m_dotsPerMm);
}

QPointF ReportPainter::toDevice(const QPointF& mm) const
{
    return mm * m_dotsPerMm;
}

QFont ReportPainter::font(double pointSize, bool bold) const
{
    QFont f = m_baseFont;
    // A pointSize of zero or less keeps the base font's size. bold is always applied, so false
    // clears a bold base font.
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void ReportPainter::setFont(const QFont& font)
{
    m_painter.setFont(font);
}

void ReportPainter::text(const QRectF& mm, const QString& text, int flags)
{
    // The pen is reset to black on every call, whatever an earlier line or frame left on the
    // painter.
    m_painter.setPen(Qt::black);
    m_painter.drawText(toDevice(mm), flags, text);
}

void ReportPainter::text(const QRectF& mm, const QString& text, const QFont& font, int flags)
{
    // The font applies to this one call only; save and restore bring back the painter's previous
    // font.
    m_painter.save();
    m_painter.setFont(font);
    this->text(mm, text, flags);
    m_painter.restore();
}

void ReportPainter::elidedText(const QRectF& mm, const QString& text, int flags)
{
    const QFontMetricsF metricas(m_painter.font(), m_painter.device());
    // The elision width is converted to device units and measured with the painter's current font
    // on its device.
    this->text(mm, metricas.elidedText(text, Qt::ElideRight, mm.width() * m_dotsPerMm), flags);
}

void ReportPainter::line(const QPointF& fromMm, const QPointF& toMm, double widthMm)
{
    m_painter.save();
    m_painter.setPen(QPen(Qt::black, widthMm * m_dotsPerMm));
    m_painter.drawLine(toDevice(fromMm), toDevice(toMm));
    m_painter.restore();
}

void ReportPainter::frame(const QRectF& mm, double widthMm)
{
    m_painter.save();
    m_painter.setPen(QPen(Qt::black, widthMm * m_dotsPerMm));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(toDevice(mm));
    m_painter.restore();
}

void ReportPainter::fill(const QRectF& mm, const QColor& color)
{
    m_painter.fillRect(toDevice(mm), color);
}

double ReportPainter::textWidthMm(const QString& text) const
{
    // Measured in device units with the painter's current font, then divided back to millimetres.
    return QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(text)
           / m_dotsPerMm;
}

} // namespace reports
