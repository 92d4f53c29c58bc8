// Words in the cells of a note's table: a new table's cells are 800 twips
// wide, narrower than many words in the editor's face or in a large font;
// each word must stay whole on one line (the column grows to it), while the
// stored cell widths stay as they were made and ordinary text still wraps.

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"

#include "core/startup.h"

#include "notewindowfixture.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

class TableWords : public NoteWindowFixture
{
protected:
    CQkRichEditCtrl *Rich() { return dlg->RichEdit(); }
    QTextTable *FirstTable()
    {
        for (QTextBlock b = Rich()->document()->begin(); b.isValid(); b = b.next())
            if (QTextTable *t = QTextCursor(b).currentTable())
                return t;
        return nullptr;
    }
    void LayOut()
    {
        QCoreApplication::processEvents();
        Rich()->document()->documentLayout()->documentSize();
    }
    // The lines of a cell's text as laid out.
    int CellLines(QTextTable *table, int row, int column)
    {
        const QTextTableCell cell = table->cellAt(row, column);
        int lines = 0;
        for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
            if (b.position() > cell.lastCursorPosition().position())
                break;
            lines += b.layout() ? b.layout()->lineCount() : 0;
        }
        return lines;
    }
};

TEST_F(TableWords, WordsInNarrowCellsAreNotBroken)
{
    struct Case
    {
        const char *name;
        int fontTwips;       // the editor font's height
        bool fromMarkup;     // a stored table read back, or one made with Insert Table
    };
    const Case cases[] = {{"inserted, 10 pt", 200, false},
                          {"inserted, 15 pt (a large desktop scale)", 300, false},
                          {"read back, 15 pt", 300, true}};
    const QString words[3] = {QStringLiteral("Name"), QStringLiteral("Halifax"), QStringLiteral("Churchwardens")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CUtMessageScript discard({kIdNo});   // the table of the case before
        DropOwnerNote();
        Prefs::razFont.lfHeight = c.fontTwips;
        Rich()->ReloadWithCurrentFont();
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        if (c.fromMarkup) {
            const CRichText value(QStringLiteral("<table=\"800|800|800\">\n<row> Name | Halifax | Churchwardens </row>\n"
                                                 "</table>\n"),
                                  true);
            ASSERT_TRUE(Rich()->InsertRichText(value));
        } else {
            ASSERT_TRUE(dlg->InsertTable(1, 3));
            QTextTable *made = FirstTable();
            ASSERT_NE(made, nullptr);
            for (int k = 0; k < 3; ++k) {
                QTextCursor at = made->cellAt(0, k).firstCursorPosition();
                at.insertText(words[k]);
            }
        }
        LayOut();
        QTextTable *table = FirstTable();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->columns(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(CellLines(table, 0, k), 1) << words[k].toStdString();
        // The cells keep the widths they were made with.
        CRichText stored;
        ASSERT_TRUE(Rich()->GetRichTextValue(stored, false));
        EXPECT_TRUE(stored.text.contains(QStringLiteral("<table=\"800|800|800\">"))) << stored.text.toStdString();
    }
}

// Lines still wrap between words in the text around a table.
TEST_F(TableWords, OrdinaryTextStillWraps)
{
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    dlg->resize(400, 300);
    Rich()->setPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism of the "
                                        "eldest son, then the churchwardens' accounts for the same years."));
    LayOut();
    const QTextBlock first = Rich()->document()->begin();
    ASSERT_NE(first.layout(), nullptr);
    EXPECT_GT(first.layout()->lineCount(), 1);
    // No line runs past the text's width.
    for (int i = 0; i < first.layout()->lineCount(); ++i)
        EXPECT_LE(first.layout()->lineAt(i).naturalTextWidth(), Rich()->document()->textWidth() + 0.5);
}

} // namespace
