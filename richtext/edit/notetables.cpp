// Tables in the rich edit control and the Note Window: the caret's cell, the
// Modify Table menu, inserting a table and the Modify Table commands.
//
// A table is edited in place on its QTextTable, each command one undo step.
// The cell edges the RTF writer uses (kRtfPropTableEdges) are kept in step
// with the column widths whenever columns change, so that a table that was
// only read is written back as it came.

#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richtabledlgs.h"
#include "richtext/edit/rtfstream.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <vector>

namespace {

// Width of a new table's cells, in twips.
constexpr int kNewCellTwips = 800;

QAction *AddTableItem(QMenu *menu, const QString &text, int command, bool enabled)
{
    QAction *a = menu->addAction(text);
    a->setData(command);
    a->setEnabled(enabled);
    return a;
}

// The table's column widths in twips: from its cell edges when they match
// its columns, otherwise from the width constraints (800 when unknown).
std::vector<int> ColumnTwips(const QTextTable *table)
{
    const QTextTableFormat f = table->format();
    std::vector<int> widths;
    const QVariantList edges = f.property(kRtfPropTableEdges).toList();
    if (edges.size() == table->columns()) {
        int previous = f.intProperty(kRtfPropTableLeft);
        for (const QVariant &v : edges) {
            widths.push_back(qMax(10, v.toInt() - previous));
            previous = v.toInt();
        }
        return widths;
    }
    const QList<QTextLength> lengths = f.columnWidthConstraints();
    for (int i = 0; i < table->columns(); ++i) {
        const bool fixed = i < lengths.size() && lengths[i].type() == QTextLength::FixedLength;
        widths.push_back(fixed ? qMax(10, int(lengths[i].rawValue() * kRtfTwipsPerPixel + 0.5)) : kNewCellTwips);
    }
    return widths;
}

// Gives the table these column widths (twips): width constraints and edges.
void SetColumnTwips(QTextTable *table, const std::vector<int> &widths)
{
    QTextTableFormat f = table->format();
    int edge = f.intProperty(kRtfPropTableLeft);
    QList<QTextLength> lengths;
    QVariantList edges;
    for (int w : widths) {
        edge += w;
        edges.append(edge);
        lengths.append(QTextLength(QTextLength::FixedLength, w / kRtfTwipsPerPixel));
    }
    f.setColumnWidthConstraints(lengths);
    f.setProperty(kRtfPropTableEdges, edges);
    table->setFormat(f);
}

// The format of a new table: thin grey cell borders, the cells' edges.
QTextTableFormat NewTableFormat(int columns)
{
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(QColor(0x80, 0x80, 0x80));
    f.setBorderCollapse(true);
    f.setCellSpacing(0);
    f.setCellPadding(108 / kRtfTwipsPerPixel);
    f.setMargin(0);
    f.setAlignment(Qt::AlignLeft);
    f.setProperty(kRtfPropTableLeft, 0);
    f.setProperty(kRtfPropTableAlign, 0);
    QList<QTextLength> lengths;
    QVariantList edges;
    for (int i = 1; i <= columns; ++i) {
        lengths.append(QTextLength(QTextLength::FixedLength, kNewCellTwips / kRtfTwipsPerPixel));
        edges.append(kNewCellTwips * i);
    }
    f.setColumnWidthConstraints(lengths);
    f.setProperty(kRtfPropTableEdges, edges);
    return f;
}

// A cursor over a cell's whole content.
QTextCursor CellContent(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c;
}

// Exchanges the contents of two cells (formats and links go along).
void SwapCells(QTextTable *table, int r1, int c1, int r2, int c2)
{
    const QTextDocumentFragment first = CellContent(table, r1, c1).selection();
    const QTextDocumentFragment second = CellContent(table, r2, c2).selection();
    QTextCursor c = CellContent(table, r1, c1);
    c.removeSelectedText();
    c.insertFragment(second);
    c = CellContent(table, r2, c2);
    c.removeSelectedText();
    c.insertFragment(first);
}

} // namespace

// ---- the control ----

bool CQkRichEditCtrl::GetTableCellPosition(int &row, int &column, int &rows, int &columns) const
{
    row = column = -1;
    rows = columns = 0;
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return false;
    QTextTable *table = c.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(c);
    if (!cell.isValid() || table->columns() < 1)
        return false;
    row = cell.row();
    column = cell.column();
    rows = table->rows();
    columns = table->columns();
    return true;
}

