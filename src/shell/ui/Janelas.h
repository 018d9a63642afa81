#pragma once

#include "shell/Cores.h"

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

// Places a secondary window over the main window's working area: the width of its client
// area, that height less 20, left + 6, top + 52. Without a main window nothing changes.
void cobreAreaDeTrabalho(QWidget* janela);

// Moves the input focus to the control; a control that cannot take it is ignored.
void FocoSeguro(QWidget* controle);

// A title panel: its caption centred in bold; it takes the panel colour.
QWidget* criaPainelTitulo(QWidget* pai, const char* nome, const QString& texto);

// Stacks a window's title panel, its body (which takes the spare height) and its button
// panel, edge to edge, as the window's layout.
void empilhaPaineis(QWidget* janela, QWidget* titulo, QWidget* corpo, QWidget* botoes);
