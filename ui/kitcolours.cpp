#include "ui/kitcolours.h"

#include <QApplication>
#include <QPalette>

QColor KitSchemeColour(int slot)
{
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
