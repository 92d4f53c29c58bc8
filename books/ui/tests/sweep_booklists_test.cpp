// The Books & Booklets window comes back where it was last left while the
// program runs; the Edit Book window offers the available items in the order
// and with the names the user knows them by, and takes settings for several
// report items of one kind at once.

#include "books/bookmodel.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/chartlistdlg.h"
#include "testing/booksink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BookListsSweepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
    }
    void TearDown() override
    {
        m_messages.reset();
        TestBooks().SetBooksFolderFunction({});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CUtMessageScript> m_messages;
};

}   // namespace

TEST_F(BookListsSweepTest, BooksWindowReopensWhereItWasLeft)
{
    const QRect placed(140, 120, 610, 430);
    {
        CBookListDlg list;
        list.show();
        QApplication::processEvents();
        list.setGeometry(placed);
        QApplication::processEvents();
        list.close();
    }
    CBookListDlg again;
    EXPECT_EQ(again.geometry(), placed);
    // A window that was never moved keeps no place for the next one.
    CBookListDlg::BookListRect() = QRect();
    CBookListDlg fresh;
    EXPECT_NE(fresh.geometry(), placed);
}

TEST_F(BookListsSweepTest, AvailableItemsInTheirOrderAndNames)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Rows"));
    ASSERT_NE(book, nullptr);
    CEditBookDlg editor(book);   // takes the use
    QListWidget *available = editor.Available();
    ASSERT_EQ(available->count(), int(CEditBookDlg::kRowCount));
    const struct
    {
        int row;
        const char *text;
    } rows[] = {
        {CEditBookDlg::kTitle, "Title Page"},
        {CEditBookDlg::kContents, "Table of Contents"},
        {CEditBookDlg::kFreeText, "Free Text"},
        {CEditBookDlg::kIndividualSummary, "Individual Summary Report"},
        {CEditBookDlg::kFamilyGroupSheet, "Family Group Sheet"},
        {CEditBookDlg::kMediaReport, "Media Report"},
        {CEditBookDlg::kAncestorsByGeneration, "Ancestors by Generation Narrative"},
        {CEditBookDlg::kDescendantsByGeneration, "Descendants by Generation Narrative"},
        {CEditBookDlg::kIndividualNarrative, "Individual Narrative"},
        {CEditBookDlg::kOtherReport, "Other Report..."},
        {CEditBookDlg::kAncestorDiagram, "Ancestor Diagram"},
        {CEditBookDlg::kDescendantDiagram, "Descendant Diagram"},
        {CEditBookDlg::kBothDiagram, "Ancestor & Descendant Diagram"},
        {CEditBookDlg::kAllRelativesDiagram, "All Relatives Diagram"},
        {CEditBookDlg::kFanChart, "Fan Chart"},
        {CEditBookDlg::kOtherDiagram, "Other Diagram Type..."},
        {CEditBookDlg::kSavedChart, "Saved Chart..."},
        {CEditBookDlg::kBlankPages, "Blank Pages (placeholder)"},
        {CEditBookDlg::kBibliography, "Bibliography"},
        {CEditBookDlg::kIndex, "Index"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(available->item(r.row)->text(), QString::fromLatin1(r.text)) << r.row;
}

// Settings for several selected items: reports of one definition all take
// the options chosen for the first; any other mix is refused with the
// message and no sheet.
TEST_F(BookListsSweepTest, SettingsForSeveralReportsOfOneKind)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Several"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *first = book->NewItem(BookItemKind::Report);
    CQkBookItem *second = book->NewItem(BookItemKind::Report);
    CQkBookItem *text = book->NewItem(BookItemKind::FreeText);
    for (CQkBookItem *item : {first, second}) {
        item->reportName = QStringLiteral("Individual Summary");
        item->fileName = QStringLiteral("R%1-Individual Summary.qkb").arg(item == first ? 1 : 2, 2, 10, QChar(u'0'));
    }
    {
        QFile other(book->Folder() + u'/' + second->fileName);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("[Report]\nTemplate=Something else\n");
    }
    QStringList texts;
    m_messages->SetResponder([&](const QString &message, const QString &, int) {
        texts.append(message);
        return int(kIdOk);
    });
    int sheets = 0;
    CBookDialogDriver driver([&](QDialog &dialog) {
        ++sheets;
        dialog.accept();
        return dialog.result();
    });
    CEditBookDlg editor(book);   // takes the use
    QTreeWidget *rows = editor.Items();
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    // The rows of items, found by what each shows.
    auto select = [&](std::initializer_list<CQkBookItem *> which) {
        rows->clearSelection();
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            const auto *shown = reinterpret_cast<CQkBookItem *>(rows->topLevelItem(i)->data(0, Qt::UserRole).value<quintptr>());
            for (CQkBookItem *item : which)
                if (item == shown)
                    rows->topLevelItem(i)->setSelected(true);
        }
    };

    // A report and a free text: refused, no sheet.
    select({first, text});
    EXPECT_FALSE(editor.ItemSettings());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("You can change settings for multiple items at the same "
                                                        "time, but only if they are all of the same type")));
    EXPECT_EQ(sheets, 0);

    // Two reports of one definition: one sheet; both hold its options.
    select({first, second});
    EXPECT_TRUE(editor.Button(QStringLiteral("itemsettings"))->isEnabled());
    ASSERT_TRUE(editor.ItemSettings());
    EXPECT_EQ(sheets, 1);
    QFile a(book->Folder() + u'/' + first->fileName);
    QFile b(book->Folder() + u'/' + second->fileName);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray chosen = a.readAll();
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(b.readAll(), chosen);
    EXPECT_EQ(texts.size(), 1);
}

// "Saved Chart..." offers the saved charts in select mode (OK and Cancel, no
// deleting there); Cancel adds nothing.
TEST_F(BookListsSweepTest, SavedChartIsChosenInSelectMode)
{
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Chosen"));
    ASSERT_NE(book, nullptr);
    QStringList shown;
    bool selectMode = false;
    CBookDialogDriver driver([&](QDialog &dialog) {
        shown << dialog.windowTitle();
        if (auto *list = qobject_cast<CRtChartListDlg *>(&dialog))
            selectMode = list->SelectMode();
        dialog.reject();
        return dialog.result();
    });
    CEditBookDlg editor(book);   // takes the use
    EXPECT_FALSE(editor.AddRow(CEditBookDlg::kSavedChart));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Select Chart")});
    EXPECT_TRUE(selectMode);
    EXPECT_EQ(editor.Items()->topLevelItemCount(), 0);
}
