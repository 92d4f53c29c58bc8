// The right button's diagram menu names the colours command in the
// program's spelling: "Sundry Colors..." with American spelling, in the full
// menu and in the reduced one of a book's chart-page selection.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/tests/viewfixture.h"

#include "prefs/prefvalues.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DiagramMenuSpelling : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->BuildEmptyDiagram();
        m_view->Geometry().SetZoomPercent(10000);
        m_language = Prefs::language;
    }
    void TearDown() override
    {
        Prefs::language = m_language;
        ViewFixture::TearDown();
    }

    // The texts of the menu a right click on empty space opens.
    QStringList EmptySpaceMenu()
    {
        QStringList shown;
        m_view->runContextMenu = [&](QMenu &menu, QPoint) {
            for (QAction *a : menu.actions())
                if (!a->isSeparator())
                    shown << a->text();
        };
        const QPoint at = m_view->LogicalToClient(QPointF(2000, 2000)).toPoint();
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        return shown;
    }

    int m_language = 0;
};

} // namespace

TEST_F(DiagramMenuSpelling, ColoursFollowTheSpellingPreference)
{
    const struct
    {
        int language;
        bool printCopy;
        const char *colours;
    } cases[] = {
        {0, false, "Sundry Colours..."},
        {1, false, "Sundry Colors..."},
        {0, true, "Sundry Colours..."},
        {1, true, "Sundry Colors..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " print copy " << c.printCopy);
        Prefs::language = c.language;
        m_view->ItemCommands().SetPrintCopy(c.printCopy);
        const QStringList shown = EmptySpaceMenu();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.colours))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(shown.contains(QString::fromLatin1(c.language == 1 ? "Sundry Colours..." : "Sundry Colors...")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Diagram Options...")));
    }
}
