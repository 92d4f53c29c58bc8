// The Format sheet: values the items share show, values they differ in show
// blank and are left alone, only what the user changes is applied, and a
// value out of range is refused with a message.

#include "diagram/ui/rtformatdlg.h"

#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/ui/rtfmtpagetext.h"
#include "prefs/measure.h"
#include "core/startup.h"
#include "core/geometry.h"
#include "core/ui/messageservice.h"
#include "ui/comboptsize.h"
#include "ui/fontcombo.h"
#include "diagram/ui/rtfmtpagedata.h"
#include "model/ui/comborec.h"
#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CRtItemRect> FmtRect(quint32 colour, int width, int style, int filled)
{
    auto r = std::make_unique<CRtItemRect>();
    r->rect.left = 0;
    r->rect.top = 50;
    r->rect.right = 80;
    r->lineColour = colour;
    r->lineWidth = width;
    r->lineStyle = style;
    r->filled = filled;
    return r;
}

} // namespace

TEST(FormatSheet, MixedColoursShowBlankAndAreKept)
{
    auto a = FmtRect(0x0000ff, 4, 0, 1), b = FmtRect(0x00ff00, 4, 0, 1);
    CRtFormatDlg dlg({a.get(), b.get()});
    ASSERT_TRUE(dlg.HasPage(kFmtPageLine));
    EXPECT_FALSE(dlg.HasPage(kFmtPageImage));
    CRtFmtPageLine *page = dlg.LinePage();
    EXPECT_TRUE(page->Values().mixedColour);
    EXPECT_TRUE(page->lineColourButton->property("hollow").toBool());
    EXPECT_FALSE(page->Values().mixedWidth);
    EXPECT_EQ(page->widthCombo->GetSelectedSize(), 4);
    EXPECT_EQ(page->styleCombo->currentIndex(), 0);
    EXPECT_TRUE(page->fillGroup->isVisibleTo(&dlg));
    page->ChooseWidth(8);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a->lineWidth, 8);
    EXPECT_EQ(b->lineWidth, 8);
    EXPECT_EQ(a->lineColour, 0x0000ffu) << "each keeps its own colour";
    EXPECT_EQ(b->lineColour, 0x00ff00u);

    // A colour chosen now goes to both.
    page->ChooseLineColour(0x112233);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a->lineColour, 0x112233u);
    EXPECT_EQ(b->lineColour, 0x112233u);
}

TEST(FormatSheet, LineAndFillChoicesFollowEachOther)
{
    auto noLine = FmtRect(0, 4, 2, 0);
    CRtFormatDlg dlg({noLine.get()});
    CRtFmtPageLine *page = dlg.LinePage();
    EXPECT_EQ(page->widthCombo->currentIndex(), -1) << "no width without a line";
    page->ChooseWidth(2);
    EXPECT_EQ(page->Values().lineStyle, 0) << "a width makes a solid line";
    EXPECT_EQ(page->styleCombo->currentIndex(), 0);
    page->ChooseFillColour(0x00ffff);
    EXPECT_EQ(page->Values().filled, 1) << "a fill colour turns the fill on";
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(noLine->lineStyle, 0);
    EXPECT_EQ(noLine->lineWidth, 2);
    EXPECT_EQ(noLine->filled, 1);
    EXPECT_EQ(noLine->fillColour, 0x00ffffu);

    // Lines have no fill: the Fill group is hidden and lines keep no fill values.
    CRtItemLine line;
    CRtFormatDlg lines({&line});
    EXPECT_FALSE(lines.LinePage()->fillGroup->isVisibleTo(&lines));
}

TEST(FormatSheet, FadeIsCheckedAndMixedFadesKept)
{
    CRtItemPic a, b;
    a.fade = 10;
    b.fade = 30;
    CRtFormatDlg dlg({&a, &b}, nullptr, kFmtPageImage);
    ASSERT_TRUE(dlg.HasPage(kFmtPageImage));
    EXPECT_EQ(dlg.Tabs()->currentWidget(), dlg.ImagePage());
    QLineEdit *edit = dlg.ImagePage()->fadeEdit;
    EXPECT_TRUE(edit->text().isEmpty()) << "mixed fades show blank";
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.fade, 10);
    EXPECT_EQ(b.fade, 30);

    for (const char *bad : {"150", "-1", "abc"}) {
        SCOPED_TRACE(bad);
        CUtMessageScript script;
        edit->setText(QString::fromLatin1(bad));
        emit edit->textEdited(edit->text());
        dlg.LinePage()->ChooseWidth(12);
        EXPECT_FALSE(dlg.Apply());
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(a.fade, 10) << "nothing applied";
        EXPECT_NE(a.lineWidth, 12);
    }
    edit->setText(QStringLiteral("40"));
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.fade, 40);
    EXPECT_EQ(b.fade, 40);
}

