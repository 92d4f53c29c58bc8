// A small gallery dialog of the kit's controls, rendered to an image.
// LINDOREL_GALLERY_PNG=<file> keeps the picture; LINDOREL_GALLERY_SHOW=<ms>
// keeps the dialog on screen that long (to look at it on a real display).

#include "ui/colours.h"
#include "ui/dlganchor.h"
#include "ui/fontsettings.h"
#include "ui/qkdialogex.h"
#include "ui/subcombo.h"
#include "ui/subedit.h"
#include "ui/ubutton.h"
#include "ui/uiimages.h"
#include "ui/utabctl.h"
#include "ui/utextlink.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class GalleryTabSink : public CUTabCtlSink
{
public:
    ColorRef SelectedFill() override { return Col_Get(7); }
    ColorRef UnselectedFill() override { return Col_Get(9); }
    ColorRef SelectedOutline() override { return Col_Get(6); }
    ColorRef UnselectedOutline() override { return Col_Get(8); }
    ColorRef BackgroundColour() override { return Col_Get(15); }
};

class Gallery : public CQkDialogEx
{
public:
    Gallery() : CQkDialogEx(9000, nullptr)
    {
        setWindowTitle(QStringLiteral("Control kit"));
        resize(560, 330);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Col_QColor(15));
        setPalette(pal);

        auto *title = new CUTextLine;
        title->Create(this, QRect(10, 8, 540, 20), true);
        title->SetFont(font());
        title->SetText(QStringLiteral("Buttons"));

        const int images[] = {ImgKitAdd, ImgKitDelete, ImgKitEdit, ImgKitFind, ImgKitUp, ImgKitDown};
        for (int i = 0; i < 6; ++i) {
            auto *b = new CUButton;
            b->Create(QRect(10 + i * 28, 32, 26, 26), this, 2000 + i, &m_buttonSink, 16, 16, images[i], 1,
                      i == 0 ? CUButton::OptHotLatch : 0);
        }
        auto *drop = new CUButton;
        drop->Create(QRect(184, 32, 18, 26), this, 2010, &m_buttonSink, 0, 0, 0, 1, CUButton::OptDropArrow);
        auto *themed = new CUButton;
        themed->Create(QRect(210, 32, 30, 26), this, 2011, &m_buttonSink, 16, 16, ImgKitOptions, 1,
                       CUButton::OptThemed);
        const ColorRef swatches[] = {Rgb(217, 225, 234), Rgb(0, 0, 0), Rgb(200, 40, 40)};
        for (int i = 0; i < 3; ++i) {
            auto *s = new CUButton;
            s->Create(QRect(250 + i * 34, 32, 30, 26), this, 2020 + i, &m_buttonSink, 0, 0, 0, 1, CUButton::OptSwatch);
            s->SetColor(swatches[i]);
        }
        auto *hollow = new CUButton;
        hollow->Create(QRect(352, 32, 30, 26), this, 2023, &m_buttonSink, 0, 0, 0, 1, CUButton::OptSwatch);
        hollow->SetNoColor(true);
        auto *disabled = new CUButton;
        disabled->Create(QRect(390, 32, 26, 26), this, 2024, &m_buttonSink, 9, 11, ImgTabScrollBack, 4, 0);
        disabled->setEnabled(false);

        auto *links = new CUTextLine;
        links->Create(this, QRect(10, 66, 540, 20), true);
        links->SetFont(font());
        links->SetText(QStringLiteral("Links and edits"));
        m_link = new CUTextLink;
        m_link->Create(this, false, QRect(10, 88, 10, 10), nullptr, CUTextLink::ColourTable, 15);
        m_link->SetText(QStringLiteral("Open the Property Box"));
        auto *hotLink = new CUTextLink;
        hotLink->Create(this, false, QRect(200, 88, 10, 10), nullptr, CUTextLink::ColourTable, 15);
        hotLink->SetAlwaysUnderline(true);
        hotLink->SetAlternateLook(true);
        hotLink->SetText(QStringLiteral("Broken link"));

