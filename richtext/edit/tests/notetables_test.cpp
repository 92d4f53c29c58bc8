// Tables in the Note Window, on the small family's John Smith (I1) and his
// note written in place: a table from the Insert Table pop-up or its size
// dialog at the start, middle and end of a text; the Modify Table commands
// (rows and columns inserted, moved, deleted) with the caret following its
// cell; the stored text read back and written again unchanged; the two count
// dialogs' limits by control id; the menus greyed at a table's edges.

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richtabledlgs.h"
#include "richtext/richtext.h"

#include "core/startup.h"
#include "model/values/textnode.h"

#include "notewindowfixture.h"
#include "qstringprint.h"
#include "testing/modalscript.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

using Ctrl = CQkRichEditCtrl;

// The note's stored value (the markup as the field keeps it).
QString StoredNote()
{
    const auto *field = dynamic_cast<const CEditMultiNode *>(NoteOwner()->FindChild(kOwnerNote));
    return field ? field->GetValue() : QString();
}

class NoteTables : public NoteWindowFixture
{
protected:
    void SetUp() override
    {
        NoteWindowFixture::SetUp();
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    }

    CQkRichEditCtrl *Rich() { return dlg->RichEdit(); }
    void Caret(int at)
    {
        QTextCursor c = Rich()->textCursor();
        c.setPosition(at);
        Rich()->setTextCursor(c);
    }
    QString Markup()
    {
        CRichText value;
        EXPECT_TRUE(Rich()->GetRichTextValue(value, false));
        return value.text;
    }
    // Loads markup as the stored note and opens it in the window.
    void Load(const QString &markup)
    {
        DropOwnerNote();
        CUtMessageScript discard({kIdNo});   // edits of the case before
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        Rich()->setPlainText(QString());
        const CRichText value(markup, true);
        ASSERT_TRUE(Rich()->InsertRichText(value));
        ASSERT_TRUE(dlg->ApplyChanges());
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    }
    // Applies, reads the field again and writes it again: the stored text
    // must come back byte for byte.
    QString ApplyAndCheckStable()
    {
        EXPECT_TRUE(dlg->ApplyChanges());
        const QString stored = StoredNote();
        EXPECT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        EXPECT_EQ(Markup(), stored);
        return stored;
    }
    // Puts the caret into a cell of the document's first table.
    void CaretInCell(int row, int column)
    {
        QTextTable *table = FirstTable();
        ASSERT_NE(table, nullptr);
        Rich()->setTextCursor(table->cellAt(row, column).firstCursorPosition());
    }
    QTextTable *FirstTable()
    {
        for (QTextBlock b = Rich()->document()->begin(); b.isValid(); b = b.next())
            if (QTextTable *t = QTextCursor(b).currentTable())
                return t;
        return nullptr;
    }
    QString CellText(int row, int column)
    {
        QTextTable *t = FirstTable();
        QTextCursor c = t->cellAt(row, column).firstCursorPosition();
        c.setPosition(t->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return c.selectedText();
    }
    // The table's cell texts, rows joined by "/", cells by "|".
    QString Grid()
    {
        QTextTable *t = FirstTable();
        if (!t)
            return QStringLiteral("(none)");
        QStringList rows;
        for (int r = 0; r < t->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columns(); ++c)
                cells << CellText(r, c).trimmed();
            rows << cells.join(u'|');
        }
        return rows.join(u'/');
    }
    // The next dialog of the control is answered with this count.
    void AnswerCount(int count)
    {
        TestModal().OnDialog([count](QDialog *d) {
            auto *ask = qobject_cast<CRichNumRowColsDlg *>(d);
            if (!ask)
                return int(QDialog::Rejected);
            d->findChild<QLineEdit *>(QString::number(CRichNumRowColsDlg::kIdCount))->setText(QString::number(count));
            d->accept();
            return d->result();
        });
    }
};

const QString kTwoByTwo = QStringLiteral("Census\n<table=\"1440|2880\">\n<row> a | b </row>\n<row> c | d </row>\n"
                                         "</table>\nAfter\n");