// The fade field's up-down arrows: a mixed (blank) fade counts from 0, steps
// stay within 0 to 100, the Up and Down keys in the field step too, and a
// stepped fade is applied to every picture.
TEST(FormatSheet, FadeSpinStepsWithinRange)
{
    CRtItemPic a, b;
    a.fade = 10;
    b.fade = 30;
    CRtFormatDlg dlg({&a, &b}, nullptr, kFmtPageImage);
    CRtFmtPageImage *page = dlg.ImagePage();
    ASSERT_NE(page->fadeUp, nullptr);
    ASSERT_NE(page->fadeDown, nullptr);
    EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("2331")), nullptr);
    page->fadeUp->click();
    EXPECT_EQ(page->fadeEdit->text(), QStringLiteral("1"));
    page->fadeDown->click();
    page->fadeDown->click();
    EXPECT_EQ(page->fadeEdit->text(), QStringLiteral("0")) << "never below 0";
    page->fadeEdit->setText(QStringLiteral("99"));
    QTest::keyClick(page->fadeEdit, Qt::Key_Up);
    QTest::keyClick(page->fadeEdit, Qt::Key_Up);
    EXPECT_EQ(page->fadeEdit->text(), QStringLiteral("100")) << "never above 100";
    QTest::keyClick(page->fadeEdit, Qt::Key_Down);
    EXPECT_EQ(page->fadeEdit->text(), QStringLiteral("99"));
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.fade, 99);
    EXPECT_EQ(b.fade, 99);
}

// The Text page over two text items of different fonts: the font shows
// blank, a colour chosen alone keeps each font, the alignment left mixed
// keeps each alignment, and a margin that is no length is refused with a
// message and nothing applied.
TEST(FormatSheet, TextPageOverDifferentFonts)
{
    CRtItemText a, b;
    a.SetText(QStringLiteral("Title"));
    b.SetText(QStringLiteral("Title"));
    UtParseLogFont(QStringLiteral("240,0,0,0,700,0,0,0,0,3,2,5,34,Georgia"), a.font);
    b.alignment = 2;
    CRtFormatDlg dlg({&a, &b}, nullptr, kFmtPageText);
    ASSERT_TRUE(dlg.HasPage(kFmtPageText));
    EXPECT_TRUE(dlg.HasPage(kFmtPageLine));
    CRtFmtPageText *page = dlg.TextPage();
    EXPECT_EQ(dlg.Tabs()->currentWidget(), page);
    EXPECT_TRUE(page->Values().mixedFont);
    EXPECT_EQ(page->faceCombo->currentIndex(), -1);
    EXPECT_EQ(page->alignCombo->currentIndex(), -1) << "mixed alignments show none";
    EXPECT_EQ(page->textEdit->toPlainText(), QStringLiteral("Title"));
    EXPECT_EQ(page->marginEdits[1]->text(), FormatMeasure(100));
    EXPECT_EQ(page->wordWrapBox->checkState(), Qt::Checked);

    page->ChooseColour(0x0000ff);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.textColour, 0x0000ffu);
    EXPECT_EQ(b.textColour, 0x0000ffu);
    EXPECT_EQ(a.font.lfFaceName, QStringLiteral("Georgia"));
    EXPECT_EQ(a.font.lfHeight, 240);
    EXPECT_EQ(b.font.lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_EQ(a.alignment, 0);
    EXPECT_EQ(b.alignment, 2);

    // A size chosen now goes to both, with the face of the page.
    page->ChooseSize(48);
    page->ChooseAlignment(1);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.font.lfHeight, 240);
    EXPECT_EQ(b.font.lfHeight, 240);
    EXPECT_EQ(a.alignment, 1);
    EXPECT_EQ(b.alignment, 1);

    for (const char *bad : {"", "abc", "-1"}) {
        SCOPED_TRACE(bad);
        CUtMessageScript script;
        page->marginEdits[0]->setText(QString::fromLatin1(bad));
        emit page->marginEdits[0]->textEdited(page->marginEdits[0]->text());
        page->textEdit->setPlainText(QStringLiteral("Changed"));
        EXPECT_FALSE(dlg.Apply());
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(a.text.Text(), QStringLiteral("Title")) << "nothing applied";
        EXPECT_EQ(a.margins[0], 50);
    }
    page->marginEdits[0]->setText(FormatMeasure(200));
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.margins[0], 200);
    EXPECT_EQ(b.margins[0], 200);
    EXPECT_EQ(b.text.Text(), QStringLiteral("Changed"));
}

