// The source template browser and the definition editor remember where the
// user left them: the browser always in its narrow form (the wide form adds
// the command column's width on opening), the editor as it was; a maximised
// window leaves the remembered rectangle alone.

#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplatedlg.h"
#include "sources/ui/srctemplateui.h"

#include "model/datamodel.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "testing/gedcomtest.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SourceTemplatePlacement : public ::testing::Test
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
        for (int kind : {13, 14}) {
            ASSERT_NE(CPrefs::GetWndLayout(kind, 0), nullptr);
            CPrefs::GetWndLayout(kind, 0)->rect = Rect();
        }
    }
    void TearDown() override { ClearAllData(); }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    QTemporaryDir m_custom;
};

TEST_F(SourceTemplatePlacement, BrowserRemembersItsNarrowForm)
{
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(13, 0);
    Rect narrow;
    {
        CSrcTempCollDlg dlg(nullptr, 1);
        dlg.show();
        Settle();
        // Wide enough that the narrow form stays above its smallest size.
        dlg.setGeometry(30, 40, dlg.minimumSizeHint().width() + dlg.CommandColumnWidth() + 40, dlg.height() + 10);
        Settle();
        const QRect shown = dlg.geometry();
        narrow = layout->rect;
        EXPECT_EQ(narrow.left, shown.left());
        EXPECT_EQ(narrow.top, shown.top());
        EXPECT_EQ(narrow.Height(), shown.height());
        EXPECT_EQ(narrow.Width(), shown.width() - dlg.CommandColumnWidth());
        // Switching to the narrow form keeps the same narrow rectangle.
        dlg.SetMode(0);
        Settle();
        EXPECT_EQ(layout->rect, narrow);
        // A maximised window is not remembered.
        dlg.showMaximized();
        Settle();
        EXPECT_EQ(layout->rect, narrow);
    }
    layout->fitToScreen = false;
    struct Case
    {
        int mode;
        bool wide;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        CSrcTempCollDlg dlg(nullptr, c.mode);
        dlg.show();
        Settle();
        const QRect shown = dlg.geometry();
        EXPECT_EQ(shown.topLeft(), QPoint(narrow.left, narrow.top)) << c.mode;
        EXPECT_EQ(shown.height(), narrow.Height()) << c.mode;
        EXPECT_EQ(shown.width(), narrow.Width() + (c.wide ? dlg.CommandColumnWidth() : 0)) << c.mode;
        EXPECT_EQ(layout->rect, narrow) << c.mode;
    }
}

TEST_F(SourceTemplatePlacement, EditorReopensWhereItWasLeft)
{
    CSrcTempCollDlg browser(nullptr, 1);
    ASSERT_GT(browser.RowCount(), 0);
    CSrcTemplateDef *def = browser.RowDef(0);
    ASSERT_NE(def, nullptr);
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(14, 0);
    QRect left;
    {
        CSrcTemplateDlg editor(nullptr, def, &browser, false);
        editor.show();
        Settle();
        editor.setGeometry(editor.x() + 17, editor.y() + 9, editor.width() + 30, editor.height() + 12);
        Settle();
        left = editor.geometry();
        EXPECT_EQ(layout->rect, Rect::FromQRect(left));
    }
    layout->fitToScreen = false;
    CSrcTemplateDlg editor(nullptr, def, &browser, false);
    editor.show();
    Settle();
    EXPECT_EQ(editor.geometry(), left);
}

} // namespace
