// The Report Options sheet's Format page reaches what the report writes:
// Report > Options... on an Individual Summary of the sample project, where
// Edit... on the page's rows goes through the font chooser, Heading Style
// and Heading Details as a user does, then the written RTF and PDF show
// every choice (and the RTF saved before the change none of them); the line
// colour of a Descendant Outline draws its headings' rules. A book's Format
// pages (Book Settings and a report item's) reach the written book the same
// way.
//
// The report journeys are driven by the Journey fixture (journey.h).

#include "app/tests/journey.h"
#include "app/tests/bookjourney.h"

#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/appids.h"
#include "core/ui/appmodal.h"
#include "report/ui/newbookdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "report/engine/newreport.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptoptspages.h"
#include "report/ui/rptpagedlgs.h"
#include "ui/colourchooser.h"
#include "ui/colours.h"
#include "ui/ttfontdialog.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// The sheet's Format page (null: none).
CRptPageFormat *RfFormat(CRptOptsDlg &sheet)
{
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (auto *format = qobject_cast<CRptPageFormat *>(sheet.Page(i)))
            return format;
    return nullptr;
}

// Selects the row of a Format page list whose data is `value` and presses
// Edit...; false when there is no such row.
bool RfEditRow(CRptPageFormat *format, QTreeWidget *list, int value)
{
    list->clearSelection();
    bool found = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == value) {
            list->setCurrentItem(list->topLevelItem(i));
            list->topLevelItem(i)->setSelected(true);
            found = true;
        }
    if (!found || !format->EditButton()->isEnabled())
        return false;
    format->EditButton()->click();
    return true;
}

// Answers the font chooser Edit... is about to open: the first installed
// family (whatever the machine has) at `points`, bold; *chosen is the
// family the chooser gave back.
void RfChooseFontSoon(int points, QString *chosen)
{
    QTimer::singleShot(0, [points, chosen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *chooser = qobject_cast<CTTFontDialog *>(w);
            if (!chooser || !chooser->isVisible())
                continue;
            if (auto *fonts = chooser->findChild<QFontDialog *>(); fonts && !QFontDatabase::families().isEmpty()) {
                QFont font(QFontDatabase::families().constFirst());
                font.setPointSize(points);
                font.setBold(true);
                fonts->setCurrentFont(font);
                *chosen = chooser->SelectedFont().family();
            }
            chooser->accept();
        }
    });
}

// The font table's number of a family in the RTF; empty when it has none.
QString RfFontNumber(const QString &rtf, const QString &family)
{
    return QRegularExpression(QStringLiteral("\\{\\\\f(\\d+) \\\\f[a-z]+ %1;\\}").arg(QRegularExpression::escape(family)))
        .match(rtf)
        .captured(1);
}

// The paragraph of the RTF that starts with `marker` (up to the next \pard).
QString RfParagraph(const QString &rtf, const QString &marker)
{
    const qsizetype at = rtf.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype end = rtf.indexOf(QStringLiteral("\\pard"), at + marker.size());
    return rtf.mid(at, end < 0 ? -1 : end - at);
}

} // namespace

class ReportFormatJourney : public Journey
{
protected:
    // The report saved as RTF through Report > Save Report As (not viewed).
    QString SaveRtf(const QString &name)
    {
        const QString path = Home() + QStringLiteral("/out/") + name;
        QDir().mkpath(Home() + QStringLiteral("/out"));
        m_dialogs->Push(path);
        Script().Push(kIdNo);
        if (!Run(CommandId::ReportSaveRtf))
            return QString();
        return QString::fromLatin1(AppTestReadFile(path));
    }
};

