/*
 * Shows a paginated ReportDef on screen, and prints it or saves it as PDF. JanelaPrevia runs the
 * report's beforePrint hook, paginates once, and owns the toolbar, a scroll area and a
 * FolhasPrevia widget that paints the shared page list stacked vertically at the current zoom.
 * FolhasPrevia renders each page to an image at the zoom's resolution and keeps at most twelve,
 * evicting the least recently used; a zoom change discards them all. The window tracks a fit mode
 * (width, whole page or none) and refits when the viewport is resized. It keeps the zoom list and
 * page box in step with scrolling without letting their signals loop back.
 */
#include "reports/ui/PreviewDialog.h"

#include "reports/Preview.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <cmath>

namespace reports {

namespace {

constexpr int Margem = 16; // around the pages, in pixels
constexpr int EntrePaginas = 16;
// The number of rendered page images FolhasPrevia keeps.
constexpr int ImagensGuardadas = 12;

// The fixed zoom steps of the list and of zooming in and out.
const double Zooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
// The first two items of the zoom list are the fit modes; item k ≥ 2 stands for Zooms[k - 2].
constexpr int ItemLargura = 0;
constexpr int ItemPagina = 1;

} // namespace

void preparePrinter(QPrinter& printer, const ReportDef& report)
{
    // The page layout is the paper size with zero margins, so drawing coordinates start at the
    // paper's corner.
    printer.setFullPage(true);
    printer.setDocName(report.documentTitle);
    printer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
}

// ------------------------------------------------------------------ the pages

FolhasPrevia::FolhasPrevia(const ReportDef& report, const std::vector<Page>& pages, QWidget* parent)
    : QWidget(parent)
    , m_report(report)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("Folhas"));
    setAutoFillBackground(false);
    setZoom(1);
}

