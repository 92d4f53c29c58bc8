// Journey: drawn items in a started application's Diagram Window, reached
// through the Diagram menu's "Insert into Diagram" submenu, the Format
// sheet, the Edit menu's Copy, Paste and Delete, and the right button.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/startup.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/rtformatdlg.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace {

QMenu *ItemsSubmenu(QMenu *menu, const QString &title)
{
    for (QAction *a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

} // namespace

TEST_F(AppTest, DiagramItems_DrawFormatCopyPasteDeleteFromTheMenus)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ChartDescendants));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    SpinIdle();
    CRelTreeView *view = sub->View();
    CCommandTable *commands = frame->Commands();

    QMenu *diagram = nullptr;
    for (QAction *a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("&Diagram"))
            diagram = a->menu();
    ASSERT_NE(diagram, nullptr);
    QMenu *insert = ItemsSubmenu(diagram, QStringLiteral("&Insert into Diagram"));
    ASSERT_NE(insert, nullptr);
    QAction *rectangle = commands->Action(CommandId::DrawRectangle);
    ASSERT_TRUE(insert->actions().contains(rectangle));
    EXPECT_EQ(rectangle->text(), QStringLiteral("&Rectangle"));
    commands->Update(CommandId::DrawRectangle);
    EXPECT_TRUE(rectangle->isEnabled());
    QWidget *port = view->viewport();

    // Insert into Diagram > Pie Shape with Text: a circle dragged out, the
    // tool still on afterwards.
    QAction *textPie = commands->Action(CommandId::DrawPieShapeWithText);
    ASSERT_TRUE(insert->actions().contains(textPie));
    commands->Update(CommandId::DrawPieShapeWithText);
    ASSERT_TRUE(textPie->isEnabled());
    view->SetEdited(false);
    textPie->trigger();
    EXPECT_EQ(view->ToolMode(), CRelTreeView::kToolTextPie);
    const int beforePie = view->CountLayers();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(420, 60));
    QTest::mouseMove(port, QPoint(460, 80));
    QTest::mouseMove(port, QPoint(520, 120));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(520, 120));
    ASSERT_EQ(view->CountLayers(), beforePie + 1);
    auto *pie = dynamic_cast<CRtItemTextPie *>(view->GetLayerAt(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_TRUE(pie->IsSelected());
    EXPECT_NEAR(pie->rect.right - pie->rect.left, pie->rect.top - pie->rect.bottom, 2) << "always a circle";
    EXPECT_TRUE(pie->lockAspect);
    EXPECT_TRUE(view->IsEdited());
    EXPECT_EQ(view->ToolMode(), CRelTreeView::kToolTextPie);

    // Insert into Diagram > Rectangle, drawn by dragging its corner.
    view->SetEdited(false);
    rectangle->trigger();
    EXPECT_EQ(view->ToolMode(), CRelTreeView::kToolRectangle);
    const int layers = view->CountLayers();
    const QPoint from(60, 60), to(200, 160);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port, QPoint(120, 100));
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(view->CountLayers(), layers + 1);
    auto *item = dynamic_cast<CRtLayerRect *>(view->GetLayerAt(0));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsSelected());
    EXPECT_TRUE(view->IsEdited());

    // Format...: the sheet on the item.
    view->SetEdited(false);
    bool formatted = false;
    QTimer::singleShot(0, [&] {
        if (auto *dlg = qobject_cast<CRtFormatDlg *>(QApplication::activeModalWidget())) {
            dlg->LinePage()->ChooseWidth(16);
            static_cast<QDialog *>(dlg)->accept();
            formatted = true;
        }
    });
    commands->Update(CommandId::DiagramFormat);
    ASSERT_TRUE(commands->Action(CommandId::DiagramFormat)->isEnabled());
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::DiagramFormat));
    ASSERT_TRUE(formatted);
    EXPECT_EQ(item->lineWidth, 16);
    EXPECT_TRUE(view->IsEdited());

    // Edit > Copy, then Paste: the copy lands 30 units right and down.
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::EditCopy));
    commands->Update(CommandId::EditPaste);
    ASSERT_TRUE(commands->Action(CommandId::EditPaste)->isEnabled());
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::EditPaste));
    ASSERT_EQ(view->CountLayers(), layers + 2);
    auto *copy = dynamic_cast<CRtLayerRect *>(view->GetLayerAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rect.left, item->rect.left + 30);
    EXPECT_EQ(copy->rect.top, item->rect.top - 30);
    EXPECT_EQ(copy->lineWidth, 16);

    // The right button on the copy: the item menu, whose Order > Send to Back
    // runs through the frame.
    bool shown = false;
    view->runContextMenu = [&](QMenu &menu, QPoint) {
        QMenu *order = ItemsSubmenu(&menu, QStringLiteral("Order"));
        ASSERT_NE(order, nullptr);
        shown = true;
        order->actions().at(1)->trigger();
    };
    const QPointF centre = view->LogicalToClient(QPointF(copy->rect.CentreX(), copy->rect.bottom + copy->rect.Height() / 2));
    QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, centre.toPoint());
    EXPECT_TRUE(shown);
    EXPECT_EQ(view->GetLayerAt(view->CountLayers() - 1), copy);

    // Edit > Delete with the items selected, confirmed: the item is on the
    // Edit menu, greyed without a selection.
    view->Selection().ClearSelection();
    QMenu *edit = frame->FindMenuPath(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    QAction *del = nullptr;
    for (QAction *a : edit->actions())
        if (a->text().startsWith(QStringLiteral("&Delete")))
            del = a;
    ASSERT_NE(del, nullptr) << "Edit > Delete";
    frame->Commands()->Update(CommandId::EditDelete);
    EXPECT_FALSE(del->isEnabled());
    item->SetSelected(true);
    copy->SetSelected(true);
    frame->Commands()->Update(CommandId::EditDelete);
    EXPECT_TRUE(del->isEnabled());
    view->SetEdited(false);
    CUtMessageScript script({kIdOk});
    del->trigger();
    EXPECT_EQ(view->CountLayers(), layers);
    EXPECT_TRUE(view->IsEdited());
}