TEST_F(ReportFormatJourney, FormatPageChoicesReachTheWrittenReport)
{
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    ASSERT_TRUE(Choose(CommandId::ReportIndividualSummary));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr);
    const QString before = SaveRtf(QStringLiteral("before.rtf"));
    ASSERT_TRUE(before.startsWith(QStringLiteral("{\\rtf1")));

    // Any installed family: the chooser's own answer is what must arrive.
    ASSERT_FALSE(QFontDatabase::families().isEmpty());
    QString chosenFamily;
    bool sawFormat = false;
    TestModal().Prepare([&](QDialog *dialog) {
        auto *sheet = qobject_cast<CRptOptsDlg *>(dialog);
        if (!sheet)
            return;
        CRptPageFormat *format = RfFormat(*sheet);
        ASSERT_NE(format, nullptr);
        sawFormat = true;

        // Heading Level 1 in the font chooser: 17 point bold.
        RfChooseFontSoon(17, &chosenFamily);
        EXPECT_TRUE(RfEditRow(format, format->FontList(), 0));

        TestModal().OnDialog([](QDialog *d) {
            if (auto *style = dynamic_cast<CRptStyleDlg *>(d)) {
                // Heading Level 1 (a line above and below, 24 points above,
                // a point thick as shipped): 30 points above, a line below
                // only, two points thick.
                style->GapAbove()->setValue(30);
                style->LineAbove()->setChecked(false);
                style->LineBelow()->setChecked(true);
                style->Thickness()->setValue(2.0);
                style->accept();
                return style->result();
            }
            if (auto *details = dynamic_cast<CRptHdgDlg *>(d)) {
                if (details->TextEdit()->text() == QStringLiteral("Individual Events and Attributes"))
                    details->TextEdit()->setText(QStringLiteral("What happened"));
                else   // LDS Ordinances, which the person has none of
                    details->ShowEmptyButton()->setChecked(true);
                details->accept();
                return details->result();
            }
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(RfEditRow(format, format->StyleList(), 0));
        EXPECT_TRUE(RfEditRow(format, format->HeadingList(), RptHdg::IndEvn));
        EXPECT_TRUE(RfEditRow(format, format->HeadingList(), RptHdg::LdsOrd));
        TestModal().OnDialog({});
        format->EmptySectionText()->setText(QStringLiteral("(nothing recorded)"));
        format->HighlightRecLinks()->setChecked(true);
    });
    m_dialogs->Push(QStringLiteral("ok"));
    const bool ran = Run(CommandId::ReportOptions);
    TestModal().Prepare({});
    ASSERT_TRUE(ran);
    ASSERT_TRUE(sawFormat);
    ASSERT_FALSE(chosenFamily.isEmpty());
    const CRptSettings &taken = sub->Window()->Report()->options;
    EXPECT_EQ(taken.fonts[0].lfFaceName, chosenFamily);
    EXPECT_EQ(taken.hdgStyles[0].gapAbove, 30);

    const QString after = SaveRtf(QStringLiteral("after.rtf"));
    ASSERT_TRUE(after.startsWith(QStringLiteral("{\\rtf1")));
    // The font table names the chosen family; the record's heading (level 1)
    // is set in it at 17 points bold, 30 points below what comes before,
    // with a two-point rule under it and none above; before the change none
    // of that.
    const QString font = RfFontNumber(after, chosenFamily);
    ASSERT_FALSE(font.isEmpty()) << after.left(2000).toStdString();
    const QString heading = RfParagraph(after, QStringLiteral("\\pard\\plain\\s1"));
    ASSERT_FALSE(heading.isEmpty());
    EXPECT_TRUE(heading.contains(QStringLiteral("\\sb600"))) << heading.toStdString();
    EXPECT_TRUE(heading.contains(QStringLiteral("\\brdrb\\brdrs\\brdrw40"))) << heading.toStdString();
    EXPECT_FALSE(heading.contains(QStringLiteral("\\brdrt"))) << heading.toStdString();
    EXPECT_TRUE(heading.contains(QStringLiteral("\\f%1\\fs34\\b").arg(font))) << heading.toStdString();
    const QString oldHeading = RfParagraph(before, QStringLiteral("\\pard\\plain\\s1"));
    EXPECT_FALSE(oldHeading.contains(QStringLiteral("\\fs34"))) << oldHeading.toStdString();
    EXPECT_FALSE(oldHeading.contains(QStringLiteral("\\sb600"))) << oldHeading.toStdString();
    EXPECT_TRUE(oldHeading.contains(QStringLiteral("\\brdrt"))) << oldHeading.toStdString();
    EXPECT_FALSE(oldHeading.contains(QStringLiteral("\\brdrw40"))) << oldHeading.toStdString();
    // The events' heading text, the empty LDS section with its text.
    EXPECT_TRUE(after.contains(QStringLiteral("What happened")));
    EXPECT_FALSE(after.contains(QStringLiteral("Individual Events and Attributes")));
    EXPECT_TRUE(before.contains(QStringLiteral("Individual Events and Attributes")));
    EXPECT_TRUE(after.contains(QStringLiteral("LDS Ordinances")));
    EXPECT_TRUE(after.contains(QStringLiteral("(nothing recorded)")));
    EXPECT_FALSE(before.contains(QStringLiteral("(nothing recorded)")));
    // Mentioned records in the link colour (blue, the colour table's own entry).
    const QRegularExpression colours(QStringLiteral("\\{\\\\colortbl;(.*?)\\}"));
    const QRegularExpressionMatch table = colours.match(after);
    ASSERT_TRUE(table.hasMatch());
    const QStringList entries = table.captured(1).split(u';', Qt::SkipEmptyParts);
    const int blue = int(entries.indexOf(QStringLiteral("\\red0\\green0\\blue255"))) + 1;
    ASSERT_GT(blue, 0) << table.captured(0).toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("{\\cf%1 ").arg(blue))) << "no highlighted record link";

    // The PDF says the same.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = Home() + QStringLiteral("/out/after.pdf");
    m_dialogs->Push(pdf);
    ASSERT_TRUE(Run(CommandId::ReportSaveAsPdf));
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("What happened"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(nothing recorded)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Individual Events and Attributes")));
}

