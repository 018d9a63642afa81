#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// The pictures of the menu entries and tool buttons, by object name, from the Breeze icon
// theme (scalable drawings, sharp at any scale factor). A name the table does not hold, or
// an icon the installed themes lack, gives a null icon.
QIcon iconeSistema(const QString& objectName);
// The theme icon name the table gives an object name (empty when none).
QString nomeIconeSistema(const QString& objectName);
// Gives every menu entry and tool button under the window its picture from the table (the
// entries of the menu bar itself keep their text alone); a button whose icon cannot be found
// keeps the one it has.
void aplicaIcones(QWidget* janela);
