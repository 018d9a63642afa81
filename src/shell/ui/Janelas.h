#pragma once

#include "shell/Cores.h"

#include <QMargins>
#include <QRect>

class QWidget;

// Marks a widget as a title, key, button or filter panel: it takes the panel colour.
void marcaPainel(QWidget* painel);

// Gives a window the configured colours: its background the form colour, its marked
// panels the panel colour, and its grids and memos the grid colour.
void aplicaCores(QWidget* janela, const CoresSistema& cores);
// Only the window's background: the form colour, panels and grid as designed.
void aplicaCorFormulario(QWidget* janela, const QColor& cor);

// The main window (frmMain), or null before it exists.
QWidget* janelaPrincipal();

// Places a secondary window over the main window's working area: its frame at the main
// window's frame left + 6, top + 52 (just under the main menu), as wide as the main client
// area and as high as the working area (the client area under the menu bar) less 20, so the
// status bar stays in sight. Without a main window nothing changes.
void cobreAreaDeTrabalho(QWidget* janela);
// The client geometry that puts the secondary window's frame there, given the main window's
// frame and client rectangles (screen coordinates), the height of its menu bar and the
// secondary window's frame margins.
QRect geometriaAreaDeTrabalho(const QRect& quadroPrincipal, const QRect& clientePrincipal,
                              int alturaMenu, const QMargins& margensJanela);

// Moves the input focus to the control; a control that cannot take it is ignored.
void FocoSeguro(QWidget* controle);

// A title panel: its caption centred in bold; it takes the panel colour.
QWidget* criaPainelTitulo(QWidget* pai, const char* nome, const QString& texto);

// Stacks a window's title panel, its body (which takes the spare height) and its button
// panel, edge to edge, as the window's layout.
void empilhaPaineis(QWidget* janela, QWidget* titulo, QWidget* corpo, QWidget* botoes);
