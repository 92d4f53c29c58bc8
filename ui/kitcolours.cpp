#include "ui/kitcolours.h"

#include "ui/colours.h"

#include <QApplication>
#include <QPalette>

QColor KitSchemeColour(int slot)
{
    // The colour system's table once start-up has filled it; the palette
    // stands in before that (controls made outside the program, tests).
    if (Col_HasValues())
        return Col_QColor(slot);
    const QPalette pal = QApplication::palette();
    switch (slot) {
    case 53: return pal.color(QPalette::Button).lighter(108);
    case 54: return pal.color(QPalette::Button).darker(104);
    case 55: return pal.color(QPalette::Mid);
    case 56: return pal.color(QPalette::Light);
    case 57: return pal.color(QPalette::Button);
    case 58: return pal.color(QPalette::Shadow);
    case 59: return pal.color(QPalette::Light);
    case 60: return pal.color(QPalette::Mid);
    case 61: return pal.color(QPalette::Dark);
    default: return pal.color(QPalette::Window);
    }
}
