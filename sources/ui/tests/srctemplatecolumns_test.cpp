// The source template browser's collection, category and subcategory
// columns hold the standard collections' texts whole when the list has the
// room, and the field list's type column holds "Repository".

#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"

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

class SourceTemplateColumns : public ::testing::Test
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

// The column box whose first heading is text: the templates' list
// ("Collection") or the fields' ("Field").
CColBox *ListHeaded(QWidget *dialog, const QString &text)
{
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (auto *box = dynamic_cast<CColBox *>(w))
            if (box->Header()->GetColumn(0) && box->Header()->GetColumn(0)->text == text)
                return box;
    return nullptr;
}

TEST_F(SourceTemplateColumns, Browser_GroupColumnsHoldTheirTexts)
{
    CSrcTempCollDlg dlg(nullptr, 1);
    dlg.show();
    dlg.resize(1000, dlg.height());
    QApplication::processEvents();
    CColBox *list = ListHeaded(&dlg, QStringLiteral("Collection"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(dlg.RowCount(), 40);
    const QFontMetrics fm(list->Tree()->font());
    CColumnHeader *header = list->Header();
    for (int column = 0; column < 3; ++column) {
        int widest = 0;
        QString longest;
        for (int row = 0; row < dlg.RowCount(); ++row) {
            const int w = fm.horizontalAdvance(dlg.CellText(row, column));
            if (w > widest) {
                widest = w;
                longest = dlg.CellText(row, column);
            }
        }
        // The text starts one average character into its cell; a column
        // takes a fifth of the list at most (stored in quarter characters,
        // so a pixel or two less).
        const int cap = (list->width() - 4) / 5 - fm.averageCharWidth() - 3;
        EXPECT_GE(header->GetColumnWidth(column, true) - fm.averageCharWidth() - 1, qMin(widest, cap))
            << "column " << column << " cuts \"" << longest.toStdString() << "\"";
    }
    CColBox *fields = ListHeaded(&dlg, QStringLiteral("Field"));
    ASSERT_NE(fields, nullptr);
    const QFontMetrics fieldFont(fields->Tree()->font());
    EXPECT_GE(fields->Header()->GetColumnWidth(1, true) - fieldFont.averageCharWidth() - 1,
              fieldFont.horizontalAdvance(QStringLiteral("Repository")));
}

} // namespace
