#pragma once

#include <QString>

// The working values of the last remittance export or import. The application owns one;
// the export and the import reset and fill it, and the statistics row, the protocol and
// the consultation read it.
struct EstadoRemessa
{
    // Sums of six-digit quantities over a whole file: wider than an int can hold.
    qint64 QtAtAmb = 0;     // individual ambulatory quantity
    qint64 QtAtInt = 0;     // internments
    qint64 QtAtCon = 0;     // consolidated quantity
    qint64 QtTotAt = 0;     // QtAtAmb + QtAtInt + QtAtCon
    int QtRegLidos = 0;     // records read (an import counts its header line too)
    int QtRegInseridos = 0; // records written (export) or inserted (import)
    QString NuRemessa;      // COD_TREG + YYYY + MM
    QString DtCompetencia;  // YYYYMM
    int ErroRemessa = 0;    // 1 when the last run was refused or found invalid records

    // Counters 0, identifier and competence empty, no error: the start of every run.
    void reinicia() { *this = EstadoRemessa(); }
    void totaliza() { QtTotAt = QtAtAmb + QtAtInt + QtAtCon; }
    // Sets NuRemessa and DtCompetencia from the establishment code and the competence.
    void defineRemessa(const QString& codTreg, const QString& ano, const QString& mes)
    {
        NuRemessa = codTreg + ano + mes;
        DtCompetencia = NuRemessa.mid(7, 6);
    }
};
