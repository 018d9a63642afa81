/*
 * Sends progress to the window's callback, lets the window repaint, then throws Cancelada if a
 * cancel was asked.
 */
#include "interchange/ui/PortaJanela.h"

#include <QCoreApplication>

void PortaJanela::progress(int done, int total)
{
    if (m_progresso)
        m_progresso(done, total);
    QCoreApplication::processEvents();
    if (m_cancelar)
        throw Cancelada();
}
