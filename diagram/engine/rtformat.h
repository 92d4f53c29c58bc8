#pragma once

// The values one page of the Format sheet shows for the selected drawn items.
// Items fill a page in turn: the first copies its values in, later ones mark
// each value that differs as mixed (shown blank); applying gives each item
// only the values whose mixed mark is clear, which are the ones all items
// shared or the user changed.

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