// The Text page takes the focus each time it is shown, the caret at the
// start of the text; "<< Insert Data Ref" puts the picked reference in place
// of the selection and gives the text the focus again; for items of
// different texts it is disabled.
TEST(FormatSheet, TextPageInsertsDataReferencesAndTakesTheFocus)
{
    CRtItemText a;
    a.SetText(QStringLiteral("Born in 1900"));
    CRtFormatDlg dlg({&a}, nullptr, kFmtPageText);
    CRtFmtPageText *page = dlg.TextPage();
    ASSERT_TRUE(page);
    dlg.show();
    QApplication::processEvents();
    const auto caretAtStartWithFocus = [&] {
        return dlg.focusWidget() == page->textEdit && page->textEdit->textCursor().position() == 0;
    };
    EXPECT_TRUE(caretAtStartWithFocus()) << "opening";
    ASSERT_GT(dlg.Tabs()->count(), 1);
    const int textTab = dlg.Tabs()->indexOf(page);
    dlg.Tabs()->setCurrentIndex(textTab == 0 ? 1 : 0);
    QApplication::processEvents();
    QTextCursor end = page->textEdit->textCursor();
    end.movePosition(QTextCursor::End);
    page->textEdit->setTextCursor(end);
    dlg.Tabs()->setCurrentIndex(textTab);
    QApplication::processEvents();
    EXPECT_TRUE(caretAtStartWithFocus()) << "shown again";

    // "1900" selected, then the reference picked.
    QTextCursor year = page->textEdit->textCursor();
    year.setPosition(8);
    year.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    page->textEdit->setTextCursor(year);
    page->marginEdits[0]->setFocus();
    int asked = 0;
    page->pickReference = [&](QWidget *) {
        ++asked;
        return QStringLiteral("%INDI.BIRT.DATE%");
    };
    ASSERT_TRUE(page->insertButton->isEnabled());
    page->insertButton->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page->textEdit->toPlainText(), QStringLiteral("Born in %INDI.BIRT.DATE%"));
    EXPECT_EQ(dlg.focusWidget(), page->textEdit);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.text.Text(), QStringLiteral("Born in %INDI.BIRT.DATE%"));
    // Nothing picked: nothing changes.
    page->pickReference = [](QWidget *) { return QString(); };
    page->insertButton->click();
    EXPECT_EQ(page->textEdit->toPlainText(), QStringLiteral("Born in %INDI.BIRT.DATE%"));
    dlg.hide();

    CRtItemText one, two;
    one.SetText(QStringLiteral("One"));
    two.SetText(QStringLiteral("Two"));
    CRtFormatDlg mixed({&one, &two}, nullptr, kFmtPageText);
    EXPECT_FALSE(mixed.TextPage()->insertButton->isEnabled());
}

// Different texts are hidden and kept; an indeterminate Word Wrap clicked
// becomes unchecked, then alternates.
TEST(FormatSheet, TextPageMixedTextAndWordWrap)
{
    CRtItemText a, b;
    a.SetText(QStringLiteral("One"));
    b.SetText(QStringLiteral("Two"));
    b.wordWrap = false;
    CRtFormatDlg dlg({&a, &b});
    CRtFmtPageText *page = dlg.TextPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->textEdit->isVisibleTo(&dlg));
    EXPECT_EQ(page->wordWrapBox->checkState(), Qt::PartiallyChecked);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a.text.Text(), QStringLiteral("One"));
    EXPECT_EQ(b.text.Text(), QStringLiteral("Two"));
    EXPECT_TRUE(a.wordWrap);
    EXPECT_FALSE(b.wordWrap);
    page->wordWrapBox->click();
    EXPECT_EQ(page->wordWrapBox->checkState(), Qt::Unchecked);
    page->wordWrapBox->click();
    EXPECT_EQ(page->wordWrapBox->checkState(), Qt::Checked);
    page->wordWrapBox->click();
    EXPECT_EQ(page->wordWrapBox->checkState(), Qt::Unchecked);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_FALSE(a.wordWrap);
    EXPECT_FALSE(b.wordWrap);
}

namespace {

class FormatDataPage : public DiagramTest::DiagramFixture
{
protected:
    static std::unique_ptr<CRtItemText> DataText(int base, const char *relation)
    {
        auto t = std::make_unique<CRtItemText>();
        t->rect.left = 0;
        t->rect.top = 50;
        t->rect.right = 80;
        t->SetText(QStringLiteral("<%INDI.NAME%>"));
        t->basePersonId = base;
        t->relation = QString::fromLatin1(relation);
        return t;
    }
};

} // namespace