double FolhasPrevia::pontosPorMm() const
{
    // Device pixels per mm at this zoom: at 96 dpi and zoom 1, 96 / 25.4 ≈ 3.78.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize FolhasPrevia::tamanhoPagina() const
{
    const QSizeF mm = m_report.paperSizeMm();
    // At 96 dpi and zoom 1, a 210 × 297 mm paper becomes 794 × 1123 pixels.
    return QSize(int(std::lround(mm.width() * pontosPorMm())),
                 int(std::lround(mm.height() * pontosPorMm())));
}

void FolhasPrevia::setZoom(double zoom)
{
    // The zoom is clamped to 0.1–5. The cached images were drawn at the old scale, so all of them
    // are dropped.
    m_zoom = std::clamp(zoom, 0.1, 5.0);
    m_imagens.clear();
    m_ordem.clear();
    const QSize p = tamanhoPagina();
    const int n = std::max<int>(1, int(m_pages.size()));
    // The height holds every page plus a gap after each, with room for one page when the list is
    // empty. For example, 3 pages of 1123 px give 16 + 3 × 1139 = 3433 px.
    setMinimumSize(p.width() + 2 * Margem, Margem + n * (p.height() + EntrePaginas));
    // The height is set to exactly the minimum and the width never below it, so zooming out also
    // shortens the scrollable range.
    resize(std::max(width(), minimumWidth()), minimumHeight());
    update();
}

QRect FolhasPrevia::retanguloPagina(int indice) const
{
    const QSize p = tamanhoPagina();
    // Pages are centred horizontally, but never closer than Margem to the left edge.
    const int x = std::max(Margem, (width() - p.width()) / 2);
    return QRect(QPoint(x, Margem + indice * (p.height() + EntrePaginas)), p);
}

int FolhasPrevia::paginaEm(int y) const
{
    const int passo = tamanhoPagina().height() + EntrePaginas;
    // Gives the index of the page row under y, with the boundary between two pages in the middle
    // of their gap. For example, with a step of 1139, y = 1150 gives (1150 - 16 + 8) / 1139 = 1,
    // the second page. The result is clamped to the existing pages.
    const int i = passo > 0 ? (y - Margem + EntrePaginas / 2) / passo : 0;
    return std::clamp(i, 0, std::max(0, int(m_pages.size()) - 1));
}

const QImage& FolhasPrevia::imagem(int indice)
{
    // A hit moves the index to the end of m_ordem, the most recently used end.
    auto achada = m_imagens.find(indice);
    if (achada != m_imagens.end()) {
        m_ordem.removeOne(indice);
        m_ordem.append(indice);
        return *achada;
    }
    // The image's own resolution is the zoom's, so that point sizes scale with it.
    QImage img(tamanhoPagina(), QImage::Format_RGB32);
    // Converts dots per mm into dots per metre: 3.78 px/mm becomes 3780.
    const int pontosPorMetro = int(std::lround(pontosPorMm() * 1000));
    img.setDotsPerMeterX(pontosPorMetro);
    img.setDotsPerMeterY(pontosPorMetro);
    img.fill(Qt::white);
    {
        QPainter pintor(&img);
        renderPage(m_report, m_pages, size_t(indice), pintor, pontosPorMm());
    }
    ++m_pintadas;
    // Once twelve images are kept, the least recently used one, at the front of m_ordem, is
    // evicted before the new one is stored.
    if (m_ordem.size() >= ImagensGuardadas)
        m_imagens.remove(m_ordem.takeFirst());
    m_ordem.append(indice);
    return *m_imagens.insert(indice, img);
}

void FolhasPrevia::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The whole exposed area is filled first, so the gaps between pages show as background.
    p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (m_pages.empty())
        return;
    // Only pages near the exposed rectangle, widened by one gap on each side, are considered, so
    // scrolling renders just the visible pages.
    const int primeira = paginaEm(event->rect().top() - EntrePaginas);
    const int ultima = paginaEm(event->rect().bottom() + EntrePaginas);
    for (int i = primeira; i <= ultima; ++i) {
        const QRect r = retanguloPagina(i);
        // The test rectangle is widened to cover the 3 px shadow and the border.
        if (!r.adjusted(-2, -2, 4, 4).intersects(event->rect()))
            continue;
        // The shadow is drawn first, offset 3 px, then the page image over it and a border around
        // it.
        p.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.drawImage(r.topLeft(), imagem(i));
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// ------------------------------------------------------------------ the window

JanelaPrevia::JanelaPrevia(const ReportDef& report, UserInteraction* user, QWidget* parent)
    : QDialog(parent)
    , m_report(report)
    , m_user(user)
{
    setObjectName(QStringLiteral("JanelaPrevia"));
    setWindowTitle(report.documentTitle);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // beforePrint runs once, before pagination, so whatever it prepares is seen by every page.
    if (report.beforePrint)
        report.beforePrint();
    m_pages = paginate(report);

    tbPrevia = new QToolBar(this);
    tbPrevia->setObjectName(QStringLiteral("tbPrevia"));
    tbPrevia->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto acao = [this](const char* nome, QStyle::StandardPixmap icone, const QString& texto,
                       const QKeySequence& atalho, auto&& funcao) {
        const QIcon padrao = style()->standardIcon(icone);
        // The print action prefers the theme's print icon and falls back to the style's; the other
        // actions use the style's icon.
        QAction* a =
            tbPrevia->addAction(std::string_view(nome) == "Imprimir"
                                    ? QIcon::fromTheme(QStringLiteral("document-print"), padrao)
                                    : padrao,
                                texto);
        a->setObjectName(QLatin1String(nome));
        // Actions that have a shortcut show it in their tooltip.
        if (!atalho.isEmpty()) {
            a->setShortcut(atalho);
            a->setToolTip(texto + QStringLiteral(" (") + atalho.toString(QKeySequence::NativeText)
                          + QLatin1Char(')'));
        }
        connect(a, &QAction::triggered, this, funcao);
        return a;
    };

    acao("Imprimir", QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimir"),
         QKeySequence::Print, [this] { imprimir(); });
    // Saving needs a UserInteraction for the file choice and the messages, so the action exists
    // only when one was given.
    if (m_user)
        acao("SalvarPdf", QStyle::SP_DialogSaveButton, QStringLiteral("Salvar PDF"),
             QKeySequence::Save, [this] { salvarPdf(); });
    tbPrevia->addSeparator();

    cbZoom = new QComboBox(tbPrevia);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setToolTip(QStringLiteral("Zoom"));
    cbZoom->addItem(QStringLiteral("Largura da página"));
    cbZoom->addItem(QStringLiteral("Página inteira"));
    for (double z : Zooms)
        cbZoom->addItem(QStringLiteral("%1%").arg(std::lround(z * 100)));
    tbPrevia->addWidget(cbZoom);
    acao("DiminuiZoom", QStyle::SP_ArrowDown, QStringLiteral("Diminuir"), QKeySequence::ZoomOut,
         [this] {
             // Zoom out picks the largest step strictly below the current zoom, or the smallest
             // step if there is none. From 1.0 it goes to 0.75, and from a fitted 0.6 to 0.5.
             double z = Zooms[0];
             for (double c : Zooms)
                 if (c < Folhas->zoom() - 1e-6)
                     z = c;
             defineZoom(z);
         });
    acao("AumentaZoom", QStyle::SP_ArrowUp, QStringLiteral("Aumentar"), QKeySequence::ZoomIn,
         [this] {
             // Zoom in walks the steps downward and keeps the smallest one strictly above the
             // current zoom, or the largest if there is none. From 0.6 it goes to 0.75.
             double z = Zooms[std::size(Zooms) - 1];
             for (auto c = std::rbegin(Zooms); c != std::rend(Zooms); ++c)
                 if (*c > Folhas->zoom() + 1e-6)
                     z = *c;
             defineZoom(z);
         });
    tbPrevia->addSeparator();

    acao("PrimeiraPagina", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira"),
         QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { irPara(1); });
    acao("PaginaAnterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"),
         QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { irPara(paginaAtual() - 1); });
    edtPagina = new QSpinBox(tbPrevia);
    edtPagina->setObjectName(QStringLiteral("edtPagina"));
    // The box's range is 1 to the page count, and at least 1 even with no pages.
    edtPagina->setRange(1, std::max(1, totalPaginas()));
    edtPagina->setToolTip(QStringLiteral("Página"));
    // Without keyboard tracking, the box emits only when editing ends, not on each digit typed.
    edtPagina->setKeyboardTracking(false);
    tbPrevia->addWidget(edtPagina);
    lblTotal = new QLabel(QStringLiteral(" de %1 ").arg(totalPaginas()), tbPrevia);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    tbPrevia->addWidget(lblTotal);
    acao("ProximaPagina", QStyle::SP_MediaSeekForward, QStringLiteral("Próxima"),
         QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { irPara(paginaAtual() + 1); });
    acao("UltimaPagina", QStyle::SP_MediaSkipForward, QStringLiteral("Última"),
         QKeySequence(Qt::CTRL | Qt::Key_End), [this] { irPara(totalPaginas()); });
    tbPrevia->addSeparator();
    acao("Fechar", QStyle::SP_DialogCloseButton, QStringLiteral("Fechar"), QKeySequence(),
         [this] { reject(); });

    sbFolhas = new QScrollArea(this);
    sbFolhas->setObjectName(QStringLiteral("sbFolhas"));
    sbFolhas->setBackgroundRole(QPalette::Dark);
    // The scroll area stretches FolhasPrevia to fill the view. The minimum size set by setZoom
    // brings in scroll bars when the pages are larger than the view.
    sbFolhas->setWidgetResizable(true);
    sbFolhas->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Folhas = new FolhasPrevia(m_report, m_pages, sbFolhas);
    sbFolhas->setWidget(Folhas);
    sbFolhas->setFocusPolicy(Qt::StrongFocus);
    // The viewport's resize events reach eventFilter, which refits the zoom.
    sbFolhas->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbPrevia);
    layout->addWidget(sbFolhas, 1);
    resize(1000, 760);

    // A report with its own zoom opens at it, with no fit mode; otherwise the window's initial fit
    // mode applies.
    if (report.zoomPreview > 0) {
        m_ajuste = Ajuste::Nenhum;
        Folhas->setZoom(report.zoomPreview);
    }
    mostraZoom();

    // activated fires only on the user's choice, so mostraZoom's index changes do not loop back
    // here.
    connect(cbZoom, &QComboBox::activated, this, [this](int item) {
        if (item == ItemLargura)
            ajustaLargura();
        else if (item == ItemPagina)
            paginaInteira();
        else
            defineZoom(Zooms[item - 2]);
        sbFolhas->setFocus();
    });
    connect(edtPagina, &QSpinBox::valueChanged, this, [this](int p) {
        // Values that already match the view, such as those set while scrolling, are ignored.
        if (p != paginaAtual())
            irPara(p);
    });
    connect(sbFolhas->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { acompanhaRolagem(); });
    sbFolhas->setFocus();
}