TEST_F(NoteTables, InsertedTableIsStoredAndReadBackUnchanged)
{
    struct Case
    {
        const char *name;
        int caret;   // in "Parish register"; -1 the end
    };
    const Case cases[] = {{"start", 0}, {"middle", 7}, {"end", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DropOwnerNote();
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        Type(QStringLiteral("Parish register"));
        Caret(c.caret < 0 ? Rich()->document()->characterCount() - 1 : c.caret);
        const QString before = Markup();
        ASSERT_TRUE(dlg->InsertTable(2, 3));
        // Insert is one undo step.
        const QString inserted = Markup();
        Rich()->undo();
        EXPECT_EQ(Markup(), before);
        Rich()->redo();
        EXPECT_EQ(Markup(), inserted);
        Rich()->setTextCursor(FirstTable()->cellAt(0, 0).firstCursorPosition());
        QTextTable *table = FirstTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rows(), 2);
        EXPECT_EQ(table->columns(), 3);
        // The caret waits in the first cell; typing goes there.
        EXPECT_EQ(Rich()->textCursor().currentTable(), table);
        Type(QStringLiteral("Name"));
        EXPECT_EQ(CellText(0, 0), QStringLiteral("Name"));
        const QString stored = ApplyAndCheckStable();
        EXPECT_TRUE(stored.contains(QStringLiteral("<table=\"800|800|800\">"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("Parish"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("register"))) << stored.toStdString();
        // A table at the start has no empty paragraph before it.
        if (c.caret == 0)
            EXPECT_TRUE(stored.startsWith(QStringLiteral("<table="))) << stored.toStdString();
    }
}

TEST_F(NoteTables, TableInABulletedParagraphStartsPlain)
{
    Load(QStringLiteral("<bullet>* First item\n"));
    Caret(Rich()->document()->characterCount() - 1);
    ASSERT_TRUE(dlg->InsertTable(1, 2));
    CaretInCell(0, 1);
    Type(QStringLiteral("x"));
    const QString stored = ApplyAndCheckStable();
    // The bullet stays on its paragraph; no cell carries one.
    EXPECT_TRUE(stored.contains(QStringLiteral("First item"))) << stored.toStdString();
    const int table = stored.indexOf(QStringLiteral("<table="));
    ASSERT_GE(table, 0) << stored.toStdString();
    EXPECT_FALSE(stored.mid(table).contains(QStringLiteral("<bullet>"))) << stored.toStdString();
    EXPECT_FALSE(stored.mid(table).contains(QStringLiteral("* "))) << stored.toStdString();
}

TEST_F(NoteTables, NoTableInsideATable)
{
    // A table in a cell would be dropped when the text is written: the
    // command is refused there and its button greyed with a reason.
    Load(kTwoByTwo);
    const QString stored = StoredNote();
    CaretInCell(1, 1);
    bool enabled = true, checked = false;
    dlg->OnUpdateCmdUI(CQkRichEditDlg::kBarAddTable, &enabled, &checked);
    EXPECT_FALSE(enabled);
    QAction *button = dlg->FormatBar()->findChild<QAction *>(QString::number(CQkRichEditDlg::kBarAddTable));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("not here"))) << button->toolTip().toStdString();
    EXPECT_FALSE(dlg->InsertTable(2, 2));
    dlg->OnCmdMsg(CQkRichEditDlg::kBarAddTable);
    EXPECT_EQ(dlg->TablePopup(), nullptr);
    EXPECT_EQ(Markup(), stored);
    // Outside the table it is offered again.
    Caret(0);
    dlg->OnUpdateCmdUI(CQkRichEditDlg::kBarAddTable, &enabled, &checked);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Add Table"));
}

TEST_F(NoteTables, ReadTableIsWrittenBackByteForByte)
{
    const QString texts[] = {
        kTwoByTwo,
        QStringLiteral("<table=\"1440|1440\">\n<row> <b>bold</b> | <i>it</i> </row>\n</table>\n"),
        QStringLiteral("<align=\"c\"><table=\"1440\">\n<row> centred </row>\n</table>\n"),
    };
    for (const QString &markup : texts) {
        SCOPED_TRACE(markup.toStdString());
        Load(markup);
        const QString stored = StoredNote();
        ASSERT_TRUE(stored.contains(QStringLiteral("<table="))) << stored.toStdString();
        EXPECT_EQ(Markup(), stored);
        // A command that changes nothing (a move at the edge) leaves it so.
        CaretInCell(0, 0);
        EXPECT_TRUE(dlg->ModifyTable(Ctrl::kTableRowUp, 0, 0));
        EXPECT_EQ(Markup(), stored);
    }
}

