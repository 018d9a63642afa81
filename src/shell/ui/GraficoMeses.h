#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QChartView;

// A year at a glance: one column per month, bars (stacked or side by side) and lines over
// them, drawn with Qt Charts. A month without figures shows an empty column.
class GraficoMeses : public QWidget
{
    Q_OBJECT
public:
    struct Serie
    {
        QString nome;
        QList<int> valores; // one per month
        QColor cor;
    };

    explicit GraficoMeses(const QString& titulo, QWidget* parent = nullptr);

    // linhasADireita: the lines have a scale of their own, on the right.
    void mostra(const QList<QDate>& meses, const QList<Serie>& barras, bool empilhadas,
                const QList<Serie>& linhas, bool linhasADireita = false);

    QStringList categorias() const { return m_categorias; }
    // The values drawn for a series, by its name (empty when none).
    QList<int> valores(const QString& serie) const;

private:
    QChartView* m_vista;
    QStringList m_categorias;
    QList<Serie> m_series;
};
