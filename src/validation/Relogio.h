#pragma once

#include <QDate>

// Today's date for every rule that compares with it. Tests fix it so that "later than
// today", ages and competences do not depend on the day the suite runs.
class Relogio
{
public:
    static QDate hoje();
    static void fixa(const QDate& data); // an invalid date goes back to the system clock
    static void libera() { fixa(QDate()); }
};

// Fixes today's date for the lifetime of the object.
class RelogioFixo
{
public:
    explicit RelogioFixo(const QDate& data) { Relogio::fixa(data); }
    ~RelogioFixo() { Relogio::libera(); }
    RelogioFixo(const RelogioFixo&) = delete;
    RelogioFixo& operator=(const RelogioFixo&) = delete;
};
