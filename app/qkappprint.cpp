#include "app/qkapp.h"

#include "workspace/subview.h"

#include <QPageLayout>
#include <QPrinter>

// ---------------------------------------------------------------------------
// The application's own printer settings (the orientation other code asks
// for when it has no window): made from the default printer on first need.

namespace {

bool g_appPrinterSettings = false;
int g_appPrinterOrientation = 0;   // 1 portrait, 2 landscape

} // namespace

void CQkApp::SetDefaultPrinterOrientation(bool set, bool landscape)
{
    if (!g_appPrinterSettings) {
        if (const std::unique_ptr<QPrinter> printer = CSubView::MakeDefaultPrinter()) {
            g_appPrinterSettings = true;
            g_appPrinterOrientation = printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        }
    }
    if (set && g_appPrinterSettings)
        g_appPrinterOrientation = landscape ? 2 : 1;
}

bool CQkApp::IsDefaultPrinterLandscape()
{
    return !(g_appPrinterSettings && g_appPrinterOrientation == 1);
}

void CQkApp::ForgetDefaultPrinterSettings()
{
    g_appPrinterSettings = false;
    g_appPrinterOrientation = 0;
}

