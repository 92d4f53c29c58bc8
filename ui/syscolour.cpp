#include "ui/syscolour.h"

#include <QApplication>
#include <QPalette>

QColor UtGetSysQColor(int index)
{
    const QPalette p = QApplication::palette();
    switch (index) {
    case SysScrollBar: return p.color(QPalette::Button);
    case SysBackground:
    case SysAppWorkspace: return p.color(QPalette::Dark);
    case SysActiveCaption:
    case SysGradientActiveCaption:
    case SysHighlight:
    case SysMenuHilight:
    case SysHotLight: return p.color(QPalette::Highlight);
    case SysInactiveCaption:
    case SysGradientInactiveCaption:
    case SysInactiveBorder:
    case SysActiveBorder: return p.color(QPalette::Button);
    case SysMenu:
    case SysMenuBar: return p.color(QPalette::Window);
    case SysWindow: return p.color(QPalette::Base);
    case SysWindowFrame:
    case Sys3dDkShadow: return p.color(QPalette::Shadow);
    case SysMenuText:
    case SysWindowText:
    case SysInfoText: return p.color(QPalette::WindowText);
    case SysCaptionText:
    case SysHighlightText: return p.color(QPalette::HighlightedText);
    case SysBtnFace: return p.color(QPalette::Button);
    case SysBtnShadow: return p.color(QPalette::Dark);
    case SysGrayText:
    case SysInactiveCaptionText: return p.color(QPalette::Disabled, QPalette::Text);
    case SysBtnText: return p.color(QPalette::ButtonText);
    case SysBtnHighlight: return p.color(QPalette::Light);
    case Sys3dLight: return p.color(QPalette::Midlight);
    case SysInfoBk: return p.color(QPalette::ToolTipBase);
    default: return QColor(0, 0, 0);
    }
}

ColorRef UtGetSysColor(int index)
{
    return ColorRefFromQColor(UtGetSysQColor(index));
}
