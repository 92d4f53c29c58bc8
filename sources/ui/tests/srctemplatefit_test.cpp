// The source template browser in its wide form ("More >>"), as wide as a
// 1600-pixel screen at 150% allows: the template names are whole and the
// collection, category and subcategory columns give way first, never below
// their headings; with room for everything every column is whole.

#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"
#include "sources/ui/srctemplatedlg.h"

#include "model/datamodel.h"
#include "sources/srctemplates.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"
#include "ui/colbox.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SourceTemplateFit : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_custom.isValid());
        SetSrcTemplateFolders(QStringLiteral(LINDOREL_STANDARD_SOURCETEMPLATES), m_custom.path());
        CSrcTempCollDlg::ResetLastCollection();
        ClearAllData();
        LindorelTest::ReadTestGedcom(QByteArray("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n"),
                                     QStringLiteral("t.ged"));
    }
    void TearDown() override { ClearAllData(); }
    QTemporaryDir m_custom;
};

CColBox *TemplateList(QWidget *dialog)
{
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (auto *box = dynamic_cast<CColBox *>(w))
            if (box->Header()->GetColumn(0) && box->Header()->GetColumn(0)->text == QLatin1String("Collection"))
                return box;
    return nullptr;
}

// The widest text of a column over every row, and that text.
std::pair<int, QString> Widest(const CSrcTempCollDlg &dlg, int column, const QFontMetrics &fm)
{
    std::pair<int, QString> widest{0, QString()};
    for (int row = 0; row < dlg.RowCount(); ++row) {
        const QString text = dlg.CellText(row, column);
        if (fm.horizontalAdvance(text) > widest.first)
            widest = {fm.horizontalAdvance(text), text};
    }
    return widest;
}

TEST_F(SourceTemplateFit, WideForm_TemplateNamesWholeBeforeOtherColumns)
{
    const char *const headings[3] = {"Collection", "Category", "Subcategory"};
    // 960 is 90% of a 1600-pixel screen at 150%; 1500 has room for all.
    for (const int width : {960, 1500}) {
        SCOPED_TRACE(width);
        CSrcTempCollDlg dlg(nullptr, 1);
        dlg.show();
        dlg.resize(width, dlg.height());
        QApplication::processEvents();
        CColBox *list = TemplateList(&dlg);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(dlg.RowCount(), 40);
        const QFontMetrics fm(list->Tree()->font());
        CColumnHeader *header = list->Header();
        // A cell's text starts one average character in; widths are stored in
        // quarter characters (a pixel or two less).
        const auto room = [&](int column) { return header->GetColumnWidth(column, true) - fm.averageCharWidth() - 1; };
        const auto [name, longest] = Widest(dlg, 3, fm);
        EXPECT_GE(room(3), name) << "the Template column cuts \"" << longest.toStdString() << "\"";
        for (int column = 0; column < 3; ++column) {
            EXPECT_GE(room(column), fm.horizontalAdvance(QLatin1String(headings[column])))
                << "the " << headings[column] << " column is narrower than its heading";
            if (width == 1500) {
                const auto [w, text] = Widest(dlg, column, fm);
                EXPECT_GE(room(column), w) << "column " << column << " cuts \"" << text.toStdString() << "\"";
            }
        }
    }
}

// The editor's field list at its first size and at a 1600-pixel screen's
// width at 150%: field names, codes, types and "Yes" are whole, the prompt and
// description keep at least their headings, and the columns end inside the
// list (no sideways scroll for the room a "Yes" did not need).
TEST_F(SourceTemplateFit, EditorFieldListShortColumnsWhole)
{
    CSrcTempCollDlg browser(nullptr, 1);
    CSrcTemplateDef *def = nullptr;
    int most = 0;
    for (int row = 0; row < browser.RowCount(); ++row)
        if (CSrcTemplateDef *d = browser.RowDef(row); d && d->FieldCount() > most) {
            def = d;
            most = d->FieldCount();
        }
    ASSERT_NE(def, nullptr);
    ASSERT_GE(most, 4);
    CSrcTemplateDlg editor(nullptr, def, &browser, false);
    editor.show();
    QApplication::processEvents();
    for (const int width : {0, 1060}) {
        SCOPED_TRACE(width);
        if (width)
            editor.resize(width, editor.height());
        QApplication::processEvents();
        CColBox *list = nullptr;
        for (QWidget *w : editor.findChildren<QWidget *>())
            if (auto *box = dynamic_cast<CColBox *>(w); box && box->Header()->GetColumnCount() == 6)
                list = box;
        ASSERT_NE(list, nullptr);
        CColumnHeader *header = list->Header();
        const QFontMetrics fm(list->Tree()->font());
        const QFontMetrics hm(header->font());
        const auto room = [&](int column) { return header->GetColumnWidth(column, true) - fm.averageCharWidth() - 1; };
        int total = 0;
        for (int column = 0; column < 6; ++column) {
            total += header->GetColumnWidth(column, true);
            EXPECT_GE(room(column), hm.horizontalAdvance(header->GetColumn(column)->text)) << "column " << column;
        }
        for (const QString &row : editor.FieldRows()) {
            const QStringList cells = row.split(u'\t');
            for (int column : {0, 1, 2, 5})
                EXPECT_GE(room(column), fm.horizontalAdvance(cells.value(column)))
                    << "column " << column << " cuts \"" << cells.value(column).toStdString() << "\"";
        }
        EXPECT_LE(total, list->Tree()->viewport()->width());
    }
}

} // namespace