int JanelaPrevia::paginaAtual() const
{
    // The page that fills the top of the view.
    const int topo = sbFolhas->verticalScrollBar()->value();
    // The page height at the current zoom, taken from the first page's rectangle; all pages share
    // it.
    const int altura = Folhas->retanguloPagina(0).height();
    // The page under a point a third of the view or half a page down, whichever is less, is the
    // current one (counting from 1). For example, a 600 px view with 1123 px pages probes 200 px
    // below the top.
    return Folhas->paginaEm(topo + std::min(sbFolhas->viewport()->height() / 3, altura / 2)) + 1;
}

void JanelaPrevia::irPara(int pagina)
{
    pagina = std::clamp(pagina, 1, std::max(1, totalPaginas()));
    // Scrolls so the page's top sits Margem below the top of the view, which puts page 1 at scroll
    // 0. The scroll bar keeps the value within its range.
    sbFolhas->verticalScrollBar()->setValue(Folhas->retanguloPagina(pagina - 1).top() - Margem);
    // The box is refreshed directly, because setValue emits nothing when the scroll bar is already
    // at that value.
    acompanhaRolagem();
}

void JanelaPrevia::acompanhaRolagem()
{
    // Blocking edtPagina's signals keeps its valueChanged handler from scrolling again.
    const QSignalBlocker bloqueio(edtPagina);
    edtPagina->setValue(paginaAtual());
}