QMenu *CQkRichEditCtrl::CreateTableMenu(bool evenOutside, int &row, int &column, int &rows, int &columns,
                                        QWidget *parent)
{
    if (!evenOutside && !IsSelectionInTable())
        return nullptr;
    if (!GetTableCellPosition(row, column, rows, columns))
        return nullptr;
    auto *menu = new QMenu(parent ? parent : this);
    menu->setTitle(QStringLiteral("Modify Table"));
    AddTableItem(menu, QStringLiteral("Insert Rows Above..."), kTableRowsAbove, true);
    AddTableItem(menu, QStringLiteral("Insert Rows Below..."), kTableRowsBelow, true);
    AddTableItem(menu, QStringLiteral("Insert Columns to the Left..."), kTableColumnsLeft, true);
    AddTableItem(menu, QStringLiteral("Insert Columns to the Right..."), kTableColumnsRight, true);
    menu->addSeparator();
    AddTableItem(menu, QStringLiteral("Move Row Up"), kTableRowUp, row > 0);
    AddTableItem(menu, QStringLiteral("Move Row Down"), kTableRowDown, row < rows - 1);
    AddTableItem(menu, QStringLiteral("Move Column Left"), kTableColumnLeft, column > 0);
    AddTableItem(menu, QStringLiteral("Move Column Right"), kTableColumnRight, column < columns - 1);
    menu->addSeparator();
    AddTableItem(menu, QStringLiteral("Delete Row"), kTableDeleteRow, true);
    AddTableItem(menu, QStringLiteral("Delete Column"), kTableDeleteColumn, true);
    return menu;
}

bool CQkRichEditCtrl::PlaceCaretInTableCell(int row, int column)
{
    QTextTable *table = textCursor().currentTable();
    if (!table || row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return false;
    setTextCursor(table->cellAt(row, column).firstCursorPosition());
    return true;
}

// ---- the Note Window ----

bool CQkRichEditDlg::CanInsertTable() const
{
    // Neither end of the selection in a table: a table in a cell would not be
    // written, and a selection reaching into a table cannot be replaced.
    const QTextCursor c = m_rich->textCursor();
    QTextCursor start(m_rich->document()), end(m_rich->document());
    start.setPosition(c.selectionStart());
    end.setPosition(c.selectionEnd());
    return !start.currentTable() && !end.currentTable();
}

bool CQkRichEditDlg::InsertTable(int rows, int columns)
{
    if (m_rich->isReadOnly() || rows < 1 || columns < 1)
        return false;
    m_rich->ExtendSelectionOverLink();
    if (!CanInsertTable())
        return false;
    QTextCursor c = m_rich->textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    // A table starts at the left margin: an indented, bulleted or aligned
    // paragraph is ended first and the table's paragraph made plain.
    const QTextBlockFormat bf = c.blockFormat();
    const bool plain = !c.currentList() && bf.leftMargin() == 0 && bf.textIndent() == 0
                       && !(bf.alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
    if (!plain && !c.currentTable()) {
        c.insertBlock();
        if (QTextList *list = c.currentList())
            list->remove(c.block());
        QTextBlockFormat clean = c.blockFormat();
        clean.setLeftMargin(0);
        clean.setTextIndent(0);
        clean.setIndent(0);
        clean.setObjectIndex(-1);
        clean.setAlignment(Qt::AlignLeft);
        c.setBlockFormat(clean);
    }
    QTextTable *table = c.insertTable(rows, columns, NewTableFormat(columns));
    // Qt keeps an empty paragraph before a table at the start of the text or
    // right after another table; the written text has none there.
    const QTextBlock before = m_rich->document()->findBlock(table->firstPosition()).previous();
    if (before.isValid() && before.length() <= 1
        && (before.blockNumber() == 0 || QTextCursor(before.previous()).currentTable())) {
        QTextCursor b(before);
        QTextBlockFormat phantom = b.blockFormat();
        phantom.setProperty(kRtfPropPhantom, true);
        b.setBlockFormat(phantom);
    }
    // The cells' paragraphs are plain, whatever the paragraph around had.
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < columns; ++col) {
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            if (QTextList *list = cell.currentList())
                list->remove(cell.block());
            QTextBlockFormat clean;
            clean.setAlignment(Qt::AlignLeft);
            cell.setBlockFormat(clean);
        }
    }
    c.endEditBlock();
    m_rich->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    m_rich->setFocus(Qt::OtherFocusReason);
    UpdateFormatBar();
    return true;
}

