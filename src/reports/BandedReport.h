#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace reports {

class ReportPainter;
struct Page;

enum class BandKind
{
    PageHeader,   // top of every page
    Title,        // first page only, under the page header
    ColumnHeader, // every page, above the detail
    Detail,       // one per record
    Summary,      // once, after the last record
    PageFooter    // bottom of every page
};

// What a band's paint function knows when it runs.
struct BandContext
{
    int row = -1; // the record of a detail band, -1 for the others
    int pageNumber = 1;
    int pageCount = 1;
    const Page* page = nullptr; // the records printed on this page (page totals)
    int rowCount = 0;           // records of the whole report (grand totals)
};

// Everything is measured in millimetres from the top-left corner of the paper.
using PaintFn = std::function<void(ReportPainter&, const QRectF& bandMm, const BandContext&)>;

struct Band
{
    double heightMm = 0;
    PaintFn paint;
    QColor background = Qt::transparent;    // grey header and footer bands
    QColor oddBackground = Qt::transparent; // detail bands whose record number (1-based) is odd
    bool framed = false;
};

struct ReportDef
{
    QString documentTitle;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm = QMarginsF(10, 10, 10, 10);
    QFont font = QFont(QStringLiteral("Arial"), 10);
    // Zoom the preview opens at: 0 fits the page in the window, 1 is the paper's own size.
    double zoomPreview = 0;

    std::vector<Band> pageHeader;
    std::vector<Band> title;
    std::vector<Band> columnHeader;
    std::vector<Band> detail; // printed in order for every record
    std::vector<Band> summary;
    std::vector<Band> pageFooter;
    int rowCount = 0;

    // Runs once before the first page is painted: values read while printing.
    std::function<void()> beforePrint;

    QSizeF paperSizeMm() const;
};

struct PlacedBand
{
    BandKind kind = BandKind::Detail;
    int index = 0; // position in its list of the ReportDef
    int row = -1;
    double topMm = 0;
    double heightMm = 0;
};

struct Page
{
    int number = 1;
    std::vector<PlacedBand> bands;
    std::vector<int> rows; // records whose detail bands are on this page

    // Sum of value(row) over the records of this page.
    double sum(const std::function<double(int)>& value) const;
};

// Lays the bands out on pages of the given paper height; pure, paints nothing.
// Every page gets the page header, column header and footer; a record's detail bands
// stay together, and a record taller than an empty page is still placed (clipped).
std::vector<Page> paginate(const ReportDef& report, double pageHeightMm);
std::vector<Page> paginate(const ReportDef& report);

// Sum of value(row) over every record: grand totals.
double sumRows(int rowCount, const std::function<double(int)>& value);

// Told after each page painted: pages done and the total (a progress window or line).
using Progress = std::function<void(int done, int total)>;

// Paints every page on the device (a QPdfWriter, or the QPrinter of a print preview).
// The device gets the report's paper size and orientation with no margins of its own.
void render(const ReportDef& report, QPagedPaintDevice& device, const Progress& progress = {});

// Paints page `index` of the laid-out report, from the paper's corner, at the given
// resolution: a preview paints only the pages it shows.
void renderPage(const ReportDef& report, const std::vector<Page>& pages, size_t index,
                QPainter& painter, double dotsPerMm);

// Writes the report as a PDF file; throws std::runtime_error when it cannot be written.
void savePdf(const ReportDef& report, const QString& path, const Progress& progress = {});

// Painting in millimetres on a device of any resolution.
class ReportPainter
{
public:
    ReportPainter(QPainter& painter, double dotsPerMm, const QFont& baseFont);

    QPainter& painter() { return m_painter; }
    QRectF toDevice(const QRectF& mm) const;
    QPointF toDevice(const QPointF& mm) const;
    double dotsPerMm() const { return m_dotsPerMm; }

    // The report's font; size in points, bold when asked.
    QFont font(double pointSize = 0, bool bold = false) const;
    void setFont(const QFont& font);

    void text(const QRectF& mm, const QString& text, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    void text(const QRectF& mm, const QString& text, const QFont& font,
              int flags = Qt::AlignLeft | Qt::AlignVCenter);
    // Text that does not fit the box ends in "…" instead of being cut mid-letter.
    void elidedText(const QRectF& mm, const QString& text,
                    int flags = Qt::AlignLeft | Qt::AlignVCenter);
    void line(const QPointF& fromMm, const QPointF& toMm, double widthMm = 0.2);
    void frame(const QRectF& mm, double widthMm = 0.2);
    void fill(const QRectF& mm, const QColor& color);
    double textWidthMm(const QString& text) const;

private:
    QPainter& m_painter;
    double m_dotsPerMm;
    QFont m_baseFont;
};

} // namespace reports
