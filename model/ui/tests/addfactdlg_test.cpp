// The Fact Types dialog and the dialogs it opens, on the real fact sets and
// schema: every change lands in the fact set files, is bound, and survives a
// restart; refusals change nothing.

#include "model/ui/addfactdlg.h"
#include "model/ui/createfactdlg.h"
#include "model/ui/factsetnamedlg.h"
#include "model/ui/facttypepropsdlg.h"

#include "core/profile.h"
#include "core/startup.h"
#include "model/schema/typenode.h"
#include "model/ui/tests/factdlg_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace FactDlgTest;

namespace {

class AddFactDlgTest : public FactDlgEnv
{
};

template<typename T>
T *Child(QWidget *w, const char *id)
{
    T *c = w->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

bool FileHasSection(const QString &file, const QString &section)
{
    UtFlushProfile(nullptr, file);
    return UtGetProfileSectionNames(file).contains(section, Qt::CaseInsensitive);
}

} // namespace

// Catches a new fact type that is not written to its set file, not bound to the
// schema, or lost when the program starts again.
TEST_F(AddFactDlgTest, New_SavedBoundAndSurvivesRestart)
{
    CAddFactDlg dlg(nullptr, true, nullptr, nullptr);
    dlg.Initialise();
    EXPECT_EQ(dlg.LayoutMode(), CAddFactDlg::kManagement);
    {
        ModalScript script;
        script.Expect("CCreateFactDlg", [](QWidget *w) {
            Child<QLineEdit>(w, "1395")->setText("Apprenticeship");
            Child<QComboBox>(w, "1948")->setEditText("My Facts");
            Child<QPushButton>(w, "1")->click();
        });
        // Edit follows for the new row: the Fact Definition dialog.
        script.Expect("CFactTypePropertiesDlg", [](QWidget *w) {
            Child<QLineEdit>(w, "1764")->setText("Apprenticed");
            Child<QLineEdit>(w, "1537")->setText("appr.");
            Child<QPushButton>(w, "1")->click();
        });
        dlg.NewFactType();
    }
    CFactSet *set = FindSet("My Facts", false);
    ASSERT_NE(set, nullptr);
    CFactType *ft = set->FindFactType("Apprenticeship", false, false);
    ASSERT_NE(ft, nullptr);
    EXPECT_EQ(ft->Label(), "Apprenticed");
    ASSERT_NE(ft->BoundTypeNode(), nullptr);
    EXPECT_EQ(ft->BoundTypeNode()->FactType(), ft);
    EXPECT_TRUE(QFile::exists(CustomPath("My Facts")));
    EXPECT_TRUE(FileHasSection(CustomPath("My Facts"), ft->GetSectionName()));
    const int row = dlg.FindRow(ft);
    ASSERT_GE(row, 0);
    EXPECT_EQ(dlg.SelectedFactTypes(), std::vector<CFactType *>{ft});
    EXPECT_NE(std::find(m_dialogs.hints.begin(), m_dialogs.hints.end(), BroadcastHint::FactTypesAdded),
              m_dialogs.hints.end());

    Restart();
    set = FindSet("My Facts", false);
    ASSERT_NE(set, nullptr);
    ft = set->FindFactType("Apprenticeship", false, false);
    ASSERT_NE(ft, nullptr);
    EXPECT_EQ(ft->Label(), "Apprenticed");
    EXPECT_EQ(ft->Abbreviation(), "appr.");
    ASSERT_NE(ft->BoundTypeNode(), nullptr);
    EXPECT_EQ(ft->BoundTypeNode()->FactType(), ft);
    EXPECT_FALSE(ft->BoundTypeNode()->IsHidden());
}

// Catches bad names accepted, or a refusal that still writes a set or a fact type.
TEST_F(AddFactDlgTest, CreateFact_BadInputChangesNothing)
{
    ASSERT_NE(CreateCustomFactType("My Facts", false, "Apprenticeship", false, false), nullptr);
    struct Case {
        const char *name, *set, *message;
    };
    const Case cases[] = {
        {"", "My Facts", "Name is missing."},
        {"Bad/Name", "My Facts", "Invalid name.  Fact names may only contain simple alphabetic characters"},
        {"---", "My Facts", "Invalid name."},
        {"Voyage", "", "Please enter a fact set name"},
        {"Voyage", "standard", "You cannot specify 'Standard' as a fact set name."},
        {"Voyage", "a/b", "Fact set name may not contain any of the characters"},
        {"Voyage", "x=y", "Fact set name may not contain any of the characters"},
        {"apprenticeship", "My Facts",
         "You cannot create a new type of fact with these details in fact set 'My Facts'.  This is because there is "
         "already an Individual event called 'Apprenticeship' in this fact set."},
        {"Apprenticeship()", "My Facts",
         "You cannot create a new type of fact with these details in fact set 'My Facts'.  This is because there is "
         "already an Individual event with a name that is too similar ('Apprenticeship') in this fact set."},
    };
    const int sets = CountSets();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.set);
        CCreateFactDlg dlg(nullptr, true);
        ASSERT_TRUE(dlg.Initialise());
        Child<QLineEdit>(&dlg, "1395")->setText(c.name);
        Child<QComboBox>(&dlg, "1948")->setEditText(c.set);
        CUtMessageScript script;
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(c.message)) << script.Texts()[0].toStdString();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.created, nullptr);
        EXPECT_EQ(CountSets(), sets);
    }
    EXPECT_EQ(FindSet("My Facts", false)->CountFactTypes(), 1);
    EXPECT_FALSE(QFile::exists(CustomPath("a")));
}