void JanelaPrevia::aplicaAjuste()
{
    if (m_ajuste == Ajuste::Nenhum)
        return;
    // The current page is remembered before zooming and returned to afterwards, since the same
    // scroll offset points elsewhere at a new zoom.
    const int pagina = paginaAtual();
    const QSizeF mm = m_report.paperSizeMm();
    const double pontosTela = Folhas->logicalDpiX() / 25.4;
    const QSize vista = sbFolhas->viewport()->size();
    const int barra = sbFolhas->verticalScrollBar()->sizeHint().width();
    // The width fit leaves the margins on both sides plus room for a vertical scroll bar, whether
    // or not one is shown. For example, a 1000 px view, a 16 px bar and a 210 mm page at 96 dpi
    // give (1000 - 32 - 16) / 793.7 ≈ 1.20.
    double zoom = (vista.width() - 2 * Margem - barra) / (mm.width() * pontosTela);
    if (m_ajuste == Ajuste::Pagina)
        zoom = std::min(zoom, (vista.height() - 2 * Margem) / (mm.height() * pontosTela));
    Folhas->setZoom(zoom);
    irPara(pagina);
}

void JanelaPrevia::ajustaLargura()
{
    m_ajuste = Ajuste::Largura;
    aplicaAjuste();
    mostraZoom();
}

void JanelaPrevia::paginaInteira()
{
    m_ajuste = Ajuste::Pagina;
    aplicaAjuste();
    mostraZoom();
}

void JanelaPrevia::defineZoom(double zoom)
{
    const int pagina = paginaAtual();
    // Choosing a fixed zoom leaves the fit mode, so later resizes keep this zoom.
    m_ajuste = Ajuste::Nenhum;
    Folhas->setZoom(zoom);
    irPara(pagina);
    mostraZoom();
}

void JanelaPrevia::mostraZoom()
{
    const QSignalBlocker bloqueio(cbZoom);
    if (m_ajuste == Ajuste::Largura) {
        cbZoom->setCurrentIndex(ItemLargura);
        return;
    }
    if (m_ajuste == Ajuste::Pagina) {
        cbZoom->setCurrentIndex(ItemPagina);
        return;
    }
    // A zoom that is none of the steps leaves the list's index as it was.
    for (size_t i = 0; i < std::size(Zooms); ++i) {
        if (std::abs(Zooms[i] - Folhas->zoom()) < 1e-6)
            cbZoom->setCurrentIndex(int(i) + 2);
    }
}