        auto *edit = new CUSubEdit(this);
        edit->setObjectName(QStringLiteral("3100"));
        edit->setGeometry(10, 114, 250, 26);
        edit->SetTextQuiet(QStringLiteral("John Smith"));
        auto *number = new CUSubEditNum(this);
        number->setGeometry(270, 114, 80, 26);
        number->SetTextQuiet(QStringLiteral("1850"));
        auto *combo = new CUSubCombo(this);
        combo->addItems({QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%")});
        combo->setGeometry(360, 114, 100, 26);

        m_tabs = new CUTabCtl;
        QFont tabFont = font();
        m_tabs->CreateWnd(0, 0, QRect(10, 150, 540, 140), this, 3001, &tabFont, &m_tabSink);
        m_tabs->CreateHistoryButtons();
        m_tabs->EnableBackButton(true);
        const char *names[] = {"General", "Events", "Family", "Sources", "Media", "Notes", "Research", "Flags"};
        for (const char *name : names)
            m_tabs->AddTab(QString::fromLatin1(name));
        m_tabs->SetCurSel(1);
        QRect page;
        m_tabs->GetPageRect(&page);
        auto *pageText = new QLabel(QStringLiteral("The page of the selected tab"), m_tabs);
        pageText->setGeometry(page);

        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("1"));
        ok->setGeometry(470, 298, 80, 26);

        m_anchor.AddControl(this, m_tabs, Rect(0, 0, width(), height()),
                            {0, nullptr, 0, nullptr, AnchorBottom, nullptr, AnchorRight, nullptr});
        m_anchor.AddControl(this, ok, Rect(0, 0, width(), height()),
                            {AnchorBottom, nullptr, AnchorRight, nullptr, AnchorBottom, nullptr, AnchorRight, nullptr});
        m_anchor.AddControl(this, title, Rect(0, 0, width(), height()),
                            {0, nullptr, 0, nullptr, 0, nullptr, AnchorRight, nullptr});
        m_anchor.AddControl(this, links, Rect(0, 0, width(), height()),
                            {0, nullptr, 0, nullptr, 0, nullptr, AnchorRight, nullptr});
        m_anchor.InstallResizing(this);
    }
    CUTabCtl *Tabs() const { return m_tabs; }

private:
    CUButtonSink m_buttonSink;
    GalleryTabSink m_tabSink;
    CUTabCtl *m_tabs = nullptr;
    CUTextLink *m_link = nullptr;
    CDlgAnchor m_anchor;
};

TEST(Gallery, RendersTheKit)
{
    UiTest::UseSourceImages();
    Col_Init();
    InitFontSettings();
    Gallery gallery;
    gallery.show();
    const QByteArray showMs = qgetenv("LINDOREL_GALLERY_SHOW");
    if (!showMs.isEmpty())
        QTest::qWait(showMs.toInt());
    const QImage image = gallery.grab().toImage();
    const QByteArray png = qgetenv("LINDOREL_GALLERY_PNG");
    if (!png.isEmpty())
        image.save(QString::fromLocal8Bit(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(UiTest::DistinctColours(image), 12);
    // The tab strip's page is drawn in the selected fill.
    QRect page;
    ASSERT_TRUE(gallery.Tabs()->GetPageRect(&page));
    const QPoint inPage = gallery.Tabs()->mapTo(&gallery, QPoint(page.left() - 4, page.bottom() - 2));
    EXPECT_EQ(QColor(image.pixel(inPage)), Col_QColor(7));
    // Growing the dialog moves the anchored controls.
    gallery.resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(gallery.findChild<QPushButton *>(QStringLiteral("1"))->geometry(), QRect(610, 368, 80, 26));
    EXPECT_EQ(gallery.Tabs()->width(), 680);
}

} // namespace
