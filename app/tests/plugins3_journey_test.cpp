// Journey through Tools > Plugins... with its right-hand buttons: the list
// shows a disabled plugin beside the enabled ones; More >> shows the buttons;
// Run on a report plugin opens the Report Window with the sections its script
// writes; Add to Tools Menu puts a plugin on the Tools menu; Rename, Delete
// (its report definition goes too) and re-enabling the disabled plugin under
// a numbered name. The window opens again as it was left.

#include "appfixture.h"

#include "app/mainframe.h"
#include "core/startup.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"
#include "testing/smallfamily.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

const char kPeopleReport[] = "--[[\n@title: People report\n@type: report\n]]\n"
                             "function QK_Requirements()\n"
                             "  return { record_type = 'INDI', startup = 'none', title = 'Plugin People' }\n"
                             "end\n"
                             "function QK_GetMiscSectionsRequired() return 1 end\n"
                             "function QK_GetMiscSectionContent(s, index, records)\n"
                             "  s:SetHeading(qkNewRichText('Everyone'))\n"
                             "  local p, n = qkNewItemPtr(), 0; p:MoveToFirstRecord('INDI')\n"
                             "  while p:IsNotNull() do n = n + 1; p:MoveNext() end\n"
                             "  s:SetBodyText(qkNewRichText(n .. ' people'))\n"
                             "end\n";

QStringList Plugins3Rows(QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
    return rows;
}

} // namespace

class Plugins3Journey : public AppTest
{
protected:
    void Open()
    {
        const QString path = Home() + QStringLiteral("/family.ged");
        AppTestWriteFile(path, AppTestReadFile(LindorelTest::SmallFamilyPath()));
        StartAndOpenFile(path, &m_frame);
        ASSERT_NE(m_frame, nullptr);
        m_folder = m_app->AppFolder(35, false);
        ASSERT_FALSE(m_folder.isEmpty());
        AppTestWriteFile(m_folder + QStringLiteral("/Tidy.qk_lua"), "-- tidies nothing\n");
        AppTestWriteFile(m_folder + QStringLiteral("/Tidy.disabled_qk_lua"), "-- the old one\n");
        AppTestWriteFile(m_folder + QStringLiteral("/People.qk_lua"), kPeopleReport);
        FreePluginList();
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ToolsPlugins));
        Settle();
        m_window = CPlugInDlg::Instance();
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_window->isVisible());
        m_list = m_window->findChild<QTreeWidget *>(QStringLiteral("1021"));
        ASSERT_NE(m_list, nullptr);
    }
    void Select(const QString &name, const QString &state = QString())
    {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->text(0) == name && m_list->topLevelItem(i)->text(1) == state)
                m_list->setCurrentItem(m_list->topLevelItem(i));
    }
    QPushButton *Button(const char *id) const { return m_window->findChild<QPushButton *>(QLatin1String(id)); }
    QStringList ToolsMenuPlugins() const
    {
        QMenu *tools = m_frame->FindMenuPath(QStringLiteral("Tools"));
        QStringList names;
        if (!tools)
            return names;
        m_frame->BuildDynamicMenu(tools, CommandId::PluginsFirst);
        for (QAction *a : tools->actions())
            if (a->data().toInt() >= CommandId::PluginsFirst && a->data().toInt() < CommandId::PluginsFirst + 100 &&
                !a->text().isEmpty())
                names << a->text();
        return names;
    }

    CMainFrame *m_frame = nullptr;
    CPlugInDlg *m_window = nullptr;
    QTreeWidget *m_list = nullptr;
    QString m_folder;
};

TEST_F(Plugins3Journey, RightHandButtonsRunReportsAndLookAfterThePluginFiles)
{
    Open();
    EXPECT_EQ(Plugins3Rows(m_list), QStringList({QStringLiteral("People|"), QStringLiteral("Tidy|"),
                                                  QStringLiteral("Tidy|Disabled")}));

    // More >> shows the right-hand buttons.
    if (m_window->IsExpanded())
        Button("3")->click();
    EXPECT_FALSE(Button("1714")->isVisible());
    Button("3")->click();
    EXPECT_TRUE(Button("1714")->isVisible());
    EXPECT_EQ(Button("3")->text(), QStringLiteral("<< Less"));

    // Run on the report plugin: the Report Window with its script's section.
    Select(QStringLiteral("People"));
    Button("2548")->click();
    Settle();
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Report));
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr);
    bool found = false;
    for (int i = 0; i < report->EntryCount(); ++i)
        for (const CRptSection *s = report->Entry(i)->Sections(); s; s = s->NextSibling())
            if (s->heading.text == QLatin1String("Everyone") && s->body.text == QLatin1String("5 people"))
                found = true;
    EXPECT_TRUE(found);
    EXPECT_TRUE(m_frame->isEnabled());

    // Add to Tools Menu: on the Tools menu at once; unchecked: off it.
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ToolsPlugins));
    Settle();
    Select(QStringLiteral("Tidy"));
    auto *toolsMenu = m_window->findChild<QCheckBox *>(QStringLiteral("2607"));
    ASSERT_TRUE(toolsMenu->isEnabled());
    toolsMenu->click();
    EXPECT_EQ(ToolsMenuPlugins(), QStringList({QStringLiteral("Tidy")}));

    // Rename: the file and the menu entry take the new name.
    QTimer::singleShot(0, [] {
        auto *name = qobject_cast<CPlugInNameDlg *>(QApplication::activeModalWidget());
        if (!name)
            return;
        name->findChild<QLineEdit *>(QStringLiteral("1395"))->setText(QStringLiteral("Tidy Up"));
        name->accept();
    });
    Button("1714")->click();
    Settle();
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Tidy Up.qk_lua")));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/Tidy.qk_lua")));
    EXPECT_EQ(ToolsMenuPlugins(), QStringList({QStringLiteral("Tidy Up")}));

    // Re-enable the disabled one: its name is free again, then taken (" (2)").
    AppTestWriteFile(m_folder + QStringLiteral("/Tidy.qk_lua"), "-- a new one of that name\n");
    m_window->RefreshAll();
    Select(QStringLiteral("Tidy"), QStringLiteral("Disabled"));
    {
        CUtMessageScript messages({kIdOk, kIdOk});
        Button("1713")->click();
        ASSERT_EQ(messages.Count(), 2);
        EXPECT_EQ(messages.Texts().at(1), QStringLiteral("Plugin has been re-enabled"));
    }
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Tidy (2).qk_lua")));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/Tidy.disabled_qk_lua")));
    EXPECT_TRUE(Plugins3Rows(m_list).contains(QStringLiteral("Tidy (2)|")));

    // Delete the report plugin: its definition goes with it.
    const QString definition = m_folder + QStringLiteral("/People.qkr");
    if (!QFile::exists(definition))
        AppTestWriteFile(definition, "[Lindorel Report]\n");
    Select(QStringLiteral("People"));
    {
        CUtMessageScript messages({kIdOk});
        Button("1733")->click();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().first(), QStringLiteral("Plugin \"People\" will be deleted"));
    }
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/People.qk_lua")));
    EXPECT_FALSE(QFile::exists(definition));

    // Closed and opened again: still expanded, at the same width.
    const int wide = m_window->width();
    m_window->close();
    Settle();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ToolsPlugins));
    Settle();
    ASSERT_EQ(CPlugInDlg::Instance(), m_window);
    EXPECT_TRUE(m_window->IsExpanded());
    EXPECT_EQ(m_window->width(), wide);
    FreePluginList();
}
