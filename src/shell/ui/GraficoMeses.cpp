/*
 * Draws monthly figures with Qt Charts, inside a QChartView that fills the widget. The constructor
 * builds the empty chart once. Each mostra call clears the chart's series and axes and rebuilds
 * them from the given months and series. It also keeps the category labels and the series, so
 * categorias and valores answer for what is drawn at the moment.
 */
#include "shell/ui/GraficoMeses.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

GraficoMeses::GraficoMeses(const QString& titulo, QWidget* parent)
    : QWidget(parent)
{
    // The chart is handed to the QChartView below, which then owns it.
    auto* grafico = new QChart;
    grafico->setTitle(titulo);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    QFont pequena = grafico->legend()->font();
    // The legend font is one point smaller than the default, but never under 7 points: a 9-point
    // font becomes 8, and a 7.5-point one becomes 7.
    pequena.setPointSizeF(std::max(7.0, pequena.pointSizeF() - 1));
    grafico->legend()->setFont(pequena);
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->setMargins(QMargins(4, 4, 4, 4));
    m_vista = new QChartView(grafico, this);
    m_vista->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_vista);
    setMinimumSize(420, 260);
}

void GraficoMeses::mostra(const QList<QDate>& meses, const QList<Serie>& barras, bool empilhadas,
                          const QList<Serie>& linhas, bool linhasADireita)
{
    QChart* grafico = m_vista->chart();
    // Each call starts from an empty chart, so calling mostra again replaces the earlier figures
    // instead of adding to them.
    grafico->removeAllSeries();
    for (QAbstractAxis* eixo : grafico->axes())
        grafico->removeAxis(eixo);

    m_categorias.clear();
    for (const QDate& mes : meses)
        m_categorias << mes.toString(QStringLiteral("MM/yy"));
    // Bars come before lines, so valores finds a bar series first when a line shares its name.
    m_series = barras + linhas;

    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(m_categorias);
    // Twelve months side by side: upright labels fit a narrow chart whole.
    eixoX->setLabelsAngle(-90);
    grafico->addAxis(eixoX, Qt::AlignBottom);

    // For each month index this takes the sum of the series (stacked) or the largest of them, then
    // the largest of those. Months are counted from the first series only, and a missing value
    // reads as 0. Example: stacked bars {3,5} and {2,1} give 5 and 6 per month, so the result is
    // 6.
    const auto maximo = [](const QList<Serie>& series, bool soma) {
        int m = 0;
        for (int i = 0; !series.isEmpty() && i < series.front().valores.size(); ++i) {
            int v = 0;
            for (const Serie& s : series)
                v = soma ? v + s.valores.value(i) : std::max(v, s.valores.value(i));
            m = std::max(m, v);
        }
        return m;
    };
    const auto novoEixo = [&](int maior, Qt::Alignment lado) {
        auto* eixo = new QValueAxis;
        eixo->setLabelFormat(QStringLiteral("%d"));
        // The range is ten per cent above the top value plus one, and never under 5, before nice
        // numbers widen it. A top value of 6 gives int(6.6)+1 = 7, so 0..7; an empty chart gives
        // 0..5.
        eixo->setRange(0, std::max(5, int(maior * 1.1) + 1));
        eixo->applyNiceNumbers();
        grafico->addAxis(eixo, lado);
        return eixo;
    };
    const int maiorBarra = maximo(barras, empilhadas);
    const int maiorLinha = maximo(linhas, false);
    // Without a right-hand scale the left axis must hold both bars and lines, so it takes the
    // larger of the two maxima.
    QValueAxis* eixoY =
        novoEixo(linhasADireita ? maiorBarra : std::max(maiorBarra, maiorLinha), Qt::AlignLeft);
    QValueAxis* eixoLinhas = linhasADireita ? novoEixo(maiorLinha, Qt::AlignRight) : eixoY;

    if (!barras.isEmpty()) {
        // One bar series holds every bar set, so stacked sets pile up within each month and plain
        // ones stand side by side.
        QAbstractBarSeries* serieBarras =
            empilhadas ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                       : static_cast<QAbstractBarSeries*>(new QBarSeries);
        for (const Serie& s : barras) {
            auto* conjunto = new QBarSet(s.nome);
            for (int v : s.valores)
                *conjunto << v;
            conjunto->setColor(s.cor);
            // The border is the fill colour 30 per cent darker, so bars of the same colour stay
            // apart.
            conjunto->setBorderColor(s.cor.darker(130));
            serieBarras->append(conjunto);
        }
        grafico->addSeries(serieBarras);
        serieBarras->attachAxis(eixoX);
        serieBarras->attachAxis(eixoY);
    }
    for (const Serie& s : linhas) {
        auto* linha = new QLineSeries;
        linha->setName(s.nome);
        // The x value is the month's index, which the category axis places on the matching column.
        for (int i = 0; i < s.valores.size(); ++i)
            linha->append(i, s.valores[i]);
        QPen caneta(s.cor);
        caneta.setWidthF(2.5);
        linha->setPen(caneta);
        linha->setPointsVisible(true);
        grafico->addSeries(linha);
        linha->attachAxis(eixoX);
        linha->attachAxis(eixoLinhas);
    }
}

QList<int> GraficoMeses::valores(const QString& serie) const
{
    // The first series with that name wins, and bars are searched before lines.
    for (const Serie& s : m_series) {
        if (s.nome == serie)
            return s.valores;
    }
    return {};
}
