#pragma once

// Colours of the colour-scheme table that the kit's controls paint with
// (column header flat look, column box tool-bar band). The scheme table
// itself belongs to the colour system (ui/colours.h): once it holds values these
// are its slots; before that the widget palette stands in.

#include <QColor>

// Slots 53 and 54: tool-bar band gradient; 55 and 56: its two top lines;
// 57: flat header background; 58 to 61: flat header lines.
QColor KitSchemeColour(int slot);