namespace {

// The longest horizontal run of pixels near `colour` in the image.
int RfLongestRun(const QImage &image, QColor colour)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool near = std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                              std::abs(c.blue() - colour.blue()) < 40;
            run = near ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

} // namespace

// "Colours..." of a Descendant Outline's Format page: the line colour chosen
// there draws the headings' rules on the report's pages (Report > Copy Page)
// and in the RTF.
TEST_F(ReportFormatJourney, LineColourDrawsTheHeadingRules)
{
    Start();
    ASSERT_TRUE(Run(kCmdGoToRoot));
    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::ReportsOutlineFirst + 1));   // Descendant Outline
    Settle();
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr) << sub->LastError().toStdString();
    ASSERT_EQ(sub->Window()->Report()->GetReportName(), QStringLiteral("Descendant Outline"));
    const QColor green(0, 160, 0);
    auto copyPage = [this] {
        QGuiApplication::clipboard()->clear();
        m_dialogs->Push(QStringLiteral("ok"));
        EXPECT_TRUE(Run(CommandId::ReportCopyPage));
        return QGuiApplication::clipboard()->image();
    };
    const QImage before = copyPage();
    ASSERT_FALSE(before.isNull());
    EXPECT_LT(RfLongestRun(before, green), 20);

    bool chose = false;
    TestModal().Prepare([&](QDialog *dialog) {
        auto *sheet = qobject_cast<CRptOptsDlg *>(dialog);
        if (!sheet)
            return;
        CRptPageFormat *format = RfFormat(*sheet);
        ASSERT_NE(format, nullptr);
        ASSERT_FALSE(format->ColoursButton()->isHidden());
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *chooser = qobject_cast<CColourChooserDlg *>(w);
                if (!chooser || !chooser->isVisible())
                    continue;
                if (auto *list = chooser->findChild<QListWidget *>()) {
                    ASSERT_EQ(list->item(2)->text(), QStringLiteral("Lines"));
                    list->setCurrentRow(2);
                }
                chooser->SetPickerColour(Rgb(0, 160, 0));
                for (QPushButton *b : chooser->findChildren<QPushButton *>())
                    if (b->text().contains(QStringLiteral("Select")))
                        b->click();
                chose = true;
                chooser->accept();
            }
        });
        format->ColoursButton()->click();
    });
    m_dialogs->Push(QStringLiteral("ok"));
    const bool ran = Run(CommandId::ReportOptions);
    TestModal().Prepare({});
    ASSERT_TRUE(ran);
    ASSERT_TRUE(chose);
    ASSERT_EQ(sub->Window()->Report()->options.colours[2].colour, Rgb(0, 160, 0));

    // A rule across the text width on the first page, in the chosen colour.
    const QImage after = copyPage();
    ASSERT_FALSE(after.isNull());
    EXPECT_GT(RfLongestRun(after, green), after.width() / 2);

    const QString rtf = SaveRtf(QStringLiteral("outline.rtf"));
    const QRegularExpressionMatch table = QRegularExpression(QStringLiteral("\\{\\\\colortbl;(.*?)\\}")).match(rtf);
    ASSERT_TRUE(table.hasMatch()) << rtf.left(2000).toStdString();
    const int index =
        int(table.captured(1).split(u';', Qt::SkipEmptyParts).indexOf(QStringLiteral("\\red0\\green160\\blue0"))) + 1;
    ASSERT_GT(index, 0) << table.captured(0).toStdString();
    const QString heading = RfParagraph(rtf, QStringLiteral("\\pard\\plain\\s1"));
    EXPECT_TRUE(heading.contains(QStringLiteral("\\brdrcf%1\\").arg(index))) << heading.toStdString();
}

// ---- books ----

namespace {

class BookFormatJourney : public BookJourney
{
};

}   // namespace

