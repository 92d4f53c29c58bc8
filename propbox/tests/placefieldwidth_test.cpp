// Place fields hold a usual place name in a narrow docked box, at the
// default font and at a large one (the desktop's 150%): the person's and
// the family's Main tabs; the family's Note stays inside the page, which
// scrolls sideways when its rows need more than the box's width.

#include "propbox/datactl.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/proppage.h"
#include "propbox/scrollablepanel.h"
#include "propbox/tests/propboxfixture.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>

namespace {

const char kGedcom[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1842\n"
                       "2 PLAC Heptonstall, Yorkshire, England\n1 FAMS @F1@\n"
                       "0 @I2@ INDI\n1 NAME Mary /Pryce/\n1 SEX F\n1 FAMS @F1@\n"
                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 14 APR 1866\n"
                       "2 PLAC Heptonstall, Yorkshire, England\n1 NOTE Married by banns.\n0 TRLR\n";

const QString kPlace = QStringLiteral("Heptonstall, Yorkshire, England");

struct FontScale {
    double factor;
    const char *name;
};

class PlaceFieldWidthTest : public PropBoxTest::TextBoxFixture, public ::testing::WithParamInterface<FontScale>
{
protected:
    void SetUp() override
    {
        m_appFont = QApplication::font();
        QFont larger = m_appFont;
        larger.setPointSizeF(m_appFont.pointSizeF() * GetParam().factor);
        QApplication::setFont(larger);
        // The box's font: its setting when there is one, else the application's.
        m_boxFont = Prefs::razFont;
        m_pointSize = (m_boxFont.lfHeight != 0 ? std::abs(m_boxFont.lfHeight) / 20.0 : m_appFont.pointSizeF())
                      * GetParam().factor;
        Prefs::razFont.lfHeight = int(Prefs::razFont.lfHeight * GetParam().factor);
        ReadTree(kGedcom, QStringLiteral("placewidth.ged"));
        StartUndo();
        // A narrow box docked at the frame's right, as in the main window.
        ShowBox(700, QRect(540, 0, 360, 700));
    }
    void TearDown() override
    {
        CloseBox();
        FreeTree();
        QApplication::setFont(m_appFont);
        Prefs::razFont = m_boxFont;
    }
    CQkPropPage *ShowMain(CDataNode *record)
    {
        box->ShowRecord(record);
        box->resize(360, 700);
        QApplication::processEvents();
        CQkPropPage *page = box->GetCurrentPage();
        if (page) {
            page->LayoutBlocks();
            QApplication::processEvents();
        }
        return page;
    }
    // The page's controls whose data reference ends with the text.
    static QList<CDataCtl *> Fields(CQkPropPage *page, const QString &end)
    {
        QList<CDataCtl *> out;
        for (CDataCtl *ctl : page->findChildren<CDataCtl *>())
            if (ctl->objectName().endsWith(end) && ctl->isVisibleTo(page))
                out << ctl;
        return out;
    }
    // The field's right edge inside the page's scrolled content.
    static int RightInContent(CQkPropPage *page, QWidget *w)
    {
        return w->mapTo(page->Panel()->Content(), QPoint(w->width(), 0)).x();
    }
    void ExpectPlaceFits(CQkPropPage *page)
    {
        const QList<CDataCtl *> places = Fields(page, QStringLiteral(".PLAC"));
        ASSERT_FALSE(places.isEmpty());
        for (CDataCtl *ctl : places) {
            SCOPED_TRACE(ctl->objectName().toStdString());
            // The text's room: the control less its buttons, the frame and
            // text margins.
            const int room = ctl->width() - ctl->GetSideButtonsWidth() - 8;
            const int need = QFontMetrics(ctl->font()).horizontalAdvance(kPlace);
            EXPECT_NEAR(ctl->font().pointSizeF(), m_pointSize, 0.6);
            EXPECT_GE(room, need) << "place field " << ctl->width() << " px for a " << need << " px place";
            EXPECT_LE(RightInContent(page, ctl), page->Panel()->Content()->width());
        }
    }

    QFont m_appFont;
    LogFont m_boxFont;
    double m_pointSize = 0;   // the box's font at this scale
};

TEST_P(PlaceFieldWidthTest, PersonMainTab_PlacesHoldAUsualPlace)
{
    CQkPropPage *page = ShowMain(Record(0, 1));
    ASSERT_NE(page, nullptr);
    ExpectPlaceFits(page);
}

TEST_P(PlaceFieldWidthTest, FamilyMainTab_PlaceHoldsAUsualPlace_NoteInsideThePage)
{
    CQkPropPage *page = ShowMain(Record(1, 1));
    ASSERT_NE(page, nullptr);
    ExpectPlaceFits(page);
    const QList<CDataCtl *> notes = Fields(page, QStringLiteral("NOTE2"));
    ASSERT_FALSE(notes.isEmpty());
    QWidget *content = page->Panel()->Content();
    for (CDataCtl *note : notes) {
        const int right = RightInContent(page, note);
        EXPECT_LE(right, content->width()) << "the note ends past the page";
        // The note reaches the right margin rather than stopping short.
        EXPECT_GE(right, content->width() - page->DluToPixelsX(8));
    }
    // Scrolled to its right end, the page shows the note's right edge.
    QScrollBar *bar = page->Panel()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    for (CDataCtl *note : notes) {
        const QPoint end = note->mapTo(page->Panel()->viewport(), QPoint(note->width() - 1, 0));
        EXPECT_LT(end.x(), page->Panel()->viewport()->width());
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PlaceFieldWidthTest,
                         ::testing::Values(FontScale{1.0, "default"}, FontScale{1.5, "large"}),
                         [](const ::testing::TestParamInfo<FontScale> &info) { return std::string(info.param.name); });

} // namespace