bool JanelaPrevia::eventFilter(QObject* objeto, QEvent* event)
{
    // The fitted zooms follow the size of the view.
    if (objeto == sbFolhas->viewport() && event->type() == QEvent::Resize)
        aplicaAjuste();
    return QDialog::eventFilter(objeto, event);
}

void JanelaPrevia::keyPressEvent(QKeyEvent* event)
{
    // Enter must not close the preview, as it would a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void JanelaPrevia::imprimeEm(QPrinter& printer, int de, int ate)
{
    const int n = totalPaginas();
    // A zero or negative bound means all pages. Otherwise both bounds are clamped to 1..n, with
    // ate no less than de; for example, 3..99 on 10 pages prints pages 3 to 10.
    if (de <= 0 || ate <= 0) {
        de = 1;
        ate = n;
    }
    de = std::clamp(de, 1, n);
    ate = std::clamp(ate, de, n);
    QPainter pintor;
    // The exception leaves imprimeEm before any page is rendered.
    if (!pintor.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    for (int p = de; p <= ate; ++p) {
        // newPage goes only between pages, so no blank sheet comes before the first one.
        if (p > de)
            printer.newPage();
        // Pages are rendered at the printer's own resolution, in dots per mm.
        renderPage(m_report, m_pages, size_t(p - 1), pintor, printer.logicalDpiX() / 25.4);
        if (m_user)
            m_user->progress(p - de + 1, ate - de + 1);
    }
    pintor.end();
}

void JanelaPrevia::imprimir()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, m_report);
    QPrintDialog dialogo(&printer, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setMinMax(1, totalPaginas());
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
    dialogo.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // With both bounds left at 0, imprimeEm prints all pages.
    int de = 0;
    int ate = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        de = printer.fromPage();
        ate = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        de = ate = paginaAtual();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_user)
        m_user->progressCaption(QStringLiteral("Imprimindo o relatório"));
    const auto imprime = [&] { imprimeEm(printer, de, ate); };
    if (m_user)
        guard(*m_user, imprime);
    else
        imprime();
    QApplication::restoreOverrideCursor();
}

void JanelaPrevia::salvarPdf()
{
    if (!m_user)
        return;
    guard(*m_user, [this] {
        // An empty name means the choice was cancelled, and nothing is saved.
        QString arquivo = m_user->escolheArquivoGravacao(
            QStringLiteral("Salvar relatório"), QStringLiteral("Arquivos PDF (*.pdf)"),
            m_report.documentTitle + QStringLiteral(".pdf"));
        if (arquivo.isEmpty())
            return;
        // The extension is added only when missing, compared case-insensitively, so "a.PDF" is
        // kept as it is.
        if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            arquivo += QStringLiteral(".pdf");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The cursor is restored on both paths, and the exception is rethrown so the surrounding
        // guard sees it.
        try {
            m_user->progressCaption(QStringLiteral("Gravando o relatório"));
            // The save's progress is passed on to the user interaction.
            savePdf(m_report, arquivo,
                    [this](int feitas, int total) { m_user->progress(feitas, total); });
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        m_user->information(QStringLiteral("O relatório foi salvo em ") + arquivo);
    });
}

void previewDialog(const ReportDef& report, QWidget* parent, UserInteraction* user)
{
    // Without a parent, the active window becomes the parent.
    JanelaPrevia janela(report, user, parent ? parent : QApplication::activeWindow());
    // The window takes the available area of its screen and is maximized; exec blocks until it is
    // closed.
    if (const QScreen* tela = janela.screen())
        janela.setGeometry(tela->availableGeometry());
    janela.setWindowState(Qt::WindowMaximized);
    janela.exec();
}

void installPreviewDialog(UserInteraction* user)
{
    // After this, each preview request through the hook opens this dialog with the given user and
    // no parent.
    setPreviewHook([user](const ReportDef& r) { previewDialog(r, nullptr, user); });
}

} // namespace reports