bool CQkRichEditDlg::ModifyTable(int command, int row, int column)
{
    using Ctrl = CQkRichEditCtrl;
    if (command < Ctrl::kTableRowsAbove || command > Ctrl::kTableDeleteColumn
        || (command > Ctrl::kTableColumnRight && command < Ctrl::kTableDeleteRow))
        return false;
    if (m_rich->isReadOnly())
        return true;
    int count = 1;
    if (command <= Ctrl::kTableColumnsRight) {
        CRichNumRowColsDlg ask(this);
        ask.m_columnsMode = command == Ctrl::kTableColumnsLeft || command == Ctrl::kTableColumnsRight;
        if (ask.DoModal() != QDialog::Accepted || ask.m_count <= 0)
            return true;
        count = ask.m_count;
    }
    QTextCursor c = m_rich->textCursor();
    QTextTable *table = c.currentTable();
    if (c.hasSelection() || !table)
        return true;
    const int rows = table->rows();
    const int columns = table->columns();
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return true;
    std::vector<int> widths = ColumnTwips(table);
    bool changedColumns = false;
    c.beginEditBlock();
    switch (command) {
    case Ctrl::kTableRowsAbove:
        table->insertRows(row, count);
        row += count;
        break;
    case Ctrl::kTableRowsBelow:
        table->insertRows(row + 1, count);
        break;
    case Ctrl::kTableColumnsLeft:
    case Ctrl::kTableColumnsRight: {
        const int at = command == Ctrl::kTableColumnsLeft ? column : column + 1;
        const int width = widths[size_t(column)];
        table->insertColumns(at, count);
        widths.insert(widths.begin() + at, size_t(count), width);
        changedColumns = true;
        if (command == Ctrl::kTableColumnsLeft)
            column += count;
        break;
    }
    case Ctrl::kTableRowUp:
    case Ctrl::kTableRowDown: {
        const int other = command == Ctrl::kTableRowUp ? row - 1 : row + 1;
        if (other < 0 || other >= rows)
            break;
        for (int col = 0; col < columns; ++col)
            SwapCells(table, row, col, other, col);
        row = other;
        break;
    }
    case Ctrl::kTableColumnLeft:
    case Ctrl::kTableColumnRight: {
        const int other = command == Ctrl::kTableColumnLeft ? column - 1 : column + 1;
        if (other < 0 || other >= columns)
            break;
        for (int r = 0; r < rows; ++r)
            SwapCells(table, r, column, r, other);
        std::swap(widths[size_t(column)], widths[size_t(other)]);
        changedColumns = true;
        column = other;
        break;
    }
    case Ctrl::kTableDeleteRow:
        if (rows == 1) {
            table->removeRows(0, 1);
            table = nullptr;
            break;
        }
        table->removeRows(row, 1);
        if (row >= rows - 1)
            row = rows - 2;
        break;
    case Ctrl::kTableDeleteColumn:
        if (columns == 1) {
            table->removeColumns(0, 1);
            table = nullptr;
            break;
        }
        table->removeColumns(column, 1);
        widths.erase(widths.begin() + column);
        changedColumns = true;
        if (column >= columns - 1)
            column = columns - 2;
        break;
    default:
        break;
    }
    if (table && changedColumns)
        SetColumnTwips(table, widths);
    c.endEditBlock();
    if (table && row >= 0 && column >= 0 && row < table->rows() && column < table->columns())
        m_rich->setTextCursor(table->cellAt(row, column).firstCursorPosition());
    m_rich->setFocus(Qt::OtherFocusReason);
    UpdateFormatBar();
    return true;
}

void CQkRichEditDlg::OpenTablePopup()
{
    if (ClosePopups() || m_rich->isReadOnly() || !CanInsertTable()) {
        UpdateFormatBar();
        return;
    }
    QWidget *button = nullptr;
    for (int i = 0; i < m_bar->ButtonCount(); ++i) {
        if (QAction *a = m_bar->ButtonAt(i); a && a->data().toInt() == kBarAddTable)
            button = m_bar->widgetForAction(a);
    }
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint(0, 0));
    m_tablePopup = new CRichAddTableDlg(this, at);
    m_tablePopup->show();
    m_tablePopup->activateWindow();
    UpdateFormatBar();
}

void CQkRichEditDlg::OnTablePopupClosed(CRichAddTableDlg *popup)
{
    if (popup == m_tablePopup)
        m_tablePopup = nullptr;
    if (!m_closing)
        UpdateFormatBar();
}