// The name of a custom event or attribute: the kind must be chosen, the name
// given, without a closing colon, and not that of a standard event or
// attribute (any case); the message names what it matched and what was chosen.
TEST_F(AddFactDlgTest, CustomItemName_RefusesStandardNames)
{
    CTypeNode::BindFactTypes();
    struct Case {
        const char *radio, *name, *message;
    };
    const Case cases[] = {
        {nullptr, "Voyage", "You must choose the item type: Event or Attribute"},
        {"1497", "  ", "You must supply a name"},
        {"1497", "Voyage:", "Name must not end with a colon."},
        {"1497", "birth",
         "The text you have entered is the name of an existing standard event.  You cannot have a custom event with "
         "the same name as a standard event or attribute."},
        {"1498", "Marriage",
         "The text you have entered is the name of an existing standard event.  You cannot have a custom attribute "
         "with the same name as a standard event or attribute."},
        {"1497", "OCCUPATION",
         "The text you have entered is the name of an existing standard attribute.  You cannot have a custom event "
         "with the same name as a standard event or attribute."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CEventAddCustom2Dlg dlg(nullptr, false);
        if (c.radio)
            Child<QRadioButton>(&dlg, c.radio)->setChecked(true);
        Child<QLineEdit>(&dlg, "1395")->setText(c.name);
        CUtMessageScript script;
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QString::fromLatin1(c.message));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    CEventAddCustom2Dlg dlg(nullptr, false);
    Child<QRadioButton>(&dlg, "1497")->setChecked(true);
    Child<QLineEdit>(&dlg, "1395")->setText(QStringLiteral(" Voyage "));
    CUtMessageScript script;
    dlg.accept();
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.name, QStringLiteral("Voyage"));
    EXPECT_TRUE(dlg.isEvent);
}

