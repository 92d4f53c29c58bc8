#pragma once

// The values one page of the Format sheet shows for the selected drawn items.
// Items fill a page in turn: the first copies its values in, later ones mark
// each value that differs as mixed (shown blank); applying gives each item
// only the values whose mixed mark is clear, which are the ones all items
// shared or the user changed.

#include "core/geometry.h"

#include <QString>
#include <QtGlobal>

enum RtFormatPage : int { kFmtPageText = 0, kFmtPageImage = 1, kFmtPageLine = 2, kFmtPageShape = 3, kFmtPageData = 4 };

struct CRtFmtLineValues
{
    quint32 lineColour = 0;   // 0x00BBGGRR
    int lineWidth = 0;        // quarter points, 0 hairline
    int lineStyle = 0;        // 0 solid, 1 dotted, 2 none
    quint32 fillColour = 0xffffff;
    int filled = 1;
    bool hasFill = false;     // some item has a fill (the Fill group shows)
    bool filledIn = false, fillFilledIn = false;
    bool mixedColour = false, mixedWidth = false, mixedStyle = false, mixedFillColour = false, mixedFill = false;
};

struct CRtFmtImageValues
{
    int fade = 0;   // percent
    bool filledIn = false;
    bool mixed = false;
};

// The Text page: the text, the font, the text colour, the alignment, word
// wrap and the four inner margins (thousandths of an inch). Font and colour
// are marked apart, so that a new colour keeps each item's own font.
struct CRtFmtTextValues
{
    QString text;
    LogFont font;
    quint32 colour = 0;       // 0x00BBGGRR
    int alignment = 0;        // 0 left, 1 centred, 2 right, 3 justified (-1 none chosen)
    bool wordWrap = true;
    int margins[4] = {50, 100, 50, 100};   // top, left, bottom, right
    bool hideWordWrap = false;             // items without word wrap
    bool scalableOnly = false;             // items drawn as outlines (text along a segment)
    bool filledIn = false;
    bool mixedText = false, mixedFont = false, mixedColour = false, mixedAlignment = false, mixedWordWrap = false;
    bool mixedMargin[4] = {false, false, false, false};
};

// One value through the three modes: gather the first, mark a difference,
// or apply when not mixed.
template <typename T> void RtFmtExchange(T &itemValue, T &pageValue, bool &mixed, bool filledIn, bool apply)
{
    if (apply) {
        if (!mixed)
            itemValue = pageValue;
    } else if (!filledIn) {
        pageValue = itemValue;
    } else if (pageValue != itemValue) {
        mixed = true;
    }
}
