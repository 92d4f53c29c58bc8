#pragma once

// A Diagram Window view for the window tests: the small test file of the
// diagram fixture, fresh default options, the view shown at a given size on
// a printer page of given pixels at 300 dpi without unprintable edges (at
// 100% one printer pixel is one logical unit).

#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "testing/diagramfixture.h"

#include <QSize>

#include <memory>

namespace DiagramTest {

class ViewFixture : public DiagramFixture
{
protected:
    void MakeView(QSize window, QSize pagePixels)
    {
        DiagramFixture::SetUp();
        CRelTreeView::DefaultOptions() = CTreeOpts();
        CRelTreeView::DefaultOptions().SetDefaults(0);
        m_view = std::make_unique<CRelTreeView>();
        m_view->resize(window);
        m_view->show();
        RtPrinterPage page;
        page.dpiX = page.dpiY = 300;
        page.horzRes = page.physW = pagePixels.width();
        page.vertRes = page.physH = pagePixels.height();
        m_view->SetPrinterPage(page);
    }
    void TearDown() override { m_view.reset(); }

    std::unique_ptr<CRelTreeView> m_view;
};

} // namespace DiagramTest
