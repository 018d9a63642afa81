#pragma once

#include <QString>

// A text property whose assignment normalises the value (the house number, intensive-care
// days and quantity of the validation record). It reads like a QString.
class TextoNormalizado
{
public:
    using Normaliza = QString (*)(const QString&);

    explicit TextoNormalizado(Normaliza normaliza)
        : m_normaliza(normaliza)
    {}
    TextoNormalizado(const TextoNormalizado&) = delete;
    TextoNormalizado& operator=(const TextoNormalizado& outro)
    {
        m_valor = outro.m_valor;
        return *this;
    }

    TextoNormalizado& operator=(const QString& valor)
    {
        m_valor = m_normaliza(valor);
        return *this;
    }
    operator const QString&() const { return m_valor; }
    const QString& valor() const { return m_valor; }

    // Stores a value as it is (the rules that rewrite the property after their own
    // normalisation).
    void defineBruto(const QString& valor) { m_valor = valor; }

    friend bool operator==(const TextoNormalizado& a, const QString& b) { return a.m_valor == b; }
    friend bool operator==(const TextoNormalizado& a, const char16_t* b)
    {
        return a.m_valor == QStringView(b);
    }

private:
    Normaliza m_normaliza;
    QString m_valor;
};
