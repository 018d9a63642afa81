/*
 * Fills a newly created test database with fixed rows so that a test can compare counts before and
 * after a removal. Competence 052013 has two internments and two consolidated rows, and 062013 has
 * one of each. The establishment, the two patients and the statistics row are the rows the removal
 * tests expect to stay.
 */
#pragma once

#include "db/Conexao.h"
#include "db/Query.h"

#include <QString>

// A small month of every kind of row: the establishment, patients, internments and
// ambulatory attendances of two competences, consolidated rows, a statistics row.
inline void povoa(db::Conexao& c)
{
    // DORV300 and TB_A_CONSOLIDADO store competences as month then year (052013), while the
    // statistics row uses year then month (201305). A row added here must match its column's form,
    // or no removal test will ever match it.
    const char* const comandos[] = {
        "insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values ('1234567', "
        "'HOSPITAL SÃO JOSÉ', 'SP', '355030')",
        "insert into DORV200 (PRONT, NOME, DT_NASC, SEXO, CODIGO) values ('P1', 'ANA MARIA', "
        "'1980/01/02', 'F', '12345670000001')",
        "insert into DORV200 (PRONT, NOME, DT_NASC, SEXO, CODIGO) values ('P2', 'JOÃO', "
        "'1975/05/06', 'M', '12345670000002')",
        "insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, COMPT, PROC_REA, "
        "CO_MODALIDADE) values (1, 'P1', '2013/05/01', '2013/05/10', '052013', '0303010037', '02')",
        "insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, COMPT, PROC_REA, "
        "CO_MODALIDADE) values (2, 'P2', '2013/05/15', '2013/05/15', '052013', '0301010048', '01')",
        "insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, COMPT, PROC_REA, "
        "CO_MODALIDADE) values (3, 'P2', '2013/06/01', '2013/06/03', '062013', '0303010037', '02')",
        "insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, FONTE_REMU) "
        "values ('0301010048', '052013', '3', '2')",
        "insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, FONTE_REMU) "
        "values ('0301010056', '052013', '7', '2')",
        "insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, FONTE_REMU) "
        "values ('0301010048', '062013', '1', '2')",
        "insert into TB_REMESSA_ESTATISTICA (NU_REMESSA, DT_CHEGADA_REMESSA, DT_COMPETENCIA, "
        "QT_AT_AMB, QT_AT_INT, QT_AT_CON, QT_TOT_AT, QT_REG_LIDOS, QT_REG_INSERIDOS, TP_REMESSA) "
        "values ('1234567201305', '2013/06/05 10:00:00', '201305', '1', '1', '10', '12', '4', "
        "'4', 'E')",
    };
    for (const char* sql : comandos) {
        // The literals contain accented letters, so they are decoded from UTF-8 before the
        // statement is built. Each statement runs in its own query, in array order.
        db::Query q(c, QString::fromUtf8(sql));
        q.exec();
    }
}
