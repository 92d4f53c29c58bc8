// Modify Table in the Note Window on a 50 x 10 table with text in every cell:
// a row moved down and back, a column moved right and back, and a row
// inserted and deleted again (each command one undo step on the shown
// document). Target: a command under 50 ms. Runs under
// QT_QPA_PLATFORM=offscreen when no display is set.

#include "bench/widgetbenchmain.h"

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"

#include "prefs/prefvalues.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextTable>

#include <benchmark/benchmark.h>

namespace {

QString TableMarkup()
{
    QString widths;
    for (int c = 0; c < 10; ++c)
        widths += c ? QStringLiteral("|1200") : QStringLiteral("1200");
    QString text = QStringLiteral("Census households\n<table=\"%1\">\n").arg(widths);
    for (int r = 0; r < 50; ++r) {
        QStringList cells;
        for (int c = 0; c < 10; ++c)
            cells << QStringLiteral("<b>r%1</b> c%2 text").arg(r).arg(c);
        text += QStringLiteral("<row> ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" </row>\n");
    }
    return text + QStringLiteral("</table>\nAfter the table.\n");
}

struct Window
{
    Window()
    {
        Prefs::razFont.lfHeight = 200;
        // An unbound window shows its text read-only; here it is the
        // scratch document the commands work on.
        dlg.show();
        QApplication::processEvents();
        dlg.RichEdit()->setReadOnly(false);
        dlg.RichEdit()->InsertRichText(CRichText(TableMarkup(), true));
        QApplication::processEvents();
        dlg.RichEdit()->setReadOnly(false);
        for (QTextBlock b = dlg.RichEdit()->document()->begin(); b.isValid() && !table; b = b.next())
            table = QTextCursor(b).currentTable();
    }
    void Caret(int row, int column)
    {
        dlg.RichEdit()->setTextCursor(table->cellAt(row, column).firstCursorPosition());
    }
    CQkRichEditDlg dlg;
    QTextTable *table = nullptr;
};

void BM_ModifyTableMoves(benchmark::State &state)
{
    Window w;
    if (!w.table) {
        state.SkipWithError("no table");
        return;
    }
    w.Caret(25, 5);
    const QString before = w.table->cellAt(25, 5).firstCursorPosition().block().text();
    w.dlg.ModifyTable(CQkRichEditCtrl::kTableRowDown, 25, 5);
    if (w.table->cellAt(26, 5).firstCursorPosition().block().text() != before) {
        state.SkipWithError("the row did not move");
        return;
    }
    w.dlg.ModifyTable(CQkRichEditCtrl::kTableRowUp, 26, 5);
    for (auto _ : state) {
        w.dlg.ModifyTable(CQkRichEditCtrl::kTableRowDown, 25, 5);
        w.dlg.ModifyTable(CQkRichEditCtrl::kTableRowUp, 26, 5);
        w.dlg.ModifyTable(CQkRichEditCtrl::kTableColumnRight, 25, 5);
        w.dlg.ModifyTable(CQkRichEditCtrl::kTableColumnLeft, 25, 6);
        QApplication::processEvents();
    }
    state.counters["commands"] = benchmark::Counter(4.0 * double(state.iterations()));
}
BENCHMARK(BM_ModifyTableMoves)->Unit(benchmark::kMillisecond);

void BM_ModifyTableInsertDeleteRow(benchmark::State &state)
{
    Window w;
    if (!w.table) {
        state.SkipWithError("no table");
        return;
    }
    TestModal().OnDialog([](QDialog *d) {
        d->accept();   // one row
        return d->result();
    });
    w.Caret(25, 5);
    for (auto _ : state) {
        w.dlg.ModifyTable(CQkRichEditCtrl::kTableRowsBelow, 25, 5);
        w.Caret(26, 5);
        w.dlg.ModifyTable(CQkRichEditCtrl::kTableDeleteRow, 26, 5);
        QApplication::processEvents();
    }
    TestModal().OnDialog({});
}
BENCHMARK(BM_ModifyTableInsertDeleteRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv, WidgetBench::Screen::DisplayIfAny);
}
