#include "core/ui/modalservice.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPoint>

namespace {

class CNamedDialog : public QDialog
{
public:
    explicit CNamedDialog(const char *name) { setObjectName(QString::fromLatin1(name)); }
};
class COtherDialog final : public CNamedDialog
{
public:
    COtherDialog() : CNamedDialog("other") {}
};

// A dialog goes to the handler of its name, then of its class, then to the
// one for all; a handler that passes hands it on to the dialog script.
TEST(ModalScript, DialogHandlers_NameBeforeClassBeforeAll_PassReachesDialogScript)
{
    CModalScript script;
    script.OnDialog([](QDialog *) { return 7; });
    script.OnDialogOf<COtherDialog>([](COtherDialog &) { return 5; });
    script.OnDialog(QStringLiteral("named"), [](QDialog *) { return CModalScript::kPass; });
    CUtDialogScript answers{QStringLiteral("ok")};

    CNamedDialog plain("plain");
    COtherDialog other;
    CNamedDialog named("named");
    EXPECT_EQ(AppExecDialog(&plain), 7);
    EXPECT_EQ(AppExecDialog(&other), 5);
    EXPECT_EQ(AppExecDialog(&named), 7) << "a named handler that passes leaves it to the class and all handlers";

    script.OnDialog(nullptr);
    EXPECT_EQ(AppExecDialog(&named), int(QDialog::Accepted)) << "no handler: the dialog script's \"ok\"";
    EXPECT_EQ(AppExecDialog(&plain), int(QDialog::Rejected)) << "the dialog script's answers ran out";
    EXPECT_EQ(answers.Starts(), (QStringList{"named", "plain"}));
    EXPECT_EQ(script.Dialogs(), (QStringList{"plain", "other", "named", "named", "plain"}));
}

// The caller's own run (a picker set up by its DoModal, which then runs
// AppExecDialog) reaches the handlers once; the preparer sees the dialog
// just before the dialog script answers it.
TEST(ModalScript, CallerRun_HandlersAskedOnce_PreparerBeforeTheAnswer)
{
    CModalScript script;
    int asked = 0;
    script.OnDialog([&asked](QDialog *) {
        ++asked;
        return CModalScript::kPass;
    });
    QStringList order;
    script.Prepare([&order](QDialog *dialog) { order << "prepare " + dialog->objectName(); });
    CUtDialogScript answers{QStringLiteral("ok")};
    CNamedDialog picker("picker");
    const int result = GetModalService().RunDialog(picker, [&] {
        order << "set up";
        return AppExecDialog(&picker);
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(order, (QStringList{"set up", "prepare picker"}));
    EXPECT_EQ(script.Dialogs(), QStringList{"picker"});
}

// Without a script (and without a dialog script) a dialog is not shown on a
// platform without a screen; the caller's run is what runs.
TEST(ModalService, NoScript_OffscreenRejects_CallerRunRuns)
{
    ASSERT_FALSE(UtCanShowModalBoxes());
    CNamedDialog dialog("d");
    EXPECT_EQ(AppExecDialog(&dialog), int(QDialog::Rejected));
    EXPECT_EQ(GetModalService().RunDialog(dialog, [] { return 3; }), 3);
    EXPECT_FALSE(GetModalService().AnswersDialogs());
    EXPECT_FALSE(GetModalService().AnswersMenus());
}

// A newer script answers first and hands on to the older; scripts ending in
// any order leave the chain whole.
TEST(ModalScript, Scripts_Chain_AndLeaveInAnyOrder)
{
    auto older = std::make_unique<CModalScript>();
    older->OnDialog([](QDialog *) { return 1; });
    auto newer = std::make_unique<CModalScript>();
    EXPECT_TRUE(GetModalService().AnswersDialogs()) << "the older script's handler answers through the newer";
    CNamedDialog dialog("d");
    EXPECT_EQ(AppExecDialog(&dialog), 1);
    newer->OnDialog(QStringLiteral("d"), [](QDialog *) { return 2; });
    EXPECT_EQ(AppExecDialog(&dialog), 2);
    older.reset();
    EXPECT_EQ(AppExecDialog(&dialog), 2);
    newer->OnDialog(QStringLiteral("d"), nullptr);
    EXPECT_FALSE(GetModalService().AnswersDialogs());
    EXPECT_EQ(AppExecDialog(&dialog), int(QDialog::Rejected));
    newer.reset();
    EXPECT_EQ(&GetModalService(), &GetModalService());
}

// Menus: by name before all; by id (found in sub-menus, an id no item has
// chooses nothing) and by place.
TEST(ModalScript, Menus_ByNameIdAndPlace)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("main"));
    menu.addAction(QStringLiteral("One"))->setData(11);
    menu.addSeparator();
    QMenu *sub = menu.addMenu(QStringLiteral("More"));
    QAction *deep = sub->addAction(QStringLiteral("Deep"));
    deep->setData(22);
    QMenu other;
    other.addAction(QStringLiteral("Other"))->setData(33);

    CModalScript script;
    EXPECT_FALSE(script.AnswersMenus());
    script.OnMenuId([](QMenu *) { return 22; });
    EXPECT_TRUE(script.AnswersMenus());
    EXPECT_EQ(UtRunMenuForId(menu, QPoint()), 22);
    EXPECT_EQ(GetModalService().RunMenu(menu, QPoint()), deep);
    EXPECT_EQ(UtRunMenuForId(other, QPoint()), 0) << "no item has the id";

    script.OnMenu(QStringLiteral("main"), [](QMenu *m) { return m->actions().first(); });
    EXPECT_EQ(UtRunMenuForId(menu, QPoint()), 11);
    script.OnMenuIndex([](QMenu *) { return 0; });
    EXPECT_EQ(UtRunMenuForId(other, QPoint()), 33);
    script.OnMenuIndex([](QMenu *) { return -1; });
    EXPECT_EQ(UtRunMenuForId(other, QPoint()), 0);
    script.OnMenuIndex([](QMenu *) { return 5; });
    EXPECT_EQ(UtRunMenuForId(other, QPoint()), 0);
    EXPECT_EQ(script.Menus(), (QStringList{"main", "main", "", "main", "", "", ""}));
}

} // namespace