// Catches the eclipse and same-name warnings skipped, or a fact type made after Cancel.
TEST_F(AddFactDlgTest, CreateFact_WarnsBeforeDisabledOrConfusingTypes)
{
    ASSERT_NE(CreateCustomFactType("First", false, "Voyage", false, false), nullptr);
    ASSERT_NE(CreateCustomFactType("Second", false, "Other", false, false), nullptr);
    CTypeNode::BindFactTypes();
    // "Voyage" as an attribute in another set: same name, other kind.
    CCreateFactDlg dlg(nullptr, true);
    ASSERT_TRUE(dlg.Initialise());
    Child<QLineEdit>(&dlg, "1395")->setText("Voyage");
    Child<QComboBox>(&dlg, "1973")->setCurrentIndex(1);
    Child<QComboBox>(&dlg, "1948")->setEditText("Second");
    {
        CUtMessageScript script({kIdCancel});
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith("There is already an existing definition for a fact type called Voyage "
                                                 "which is not an Individual attribute."));
        EXPECT_EQ(FindSet("Second", false)->CountFactTypes(), 1);
    }
    {
        CUtMessageScript script({kIdOk});
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        ASSERT_NE(dlg.created, nullptr);
        EXPECT_FALSE(dlg.newSet);
        EXPECT_EQ(FindSet("Second", false)->CountFactTypes(), 2);
    }
}

// Catches set names that would escape the folder or clash, accepted by the name dialog.
TEST_F(AddFactDlgTest, FactSetName_RefusesBadNames)
{
    ASSERT_NE(CreateCustomFactType("My Facts", false, "Voyage", false, false), nullptr);
    struct Case {
        const char *name;
        bool copy;
        const char *message;   // null: accepted
    };
    const Case cases[] = {
        {"  ", false, "Please supply missing value"},
        {"../evil", false, "Name may not contain any of the characters"},
        {"a\\b", false, "Name may not contain any of the characters"},
        {"STANDARD", false, "This value is not permitted.  Please choose another."},
        {"my facts", false, "Name is in use.  Please choose another one."},
        {"My Facts", true, "Cannot copy.  There is already a fact with this name and type in the specified fact set."},
        {"Fresh", false, nullptr},
        {"Fresh", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CFactSetNameDlg dlg;
        dlg.copyMode = c.copy;
        dlg.factName = "voyage";
        dlg.Initialise();
        EXPECT_EQ(dlg.windowTitle(), c.copy ? "Destination Fact Set Name" : "New Fact Set Name");
        Child<QLineEdit>(&dlg, "1395")->setText(c.name);
        CUtMessageScript script;
        dlg.accept();
        if (c.message) {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_TRUE(script.Texts()[0].startsWith(c.message)) << script.Texts()[0].toStdString();
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(script.Count(), 0);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.name, "Fresh");
        }
    }
    // Renaming a set to its own name is not "in use".
    CFactSetNameDlg rename;
    rename.name = rename.previousName = "My Facts";
    rename.Initialise();
    EXPECT_EQ(rename.windowTitle(), "Fact Set Name");
    rename.accept();
    EXPECT_EQ(rename.result(), QDialog::Accepted);
}

// Catches Standard-set definitions deleted, custom ones left in the file, or
// the question skipped.
TEST_F(AddFactDlgTest, Delete_FollowsTheChecks)
{
    CFactType *custom = CreateCustomFactType("My Facts", false, "Voyage", false, false);
    ASSERT_NE(custom, nullptr);
    CTypeNode::BindFactTypes();
    CTypeNode *voyageType = custom->BoundTypeNode();
    ASSERT_NE(voyageType, nullptr);
    const QString section = custom->GetSectionName();
    CAddFactDlg dlg(nullptr, true, nullptr, nullptr);
    dlg.Initialise();
    const int birth = dlg.FindRow(Standard("Birth"));
    ASSERT_GE(birth, 0);
    {
        dlg.SelectRows({birth});
        CUtMessageScript script;
        dlg.DeleteSelected();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith("The selection does not include any fact definitions that can be deleted."));
        EXPECT_NE(Standard("Birth"), nullptr);
    }
    {
        dlg.SelectRows({birth, dlg.FindRow(custom)});
        CUtMessageScript script({kIdCancel});
        dlg.DeleteSelected();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith("Delete selected items?\n\nNote: this function deletes definitions"));
        EXPECT_TRUE(script.Texts()[0].endsWith("These cannot be deleted and will be ignored."));
        EXPECT_TRUE(FileHasSection(CustomPath("My Facts"), section));
    }
    {
        dlg.SelectRows({dlg.FindRow(custom)});
        CUtMessageScript script({kIdOk});
        dlg.DeleteSelected();
        EXPECT_EQ(script.Count(), 1);
    }
    // The set held only this fact type: the set goes with it; nothing holds the
    // type, so it is put out of sight.
    EXPECT_EQ(FindSet("My Facts", false), nullptr);
    EXPECT_FALSE(QFile::exists(CustomPath("My Facts")));
    EXPECT_TRUE(voyageType->IsHidden());
    EXPECT_NE(Standard("Birth"), nullptr);
    Restart();
    EXPECT_EQ(FindSet("My Facts", false), nullptr);
}

