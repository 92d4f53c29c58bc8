// Dragging up from an ancestor box to add its missing parent: refused while
// the parent on record is collapsed away (the status line says to show it
// first), offered once the box is expanded.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"

#include <QSignalSpy>
#include <QTest>

using DiagramTest::Ged;

namespace {

const QString kHidden = QStringLiteral("Can't add parent - other parent is hidden (click on button to show)");

class AddParentHiddenTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
        // A man (1) with his parents (2, 3); his father has a father (4) on
        // record and no mother.
        Ged g;
        for (int sex : {0, 0, 1, 0})
            g.AddPerson(sex);
        g.AddChild(g.AddFamily(2, 3), 1);
        g.AddChild(g.AddFamily(4, 0), 2);
        Load(g);
    }

    // The status texts shown while dragging straight up from the box of
    // `person`; the drag ends with Esc, so nothing is added.
    QStringList DragUpFrom(int person)
    {
        CRtNode *box = m_view->MainTree()->FindBox(Ind(person));
        EXPECT_NE(box, nullptr);
        if (!box)
            return {};
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        const QPoint from = m_view->Selection().BoxCentreClient(*box);
        const QPointF l = m_view->ClientToLogical(QPointF(from));
        const QPoint to = m_view->LogicalToClient(l + QPointF(0, r.Height())).toPoint();
        QSignalSpy status(m_view.get(), &CRelTreeView::statusTextChanged);
        QWidget *port = m_view->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(port, to);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
        QStringList texts;
        for (const QList<QVariant> &args : status)
            texts << args.value(0).toString();
        return texts;
    }
};

} // namespace

TEST_F(AddParentHiddenTest, CollapsedParentsRefuseTheOtherParent)
{
    struct Case
    {
        int generations;   // ancestor rows built: 2 leaves the father collapsed
        bool refused;
    };
    const Case cases[] = {{2, true}, {3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.generations);
        CRelTreeView::DefaultOptions().SetKindAndGenerations(kKindAncestors, c.generations, kAllGenerations, false, 0);
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        CRtNode *father = m_view->MainTree()->FindBox(Ind(2));
        ASSERT_NE(father, nullptr);
        EXPECT_EQ(father->expansion, c.refused ? int(kExpHidden) : int(kExpShown));
        const int records = CDataNode::GetRecordCount(0);
        CUtDialogScript script;
        const QStringList texts = DragUpFrom(2);
        EXPECT_EQ(texts.contains(kHidden), c.refused) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("Add parent")), !c.refused) << texts.join(u'|').toStdString();
        EXPECT_EQ(CDataNode::GetRecordCount(0), records);
    }
    CRelTreeView::DefaultOptions().SetKindAndGenerations(kKindAncestors, kAllGenerations, kAllGenerations, false, 0);
}
