#pragma once

// System colours by their Windows index (COLOR_WINDOW 5, COLOR_BTNFACE 15,
// ...), taken from the application palette, for code that stores or paints
// with a system colour index (colour slots "S-%d", tab and button looks).

#include "core/geometry.h"

#include <QColor>

enum SysColourIndex : int {
    SysScrollBar = 0, SysBackground = 1, SysActiveCaption = 2, SysInactiveCaption = 3, SysMenu = 4,
    SysWindow = 5, SysWindowFrame = 6, SysMenuText = 7, SysWindowText = 8, SysCaptionText = 9,
    SysActiveBorder = 10, SysInactiveBorder = 11, SysAppWorkspace = 12, SysHighlight = 13,
    SysHighlightText = 14, SysBtnFace = 15, SysBtnShadow = 16, SysGrayText = 17, SysBtnText = 18,
    SysInactiveCaptionText = 19, SysBtnHighlight = 20, Sys3dDkShadow = 21, Sys3dLight = 22,
    SysInfoText = 23, SysInfoBk = 24, SysHotLight = 26, SysGradientActiveCaption = 27,
    SysGradientInactiveCaption = 28, SysMenuHilight = 29, SysMenuBar = 30,
};

// The colour of the index (0-30); black for an unknown index.
ColorRef UtGetSysColor(int index);
QColor UtGetSysQColor(int index);