TEST_F(NoteTables, ModifyCommandsChangeTheTableAndMoveTheCaret)
{
    struct Case
    {
        const char *name;
        int command;
        int count;   // for the insert commands
        int row, column;
        const char *grid;
        int caretRow, caretColumn;
        const char *widths;   // in the stored table command
    };
    const Case cases[] = {
        {"rows above", Ctrl::kTableRowsAbove, 2, 1, 0, "a|b/|/|/c|d", 3, 0, "1440|2880"},
        {"rows below", Ctrl::kTableRowsBelow, 1, 0, 1, "a|b/|/c|d", 0, 1, "1440|2880"},
        {"columns left", Ctrl::kTableColumnsLeft, 1, 0, 1, "a||b/c||d", 0, 2, "1440|2880|2880"},
        {"columns right", Ctrl::kTableColumnsRight, 2, 1, 0, "a|||b/c|||d", 1, 0, "1440|1440|1440|2880"},
        {"row up", Ctrl::kTableRowUp, 0, 1, 1, "c|d/a|b", 0, 1, "1440|2880"},
        {"row down", Ctrl::kTableRowDown, 0, 0, 0, "c|d/a|b", 1, 0, "1440|2880"},
        {"column left", Ctrl::kTableColumnLeft, 0, 0, 1, "b|a/d|c", 0, 0, "2880|1440"},
        {"column right", Ctrl::kTableColumnRight, 0, 1, 0, "b|a/d|c", 1, 1, "2880|1440"},
        {"row down at the edge", Ctrl::kTableRowDown, 0, 1, 0, "a|b/c|d", 1, 0, "1440|2880"},
        {"delete last row", Ctrl::kTableDeleteRow, 0, 1, 1, "a|b", 0, 1, "1440|2880"},
        {"delete first column", Ctrl::kTableDeleteColumn, 0, 0, 0, "b/d", 0, 0, "2880"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(kTwoByTwo);
        CaretInCell(c.row, c.column);
        if (c.count)
            AnswerCount(c.count);
        EXPECT_TRUE(dlg->ModifyTable(c.command, c.row, c.column));
        EXPECT_EQ(Grid(), QString::fromLatin1(c.grid));
        int row = 0, column = 0, rows = 0, columns = 0;
        ASSERT_TRUE(Rich()->GetTableCellPosition(row, column, rows, columns));
        EXPECT_EQ(row, c.caretRow);
        EXPECT_EQ(column, c.caretColumn);
        // One undo step takes the command back, redo brings it again.
        const QString changed = Markup();
        Rich()->undo();
        EXPECT_EQ(Grid(), QStringLiteral("a|b/c|d"));
        Rich()->redo();
        EXPECT_EQ(Markup(), changed);
        // The text around stays, the table is written with its new widths and
        // comes back the same.
        const QString stored = ApplyAndCheckStable();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("Census\n"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("After"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("<table=\"%1\">").arg(QLatin1String(c.widths)))) << stored.toStdString();
        TestModal().OnDialog({});
    }
}

TEST_F(NoteTables, CancelledCountOrOtherCommandsChangeNothing)
{
    Load(kTwoByTwo);
    const QString stored = StoredNote();
    CaretInCell(0, 0);
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_TRUE(dlg->ModifyTable(Ctrl::kTableRowsAbove, 0, 0));
    EXPECT_EQ(Markup(), stored);
    EXPECT_FALSE(dlg->ModifyTable(1109, 0, 0));
    EXPECT_FALSE(dlg->ModifyTable(Ctrl::kCmdCut, 0, 0));
    // Deleting the only row of a one-row table takes the table away.
    Load(QStringLiteral("Before\n<table=\"1440\">\n<row> only </row>\n</table>\nAfter\n"));
    CaretInCell(0, 0);
    EXPECT_TRUE(dlg->ModifyTable(Ctrl::kTableDeleteRow, 0, 0));
    EXPECT_EQ(FirstTable(), nullptr);
    EXPECT_FALSE(Markup().contains(QStringLiteral("<table"))) << Markup().toStdString();
}

TEST_F(NoteTables, CellPositionAndMenuGreyedAtTheEdges)
{
    struct Case
    {
        const char *name;
        const char *markup;
        int row, column;
        std::vector<int> greyed;
    };
    const Case cases[] = {
        {"one row, second of three", "<table=\"800|800|800\">\n<row> a | b | c </row>\n</table>\n", 0, 1,
         {Ctrl::kTableRowUp, Ctrl::kTableRowDown}},
        {"2x2 lower right", "<table=\"800|800\">\n<row> a | b </row>\n<row> c | d </row>\n</table>\n", 1, 1,
         {Ctrl::kTableRowDown, Ctrl::kTableColumnRight}},
        {"2x2 upper left", "<table=\"800|800\">\n<row> a | b </row>\n<row> c | d </row>\n</table>\n", 0, 0,
         {Ctrl::kTableRowUp, Ctrl::kTableColumnLeft}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(QString::fromLatin1(c.markup));
        CaretInCell(c.row, c.column);
        int row = 0, column = 0, rows = 0, columns = 0;
        std::unique_ptr<QMenu> menu(Rich()->CreateTableMenu(false, row, column, rows, columns));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(rows, FirstTable()->rows());
        EXPECT_EQ(columns, FirstTable()->columns());
        int items = 0;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            ++items;
            const int command = a->data().toInt();
            const bool greyed = std::find(c.greyed.begin(), c.greyed.end(), command) != c.greyed.end();
            EXPECT_EQ(a->isEnabled(), !greyed) << a->text().toStdString();
        }
        EXPECT_EQ(items, 10);
    }
    // Outside a table, or with a selection in one, there is no cell.
    Caret(0);
    int row = 0, column = 0, rows = 0, columns = 0;
    EXPECT_EQ(Rich()->CreateTableMenu(false, row, column, rows, columns), nullptr);
    EXPECT_FALSE(Rich()->GetTableCellPosition(row, column, rows, columns));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(columns, 0);
}

TEST_F(NoteTables, OptionsAndContextMenusReachModifyTable)
{
    Load(kTwoByTwo);
    auto findMenu = [](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->menu() && a->text() == QStringLiteral("Modify Table"))
                return a;
        return nullptr;
    };
    // Outside the table: shown greyed with a reason.
    Caret(0);
    {
        std::unique_ptr<QMenu> options(dlg->CreateOptionsMenu());
        QAction *table = findMenu(options.get());
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->isEnabled());
        EXPECT_FALSE(table->toolTip().isEmpty());
    }
    {
        std::unique_ptr<QMenu> context(Rich()->CreateContextMenu(nullptr));
        QAction *table = findMenu(context.get());
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->isEnabled());
    }
    // In a cell: the Options menu's command and the context menu's run.
    CaretInCell(0, 0);
    {
        std::unique_ptr<QMenu> options(dlg->CreateOptionsMenu());
        QAction *table = findMenu(options.get());
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->isEnabled());
    }
    dlg->RunOptionsCommand(Ctrl::kTableColumnRight);
    EXPECT_EQ(Grid(), QStringLiteral("b|a/d|c"));
    {
        std::unique_ptr<QMenu> context(Rich()->CreateContextMenu(nullptr));
        ASSERT_NE(findMenu(context.get()), nullptr);
    }
    Rich()->RunContextCommand(Ctrl::kTableDeleteRow);
    EXPECT_EQ(Grid(), QStringLiteral("d|c"));
}

