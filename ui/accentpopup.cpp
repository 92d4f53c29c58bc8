#include "ui/accentpopup.h"

namespace {
CAccentPopupSink *g_accentSink = nullptr;   // not owned

class CNoAccentPopup final : public CAccentPopupSink
{
public:
    bool OffersPopup() const override { return false; }
    bool ShowAccentPopup(QWidget *, const QPoint &, QChar, QChar *) override { return false; }
};
} // namespace

void SetAccentPopupSink(CAccentPopupSink *sink)
{
    g_accentSink = sink;
}

CAccentPopupSink &GetAccentPopupSink()
{
    static CNoAccentPopup none;
    return g_accentSink ? *g_accentSink : none;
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
