#pragma once

#include <QString>

// Creates a child of parent and gives it its object name, the name screens and tests
// find it by.
template <class T, class P> T* named(P* parent, const char* nome)
{
    T* w = new T(parent);
    w->setObjectName(QLatin1String(nome));
    return w;
}