// ---- the size questions ----

TEST_F(NoteTables, CountDialogLimitsByControlId)
{
    struct Case
    {
        bool columns;
        const char *typed;
        bool accepted;
    };
    const Case cases[] = {
        {true, "20", true}, {true, "21", false}, {true, "0", false},   {true, "x", false},
        {false, "1000", true}, {false, "1001", false}, {false, "-3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        CRichNumRowColsDlg ask(dlg);
        ask.m_columnsMode = c.columns;
        ask.Initialise();
        EXPECT_EQ(ask.windowTitle(), c.columns ? QStringLiteral("Insert Columns") : QStringLiteral("Insert Rows"));
        auto *label = ask.findChild<QLabel *>(QString::number(CRichNumRowColsDlg::kIdLabel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().remove(u'&'), c.columns ? QStringLiteral("Number of columns:")
                                                         : QStringLiteral("Number of rows:"));
        auto *edit = ask.findChild<QLineEdit *>(QString::number(CRichNumRowColsDlg::kIdCount));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        edit->setText(QString::fromLatin1(c.typed));
        CUtMessageScript messages;
        ask.findChild<QPushButton *>(QStringLiteral("1"))->click();
        EXPECT_EQ(ask.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_EQ(ask.m_count, QString::fromLatin1(c.typed).toInt());
        } else {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Texts()[0],
                      c.columns ? QStringLiteral("The number of columns must be between 1 and 20.")
                                : QStringLiteral("The number of rows must be between 1 and 1000"));
        }
    }
}

TEST_F(NoteTables, SizeDialogLimitsByControlId)
{
    struct Case
    {
        const char *columns, *rows;
        bool accepted;
    };
    const Case cases[] = {{"63", "1000", true}, {"64", "1", false}, {"1", "1001", false}, {"0", "5", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        CRichAddTableSizeDlg size(dlg);
        size.findChild<QLineEdit *>(QString::number(CRichAddTableSizeDlg::kIdColumns))->setText(QLatin1String(c.columns));
        size.findChild<QLineEdit *>(QString::number(CRichAddTableSizeDlg::kIdRows))->setText(QLatin1String(c.rows));
        CUtMessageScript messages;
        size.findChild<QPushButton *>(QStringLiteral("1"))->click();
        EXPECT_EQ(size.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(size.m_columns, 63);
            EXPECT_EQ(size.m_rows, 1000);
        } else {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Texts()[0], QStringLiteral("The number of columns must be between 1 and 63.  "
                                                          "The number of rows must be between 1 and 1000"));
        }
    }
}

TEST_F(NoteTables, PopupGridPicksAndInserts)
{
    Type(QStringLiteral("Parish"));
    bool enabled = false, checked = false;
    dlg->OnUpdateCmdUI(CQkRichEditDlg::kBarAddTable, &enabled, &checked);
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(dlg->OnCmdMsg(CQkRichEditDlg::kBarAddTable));
    QPointer<CRichAddTableDlg> popup = dlg->TablePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title(), QStringLiteral("Insert Table"));
    const int step = popup->CellWidth() + popup->Margin();
    const int top = popup->findChild<QLabel *>()->geometry().bottom() + 1;
    ASSERT_GT(popup->CellWidth(), 0);
    // Left of the margin: nothing picked.
    popup->PickAt(QPoint(popup->Margin() - 1, top + popup->Margin() + 1));
    EXPECT_EQ(popup->Title(), QStringLiteral("Insert Table"));
    EXPECT_FALSE(popup->InsertPicked());
    // Over the third column's cell of the second row: three columns, two rows.
    const int vstep = popup->CellHeight() + popup->Margin();
    popup->PickAt(QPoint(popup->Margin() + 2 * step + 1, top + popup->Margin() + vstep + 1));
    EXPECT_EQ(popup->Title(), QStringLiteral("3x2 Table"));
    EXPECT_EQ(popup->PickedColumns(), 3);
    EXPECT_EQ(popup->PickedRows(), 2);
    EXPECT_TRUE(popup->InsertPicked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
    EXPECT_EQ(dlg->TablePopup(), nullptr);
    ASSERT_NE(FirstTable(), nullptr);
    EXPECT_EQ(FirstTable()->rows(), 2);
    EXPECT_EQ(FirstTable()->columns(), 3);
    // A second click on the button closes an open pop-up.
    Caret(0);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarAddTable);
    ASSERT_NE(dlg->TablePopup(), nullptr);
    dlg->OnCmdMsg(CQkRichEditDlg::kBarAddTable);
    EXPECT_EQ(dlg->TablePopup(), nullptr);
    // "More sizes..." asks the size dialog.
    dlg->OnCmdMsg(CQkRichEditDlg::kBarAddTable);
    TestModal().OnDialog([](QDialog *d) {
        d->findChild<QLineEdit *>(QString::number(CRichAddTableSizeDlg::kIdColumns))->setText(QStringLiteral("12"));
        d->findChild<QLineEdit *>(QString::number(CRichAddTableSizeDlg::kIdRows))->setText(QStringLiteral("9"));
        d->accept();
        return d->result();
    });
    Caret(0);
    dlg->TablePopup()->OnMoreSizes();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->TablePopup(), nullptr);
    ASSERT_NE(FirstTable(), nullptr);
    EXPECT_EQ(FirstTable()->columns(), 12);
    EXPECT_EQ(FirstTable()->rows(), 9);
}

} // namespace