TEST_F(BookFormatJourney, BookAndItemFormatPagesReachTheWrittenBook)
{
    ASSERT_TRUE(StartApp());   // the sample project
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(QFontDatabase::families().isEmpty());

    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    QString chosenFamily;
    QList<int> settingsStyles;
    int settingsLevels = -1;
    bool settingsHeadings = true, itemFonts = true, itemNote = false, itemEdited = false;
    CBookDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Format Book"));
            name->accept();
        } else if (auto *title = qobject_cast<CBkItemTitleDlg *>(&dialog)) {
            title->Edit(0)->setText(QStringLiteral("The Ashworth Family"));
            title->accept();
        } else if (auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog)) {
            CRptPageFormat *format = RfFormat(*sheet);
            if (!format) {
                sheet->accept();
                return dialog.result();
            }
            if (qobject_cast<CRptPageItem *>(sheet->Page(0))) {
                // The report item's Format page: its section headings only.
                itemFonts = !format->FontList()->isHidden() || !format->StyleList()->isHidden();
                itemNote = !format->BookFontsNote()->isHidden();
                TestModal().OnDialog([](QDialog *d) {
                    auto *details = dynamic_cast<CRptHdgDlg *>(d);
                    if (!details)
                        return int(QDialog::Rejected);
                    details->TextEdit()->setText(QStringLiteral("What happened"));
                    details->accept();
                    return details->result();
                });
                itemEdited = RfEditRow(format, format->HeadingList(), RptHdg::IndEvn);
                TestModal().OnDialog({});
            } else {
                // Book Settings.
                settingsStyles = format->ShownStyles();
                settingsLevels = format->StyleList()->topLevelItemCount();
                settingsHeadings = !format->HeadingList()->isHidden();
                RfChooseFontSoon(30, &chosenFamily);
                EXPECT_TRUE(RfEditRow(format, format->FontList(), 10));   // Title
                TestModal().OnDialog([](QDialog *d) {
                    auto *style = dynamic_cast<CRptStyleDlg *>(d);
                    if (!style)
                        return int(QDialog::Rejected);
                    style->GapAbove()->setValue(36);
                    style->accept();
                    return style->result();
                });
                EXPECT_TRUE(RfEditRow(format, format->StyleList(), 0));
                TestModal().OnDialog({});
            }
            sheet->accept();
        } else if (auto *build = qobject_cast<CBookBuildDlg *>(&dialog)) {
            build->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    CEditBookDlg *editor = NewBookEditor(frame);
    ASSERT_NE(editor, nullptr);
    CQkBook *book = editor->Book();
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kIndividualSummary}) {
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Settle();
    }
    ASSERT_EQ(book->LiveItems().size(), 2);

    editor->Button(QStringLiteral("booksettings"))->click();
    Settle();
    EXPECT_EQ(settingsStyles, (QList<int>{0, 1, 4, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(settingsLevels, 3);
    EXPECT_FALSE(settingsHeadings);
    ASSERT_FALSE(chosenFamily.isEmpty());
    EXPECT_EQ(book->styleFonts[0].lfFaceName, chosenFamily);
    EXPECT_EQ(book->options.hdgStyles[0].gapAbove, 36);

    editor->SelectItem(1);   // the Individual Summary
    ASSERT_TRUE(editor->Button(QStringLiteral("itemsettings"))->isEnabled());
    editor->Button(QStringLiteral("itemsettings"))->click();
    Settle();
    EXPECT_FALSE(itemFonts);
    EXPECT_TRUE(itemNote);
    EXPECT_TRUE(itemEdited);

    editor->Button(QStringLiteral("viewbook"))->click();
    Settle();
    CBookWindow *window = FindBookWindow();
    ASSERT_NE(window, nullptr);
    const QString out = Home() + QStringLiteral("/out");
    QDir().mkpath(out);
    {
        CUtDialogScript files({out + QStringLiteral("/Format.rtf")});
        window->SaveAction(true)->trigger();
        Settle();
    }
    const QString rtf = QString::fromLatin1(AppTestReadFile(out + QStringLiteral("/Format.rtf")));
    ASSERT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1"))) << rtf.left(200).toStdString();
    // The title in the chosen family, 30 points bold.
    const QString font = RfFontNumber(rtf, chosenFamily);
    ASSERT_FALSE(font.isEmpty()) << rtf.left(2000).toStdString();
    EXPECT_TRUE(rtf.contains(QRegularExpression(
        QStringLiteral("\\\\plain\\\\f%1\\\\fs60\\\\b\\\\cf\\d+ The Ashworth Family").arg(font))))
        << rtf.toStdString();
    // The report's record heading 36 points below what is above it; the
    // events under the item's own heading text.
    const qsizetype heading = rtf.indexOf(QStringLiteral("\\pard\\plain\\s1"));
    ASSERT_GE(heading, 0);
    EXPECT_TRUE(rtf.mid(heading, 200).contains(QStringLiteral("\\sb720"))) << rtf.mid(heading, 200).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("What happened")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("Individual Events and Attributes")));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        const QString pdf = out + QStringLiteral("/Format.pdf");
        {
            CUtDialogScript files({pdf});
            window->SaveAction(false)->trigger();
            Settle();
        }
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("The Ashworth Family")));
        EXPECT_TRUE(text.contains(QStringLiteral("What happened"))) << text.toStdString();
    }
    window->close();
    editor->close();
    Settle();
}