// Catches a copy made over an existing definition, or one not written.
TEST_F(AddFactDlgTest, Copy_RefusesMatchAndWritesTheCopy)
{
    ASSERT_NE(CreateCustomFactType("Target", false, "Birth", false, false), nullptr);
    CTypeNode::BindFactTypes();
    CAddFactDlg dlg(nullptr, true, nullptr, nullptr);
    dlg.Initialise();
    dlg.SelectRows({dlg.FindRow(Standard("Birth"))});
    if (dlg.SelectedFactTypes().empty())   // Target's Birth wins the binding
        dlg.SetShowHidden(true), dlg.SelectRows({dlg.FindRow(Standard("Birth"))});
    ASSERT_EQ(dlg.SelectedFactTypes().size(), 1u);
    {
        CUtMessageScript script;
        EXPECT_FALSE(dlg.CopySelectedTo("Target", false));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], "Cannot copy.  There is already a matching fact definition in the selected fact set.");
        EXPECT_EQ(FindSet("Target", false)->CountFactTypes(), 1);
    }
    dlg.SelectRows({dlg.FindRow(Standard("Death"))});
    CUtMessageScript script;
    EXPECT_TRUE(dlg.CopySelectedTo("Copies", false));
    EXPECT_EQ(script.Texts().last(), "Fact type has been copied");
    CFactSet *copies = FindSet("Copies", false);
    ASSERT_NE(copies, nullptr);
    CFactType *copy = copies->FindFactType("Death", false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Template(), Standard("Death")->Template());
    EXPECT_EQ(dlg.SelectedFactTypes(), std::vector<CFactType *>{copy});
    EXPECT_NE(std::find(m_dialogs.instanceCodes.begin(), m_dialogs.instanceCodes.end(), kInstanceReloadFactSets),
              m_dialogs.instanceCodes.end());
}

// Catches Hide not saved or the row kept in the compact list.
TEST_F(AddFactDlgTest, HideAndShow_SavedAndListed)
{
    CAddFactDlg dlg(nullptr, true, nullptr, nullptr);
    dlg.Initialise();
    CFactType *birth = Standard("Birth");
    dlg.SelectRows({dlg.FindRow(birth)});
    dlg.ShowOrHideSelected(true);
    EXPECT_TRUE(birth->IsHidden());
    EXPECT_LT(dlg.FindRow(birth), 0);
    dlg.SetShowHidden(true);
    const int row = dlg.FindRow(birth);
    ASSERT_GE(row, 0);
    EXPECT_EQ(dlg.CellText(row, 5), "<hidden>");
    Restart();
    EXPECT_TRUE(Standard("Birth")->IsHidden());
    CAddFactDlg again(nullptr, true, nullptr, nullptr);
    again.Initialise();
    again.SetShowHidden(true);
    again.SelectRows({again.FindRow(Standard("Birth"))});
    again.ShowOrHideSelected(false);
    EXPECT_FALSE(Standard("Birth")->IsHidden());
}

