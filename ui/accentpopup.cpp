#include "ui/accentpopup.h"

namespace {
CAccentPopupSink *g_accentSink = nullptr;   // not owned
}

void SetAccentPopupSink(CAccentPopupSink *sink)
{
    g_accentSink = sink;
}

CAccentPopupSink *GetAccentPopupSink()
{
    return g_accentSink;
}

bool IsAccentTrigger(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    switch (u) {
    case ' ': case '!': case '"': case '$': case '\'': case ',': case '-': case '.': case '/': case '?':
    case 0x00A3:
        return true;
    default:
        return false;
    }
}