// The Data page: a relation expression that leads from one individual to
// another is taken, one that leads to a date or is no reference is refused
// with the message and nothing applied; a relation the items disagree on
// shows "(multiple)", disabled, and each item keeps its own; the base
// person chosen (or "Diagram Root") is applied to all.
TEST_F(FormatDataPage, RelationIsCheckedAndMixedValuesKept)
{
    Load(DiagramTest::Pedigree(3));
    struct Case
    {
        const char *relation;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"%INDI.FAMC>HUSB>%", true},
        {"  %INDI.FAMC>WIFE>%  ", true},
        {"%INDI.BIRT.DATE%", false},
        {"=Number(1)", false},
        {"nonsense", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relation);
        EXPECT_EQ(CRtFmtPageData::IsValidRelation(QString::fromLatin1(c.relation)), c.valid);
    }

    auto a = DataText(2, "%INDI.FAMC>HUSB>%"), b = DataText(2, "");
    auto rect = FmtRect(0, 4, 0, 1);
    {
        // Only items with data get the page.
        CRtFormatDlg none({rect.get()});
        EXPECT_FALSE(none.HasPage(kFmtPageData));
    }
    CUtMessageScript script;
    CRtFormatDlg dlg({a.get(), b.get(), rect.get()});
    ASSERT_TRUE(dlg.HasPage(kFmtPageData));
    CRtFmtPageData *page = dlg.DataPage();
    EXPECT_TRUE(page->Values().mixedRelation);
    EXPECT_FALSE(page->Values().mixedBase);
    EXPECT_EQ(page->relationEdit->text(), QStringLiteral("(multiple)"));
    EXPECT_FALSE(page->relationEdit->isEnabled());
    EXPECT_FALSE(page->insertButton->isEnabled());
    EXPECT_EQ(page->personCombo->GetSelectedRecord(), Ind(2));

    // The base person back to the diagram's root; the relations stay.
    page->personCombo->SelectDefault();
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(a->basePersonId, 0);
    EXPECT_EQ(b->basePersonId, 0);
    EXPECT_EQ(a->relation, QStringLiteral("%INDI.FAMC>HUSB>%"));
    EXPECT_EQ(b->relation, QString());

    // One item: a date reference is refused, nothing changes.
    CRtFormatDlg one({b.get()});
    CRtFmtPageData *single = one.DataPage();
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->relationEdit->isEnabled());
    single->relationEdit->setText(QStringLiteral("%INDI.BIRT.DATE%"));
    EXPECT_FALSE(one.Apply());
    EXPECT_EQ(script.Texts().value(0), QStringLiteral("Relation Expression is not valid.  See Help"));
    EXPECT_EQ(b->relation, QString());
    single->relationEdit->setText(QStringLiteral(" %INDI.FAMC>WIFE>% "));
    ASSERT_TRUE(one.Apply());
    EXPECT_EQ(b->relation, QStringLiteral("%INDI.FAMC>WIFE>%"));
}

// A text along a segment is drawn as glyph outlines: its Text page offers
// only scalable faces (a bitmap face stands here as a row without the
// scalable mark); other texts keep every face.
TEST(FormatTextPage, ScalableFacesOnlyForOutlineTexts)
{
    for (const bool outlines : {false, true}) {
        SCOPED_TRACE(outlines ? "text along a segment" : "text box");
        CRtFmtTextValues values;
        values.filledIn = true;
        values.scalableOnly = outlines;
        CRtFmtPageText page(values);
        page.faceCombo->addItem(QStringLiteral("Fixed Bitmap Face"), 0);
        page.ShowValues();
        EXPECT_EQ(page.faceCombo->findText(QStringLiteral("Fixed Bitmap Face")) >= 0, !outlines);
        EXPECT_EQ(page.faceCombo->itemText(0), QStringLiteral("Automatic"));
        for (int i = 1; outlines && i < page.faceCombo->count(); ++i)
            EXPECT_TRUE(page.faceCombo->itemData(i).toInt() & CUFontCombo::kScalableBit);
    }
}

// Font... keeps the item's height in twips: the chooser starts at the
// font's size in points and a chosen size comes back in twips (taken as
// pixels it opened 12 points as 180 and stored a few twips).
TEST(FormatTextPage, FontChooserKeepsTwips)
{
    CRtFmtTextValues values;
    values.filledIn = true;
    ASSERT_TRUE(UtParseLogFont(QStringLiteral("240,0,0,0,400,0,0,0,0,3,2,5,34,Georgia"), values.font));
    CRtFmtPageText page(values);
    CUtDialogScript script({QStringLiteral("140;-19,0,0,0,700,0,0,0,0,3,2,5,34,Georgia")});
    page.fontButton->click();
    ASSERT_EQ(script.Starts().size(), 1);
    EXPECT_TRUE(script.Starts().first().startsWith(QStringLiteral("120;"))) << script.Starts().first().toStdString();
    EXPECT_EQ(std::abs(page.Values().font.lfHeight), 280);   // 14 points
    EXPECT_EQ(page.Values().font.lfWeight, 700);
}