// Catches the adding layouts listing what they must not, or family facts for an individual.
TEST_F(AddFactDlgTest, AddingLayout_CompactListAndFamilyFilter)
{
    struct Sink final : CAddFactDlgSink {
        void AddFacts(CAddFactDlg *dlg, CRecordNode *) override { added = dlg->SelectedFactTypes(); }
        std::vector<CFactType *> added;
    } sink;
    CAddFactDlg family(nullptr, false, nullptr, &sink);
    family.Initialise();
    EXPECT_EQ(family.LayoutMode(), CAddFactDlg::kCompact);
    EXPECT_EQ(family.List()->columnCount(), 3);
    auto *filter = Child<QComboBox>(&family, "1953");
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemText(0), "All Family Facts");
    for (int i = 0; i < family.RowCount(); ++i) {
        ASSERT_NE(family.Row(i).factType, nullptr);
        EXPECT_TRUE(family.Row(i).factType->IsFamily());
        EXPECT_FALSE(family.Row(i).factType->IsHidden());
    }
    ASSERT_GE(family.FindRow(Standard("Marriage", true)), 0);
    family.SelectRows({family.FindRow(Standard("Marriage", true))});
    family.AddSelected();
    EXPECT_EQ(sink.added, std::vector<CFactType *>{Standard("Marriage", true)});
    EXPECT_EQ(family.result(), QDialog::Accepted);   // "Close Dialog after Adding" starts ticked

    // Sorting by the Type column puts attributes first; the filter narrows to events.
    CAddFactDlg ind(nullptr, true, nullptr, &sink);
    ind.Initialise();
    ind.SortByColumn(1, false);
    ASSERT_GT(ind.RowCount(), 2);
    EXPECT_EQ(ind.CellText(0, 1), "Attribute");
    EXPECT_EQ(ind.CellText(ind.RowCount() - 1, 1), "Event");
    ind.SetFilterData(5);   // "Individual Events Only"
    for (int i = 0; i < ind.RowCount(); ++i)
        EXPECT_EQ(ind.CellText(i, 1), "Event");
}

// The Witness Roles field lines up with the fields above it (their labels are
// in one column; its label stands on a row of its own).
TEST_F(AddFactDlgTest, FactDefinition_RolesFieldLinesUpWithTheOthers)
{
    CFactTypePropertiesDlg dlg(nullptr, Standard("Birth"));
    dlg.Initialise();
    dlg.show();
    QApplication::processEvents();
    const int left = Child<QLineEdit>(&dlg, "1395")->mapTo(&dlg, QPoint(0, 0)).x();
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1539")->mapTo(&dlg, QPoint(0, 0)).x(), left);
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1538")->mapTo(&dlg, QPoint(0, 0)).x(), left);
}

