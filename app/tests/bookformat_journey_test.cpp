// The Format pages of a book reach the written book, driven through the main
// window on the sample project: Book Settings' Format page offers every
// report text style, the three heading levels and the book's own styles
// (no section headings); Edit... there sets the title's font through the
// font chooser and the first heading level's spacing through Heading Style.
// A report item's Format page offers only its section headings, under the
// note that the book sets the fonts; its events' heading text changes there.
// The book's RTF and PDF show all of it.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "books/ui/bookwindow.h"
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "recordlists/ui/recdlgbase.h"
#include "report/engine/newreport.h"
#include "report/ui/newbookdlg.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptoptspages.h"
#include "report/ui/rptpagedlgs.h"
#include "ui/commandids.h"
#include "ui/ttfontdialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>

namespace {

class BookFormatJourney : public AppTest
{
protected:
    CEditBookDlg *Editor() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<CEditBookDlg *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }
};

CRptPageFormat *BfFormat(CRptOptsDlg &sheet)
{
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (auto *format = qobject_cast<CRptPageFormat *>(sheet.Page(i)))
            return format;
    return nullptr;
}

// Selects the row of a Format page list whose data is `value` and presses Edit....
bool BfEditRow(CRptPageFormat *format, QTreeWidget *list, int value)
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

}   // namespace

TEST_F(BookFormatJourney, BookAndItemFormatPagesReachTheWrittenBook)
{
    ASSERT_TRUE(StartApp());   // the sample project
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());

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
            CRptPageFormat *format = BfFormat(*sheet);
            if (!format) {
                sheet->accept();
                return dialog.result();
            }
            if (qobject_cast<CRptPageItem *>(sheet->Page(0))) {
                // The report item's Format page: its section headings only.
                itemFonts = !format->FontList()->isHidden() || !format->StyleList()->isHidden();
                itemNote = !format->BookFontsNote()->isHidden();
                SetRecordDialogHook([](QDialog *d) {
                    auto *details = dynamic_cast<CRptHdgDlg *>(d);
                    if (!details)
                        return int(QDialog::Rejected);
                    details->TextEdit()->setText(QStringLiteral("What happened"));
                    details->accept();
                    return details->result();
                });
                itemEdited = BfEditRow(format, format->HeadingList(), RptHdg::IndEvn);
                SetRecordDialogHook({});
            } else {
                // Book Settings.
                settingsStyles = format->ShownStyles();
                settingsLevels = format->StyleList()->topLevelItemCount();
                settingsHeadings = !format->HeadingList()->isHidden();
                QTimer::singleShot(0, [&] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *chooser = qobject_cast<CTTFontDialog *>(w);
                        if (!chooser || !chooser->isVisible())
                            continue;
                        if (auto *fonts = chooser->findChild<QFontDialog *>()) {
                            QFont font(families.constFirst());
                            font.setPointSize(30);
                            font.setBold(true);
                            fonts->setCurrentFont(font);
                            chosenFamily = chooser->SelectedFont().family();
                        }
                        chooser->accept();
                    }
                });
                EXPECT_TRUE(BfEditRow(format, format->FontList(), 10));   // Title
                SetRecordDialogHook([](QDialog *d) {
                    auto *style = dynamic_cast<CRptStyleDlg *>(d);
                    if (!style)
                        return int(QDialog::Rejected);
                    style->GapAbove()->setValue(36);
                    style->accept();
                    return style->result();
                });
                EXPECT_TRUE(BfEditRow(format, format->StyleList(), 0));
                SetRecordDialogHook({});
            }
            sheet->accept();
        } else if (auto *build = qobject_cast<CBookBuildDlg *>(&dialog)) {
            build->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });

    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ViewBookWindow));
    auto *list = qobject_cast<CBookListDlg *>(m_app->GetToolWindow(ToolWindow::BookList));
    ASSERT_NE(list, nullptr);
    list->Button(QStringLiteral("new"))->click();
    Settle();
    CEditBookDlg *editor = Editor();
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
    const QRegularExpressionMatch font =
        QRegularExpression(QStringLiteral("\\{\\\\f(\\d+) \\\\f[a-z]+ %1;\\}").arg(QRegularExpression::escape(chosenFamily)))
            .match(rtf);
    ASSERT_TRUE(font.hasMatch()) << rtf.left(2000).toStdString();
    EXPECT_TRUE(rtf.contains(QRegularExpression(
        QStringLiteral("\\\\plain\\\\f%1\\\\fs60\\\\b\\\\cf\\d+ The Ashworth Family").arg(font.captured(1)))))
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