// Catches a fact definition saved without label or template, Standard time
// frames editable, or roles and defaults not reaching the file.
TEST_F(AddFactDlgTest, FactDefinition_SavesThroughTheFactType)
{
    CFactType *birth = Standard("Birth");
    {
        CFactTypePropertiesDlg dlg(nullptr, birth);
        dlg.Initialise();
        EXPECT_FALSE(Child<QComboBox>(&dlg, "1998")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(&dlg, "1948")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(&dlg, "1948")->currentText(), "Standard");
        QStringList roleNames;
        for (int i = 0; i < birth->RoleCount(); ++i)
            roleNames << birth->RoleAt(i)->name;
        EXPECT_EQ(Child<QLineEdit>(&dlg, "1539")->text(), roleNames.isEmpty() ? "(none)" : roleNames.join(", "));
        Child<QLineEdit>(&dlg, "1764")->setText("  ");
        CUtMessageScript script;
        EXPECT_FALSE(dlg.Save());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], "Please supply a label");
        Child<QLineEdit>(&dlg, "1764")->setText("Born");
        Child<QLineEdit>(&dlg, "1538")->setText("");
        EXPECT_FALSE(dlg.Save());
        EXPECT_EQ(script.Texts().last(), "Please supply a template");
        EXPECT_EQ(birth->Label(), "Birth");
    }
    {
        CFactTypePropertiesDlg dlg(nullptr, birth);
        dlg.Initialise();
        Child<QLineEdit>(&dlg, "1764")->setText("Born");
        Child<QLineEdit>(&dlg, "1538")->setText("{individual} was born\n {date}");
        Child<QCheckBox>(&dlg, "2594")->setChecked(true);
        dlg.SetWorkingRoles({CFactRole("Midwife", "Midwife at", "{individual} delivered {principal}")});
        EXPECT_EQ(Child<QLineEdit>(&dlg, "1539")->text(), "Midwife");
        EXPECT_TRUE(dlg.Save());
    }
    Restart();
    birth = Standard("Birth");
    EXPECT_EQ(birth->Label(), "Born");
    EXPECT_EQ(birth->Template(), "{individual} was born {date}");
    EXPECT_TRUE(birth->IsFieldRequired(kFactFieldAge));
    ASSERT_EQ(birth->RoleCount(), 1);
    EXPECT_EQ(birth->RoleAt(0)->name, "Midwife");

    // Restore Defaults on a custom fact type: label = name, no abbreviation,
    // the default template; nothing written until saved.
    CFactType *custom = CreateCustomFactType("My Facts", false, "Voyage", false, false);
    custom->SetLabel("Sea voyage");
    custom->SetAbbreviation("v.");
    ASSERT_TRUE(custom->Save());
    CFactTypePropertiesDlg dlg(nullptr, custom);
    dlg.Initialise();
    EXPECT_TRUE(Child<QComboBox>(&dlg, "1998")->isEnabled());
    dlg.RestoreDefaults();
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1764")->text(), "Voyage");
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1537")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(&dlg, "1538")->text(), GetFactTemplateDefaultsSink().DefaultTemplate(false, false));
    EXPECT_EQ(custom->Label(), "Sea voyage");
    EXPECT_TRUE(dlg.IsModified());
    // Going to a language variant with unsaved changes asks; Cancel stays.
    CUtMessageScript script({kIdCancel});
    dlg.GoToLanguage("fr");
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], "Save changes?");
    EXPECT_TRUE(dlg.languageCode().isEmpty());
}

// Catches the alternation between the Fact Definition and its language
// variant broken: each "Go To" opens the other for the same fact type.
TEST_F(AddFactDlgTest, Edit_AlternatesDefinitionAndLanguageVariant)
{
    const QString folder = CurrentDlgFolders().languages + "/fr";
    QDir().mkpath(folder);
    ASSERT_TRUE(UtCreateUnicodeIniFile(folder + "/lang_facts.qkf", 6, 0));
    CAddFactDlg dlg(nullptr, true, nullptr, nullptr);
    dlg.Initialise();
    CFactType *birth = Standard("Birth");
    dlg.SelectRows({dlg.FindRow(birth)});
    ModalScript script;
    script.Expect("CFactTypePropLangVarDlg", [](QWidget *w) {
        Child<QLineEdit>(w, "1764")->setText("Naissance");
        CUtMessageScript answers({kIdYes});   // "Save changes?" on leaving
        Child<QPushButton>(w, "3088")->click();
    });
    script.Expect("CFactTypePropertiesDlg", [](QWidget *w) {
        EXPECT_EQ(Child<QLineEdit>(w, "1395")->text(), "Birth");
        Child<QPushButton>(w, "2")->click();
    });
    dlg.EditSelected("fr");
    UtFlushProfile(nullptr, folder + "/lang_facts.qkf");
    EXPECT_EQ(UtGetProfileString(nullptr, folder + "/lang_facts.qkf", birth->GetSectionName(), "Label", QString()),
              "Naissance");
}
