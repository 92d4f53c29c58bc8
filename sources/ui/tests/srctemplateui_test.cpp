// The source template windows offscreen, driven by control id with scripted
// message answers: the browser's filter, collection choice, Add to Project
// with its reports and undo, Clone into "Custom", Delete with its refusals,
// New and View/Edit through the editor (fields added, pasted and moved, the
// save refusals), the clone dialog's refusals, the field dialog's checks, and
// Create Source from Template with the Essentials offer.

#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplatedlg.h"
#include "sources/ui/srctemplatedlgs.h"
#include "sources/ui/srctemplateui.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/taggrid.h"
#include "sources/citationtext.h"
#include "sources/srctemplates.h"
#include "sources/srctemplatesinks.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include "sources/tests/titleformatter.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

template <typename T = QWidget>
T *Control(QWidget *dialog, int id)
{
    return dialog->findChild<T *>(QString::number(id));
}

void Press(QWidget *dialog, int id)
{
    auto *button = Control<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

class SourceTemplateUi : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_custom.isValid());
        SetSrcTemplateFolders(QStringLiteral(LINDOREL_STANDARD_SOURCETEMPLATES), m_custom.path());
        RegisterSourceTemplateServices();
        RegisterSourceTemplateStart();
        SetSourceCitationSink(&m_titles);
        SrcTemplateUiHost host;
        host.isDataOpen = [] { return true; };
        SetSrcTemplateUiHost(host);
        CSrcTempCollDlg::ResetLastCollection();
        ClearAllData();
        LindorelTest::ReadTestGedcom(QByteArray("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n"),
                                     QStringLiteral("t.ged"));
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        SetSrcTemplateUiHost(SrcTemplateUiHost());
        UnregisterSourceTemplateStart();
        UnregisterSourceTemplateServices();
        SetSourceCitationSink(nullptr);
        ClearAllData();
    }
    static int RowOf(CSrcTempCollDlg &dlg, const QString &collection, const QString &name)
    {
        for (int i = 0; i < dlg.RowCount(); ++i)
            if (dlg.CellText(i, 0) == collection && dlg.CellText(i, 3) == name)
                return i;
        return -1;
    }
    QString Custom(const QString &file) const { return m_custom.path() + u'/' + file; }

    QTemporaryDir m_custom;
    TitleFormatter m_titles;
};

} // namespace

// The lists, the filter that only narrows while typing on, the collection box,
// the field list of one selected row and the buttons' states.
TEST_F(SourceTemplateUi, Browser_ListsFiltersAndButtons)
{
    CSrcTempCollDlg dlg(nullptr, 1);
    const int all = dlg.RowCount();
    EXPECT_GE(all, 40);
    EXPECT_FALSE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kAdd)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kCollections)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kCompare)->isEnabled());   // nothing selected

    dlg.SetFilterText(QStringLiteral("reg"));
    const int reg = dlg.RowCount();
    EXPECT_GT(reg, 0);
    EXPECT_LT(reg, all);
    dlg.SetFilterText(QStringLiteral("regis"));
    EXPECT_LE(dlg.RowCount(), reg);
    for (int i = 0; i < dlg.RowCount(); ++i) {
        const CSrcTemplateDef *d = dlg.RowDef(i);
        EXPECT_TRUE(d->GetDisplayName().contains(QStringLiteral("regis"), Qt::CaseInsensitive)
                    || d->category.contains(QStringLiteral("regis"), Qt::CaseInsensitive));
    }
    // Found only in a name: kept (the display name holds the name).
    dlg.SetFilterText(QStringLiteral("Gravestone"));
    ASSERT_EQ(dlg.RowCount(), 1);
    Press(&dlg, CSrcTempCollDlg::kClear);
    EXPECT_EQ(dlg.RowCount(), all);

    dlg.ChooseCollection(QStringLiteral("Military"));
    EXPECT_EQ(dlg.RowCount(), 6);
    dlg.SelectRows({0});
    EXPECT_EQ(Control<QLineEdit>(&dlg, CSrcTempCollDlg::kTemplateName)->text(), dlg.RowDef(0)->GetDisplayName());
    EXPECT_EQ(dlg.FieldRows().size(), dlg.RowDef(0)->FieldCount());
    EXPECT_TRUE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kAdd)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kViewEdit)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kDelete)->isEnabled());   // standard
    dlg.SelectRows({0, 1});
    EXPECT_FALSE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kViewEdit)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kClone)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&dlg, CSrcTempCollDlg::kDelete)->isEnabled());
    EXPECT_TRUE(dlg.FieldRows().isEmpty());

    // The collection chosen is the one shown at the next opening.
    CSrcTempCollDlg again(nullptr, 0);
    EXPECT_EQ(again.RowCount(), 6);
    EXPECT_EQ(Control<QPushButton>(&again, CSrcTempCollDlg::kMore)->text(), QStringLiteral("&More >>"));
    EXPECT_FALSE(Control<QWidget>(&again, CSrcTempCollDlg::kNew)->isVisibleTo(&again));
}

// Add to Project: the counts reported, "Used" afterwards, refusals for what is
// there, one undo for all of them.
TEST_F(SourceTemplateUi, Browser_AddToProjectAndUndo)
{
    CSrcTempCollDlg dlg(nullptr, 1);
    dlg.ChooseCollection(QStringLiteral("Land and Property"));
    dlg.SelectRows({0, 1, 2});
    {
        CUtMessageScript script;
        Press(&dlg, CSrcTempCollDlg::kAdd);
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("3 source template records were added.")});
    }
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 3);
    EXPECT_EQ(dlg.CellText(0, 5), QStringLiteral("yes"));
    {
        CUtMessageScript script;
        dlg.SelectRows({0});
        Press(&dlg, CSrcTempCollDlg::kAdd);
        EXPECT_EQ(script.Texts(),
                  QStringList{QStringLiteral("The selected source template cannot be added to the current project as "
                                             "it has already been added.")});
    }
    {
        CUtMessageScript script({kIdOk, kIdOk});
        dlg.SelectRows({2, 3});
        Press(&dlg, CSrcTempCollDlg::kAdd);
        ASSERT_EQ(script.Count(), 2);
        EXPECT_TRUE(script.Texts()[0].endsWith(QStringLiteral("that are not marked as 'Used' (or 'mod')?")));
        EXPECT_EQ(script.Texts()[1], QStringLiteral("1 source template record was added."));
    }
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 4);
    CUndoLog::Undo();
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 3);
    CUndoLog::Undo();
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 0);
}

// Clone a standard definition into "Custom" (made on the spot, written to
// disk), the clone dialog's refusals, Delete's refusals and the file's end.
TEST_F(SourceTemplateUi, Browser_CloneAndDelete)
{
    CSrcTempCollDlg dlg(nullptr, 1);
    const int gravestone = RowOf(dlg, QStringLiteral("Essentials"), QStringLiteral("Gravestone"));
    ASSERT_GE(gravestone, 0);
    dlg.SelectRows({gravestone});
    QStringList refusals;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *clone = qobject_cast<CSrcTemplateCloneDlg *>(dialog);
        if (!clone)
            return int(QDialog::Rejected);
        EXPECT_EQ(Control<QComboBox>(clone, CSrcTemplateCloneDlg::kCollection)->currentText(), QStringLiteral("Custom"));
        CUtMessageScript script;
        auto *name = Control<QLineEdit>(clone, CSrcTemplateCloneDlg::kName);
        auto *collection = Control<QComboBox>(clone, CSrcTemplateCloneDlg::kCollection);
        const struct {
            const char *name, *collection;
        } tries[] = {{"", "Custom"}, {"Stone", "Bad/Name"}, {"Stone", "Essentials"}, {"My Stone", "Custom"}};
        for (const auto &t : tries) {
            name->setText(QString::fromUtf8(t.name));
            collection->setCurrentText(QString::fromUtf8(t.collection));
            clone->accept();
        }
        refusals = script.Texts();
        return clone->result();
    });
    Press(&dlg, CSrcTempCollDlg::kClone);
    ASSERT_EQ(refusals.size(), 3);
    EXPECT_EQ(refusals[0], QStringLiteral("Please supply both a template name and collection name"));
    EXPECT_TRUE(refusals[1].contains(QStringLiteral("may not contain")));
    EXPECT_EQ(refusals[2], QStringLiteral("You cannot modify a standard collection.  Please choose another collection name."));
    const int clone = RowOf(dlg, QStringLiteral("Custom"), QStringLiteral("My Stone"));
    ASSERT_EQ(clone, gravestone + 1);
    EXPECT_EQ(dlg.SelectedRows(), QList<int>{clone});
    EXPECT_EQ(dlg.CellText(clone, 4), QStringLiteral("yes"));
    CSrcTemplateCollection read(QStringLiteral("Custom"), true);
    ASSERT_TRUE(read.Read(Custom(QStringLiteral("Custom.qkst"))));
    ASSERT_EQ(read.DefCount(), 1);
    EXPECT_EQ(read.Def(0)->footnote, dlg.RowDef(gravestone)->footnote);

    // Delete: standard ones refused, mixed refused, the custom one asked and gone.
    {
        CUtMessageScript script;
        dlg.SelectRows({gravestone, clone});
        Press(&dlg, CSrcTempCollDlg::kDelete);
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Selection includes one or more standard templates.  "
                                                             "Only custom templates can be deleted.")});
        dlg.SelectRows({0, 1});
        Press(&dlg, CSrcTempCollDlg::kDelete);
        EXPECT_EQ(script.Texts().last(), QStringLiteral("Only custom templates can be deleted"));
    }
    {
        CUtMessageScript script({kIdOk});
        dlg.SelectRows({clone});
        Press(&dlg, CSrcTempCollDlg::kDelete);
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Delete selected template(s)?")});
    }
    EXPECT_EQ(RowOf(dlg, QStringLiteral("Custom"), QStringLiteral("My Stone")), -1);
    EXPECT_FALSE(QFileInfo::exists(Custom(QStringLiteral("Custom.qkst"))));
}

// A clone or a delete whose file cannot be written is reported, and the list
// stays as the disk is: no clone row, the deleted template still listed.
TEST_F(SourceTemplateUi, Browser_FailedWritesKeepTheListTrue)
{
    CSrcTempCollDlg dlg(nullptr, 1);
    const int gravestone = RowOf(dlg, QStringLiteral("Essentials"), QStringLiteral("Gravestone"));
    ASSERT_GE(gravestone, 0);
    const int rows = dlg.RowCount();
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *clone = qobject_cast<CSrcTemplateCloneDlg *>(dialog);
        if (!clone)
            return int(QDialog::Rejected);
        Control<QLineEdit>(clone, CSrcTemplateCloneDlg::kName)->setText(QStringLiteral("My Stone"));
        Control<QComboBox>(clone, CSrcTemplateCloneDlg::kCollection)->setCurrentText(QStringLiteral("Custom"));
        clone->accept();
        return clone->result();
    });
    // A folder stands where the collection's file would go.
    const QString file = Custom(QStringLiteral("Custom.qkst"));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
    {
        CUtMessageScript script;
        dlg.SelectRows({gravestone});
        Press(&dlg, CSrcTempCollDlg::kClone);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("An error has occurred.  Unable to rename file")));
    }
    EXPECT_EQ(dlg.RowCount(), rows);
    EXPECT_EQ(RowOf(dlg, QStringLiteral("Custom"), QStringLiteral("My Stone")), -1);

    // Cloned for real, then the file cannot be removed when its last template goes.
    ASSERT_TRUE(QDir(file).removeRecursively());
    {
        CUtMessageScript script;
        dlg.SelectRows({gravestone});
        Press(&dlg, CSrcTempCollDlg::kClone);
        EXPECT_EQ(script.Count(), 0);
    }
    const int clone = RowOf(dlg, QStringLiteral("Custom"), QStringLiteral("My Stone"));
    ASSERT_GE(clone, 0);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
    {
        CUtMessageScript script({kIdOk});
        dlg.SelectRows({clone});
        Press(&dlg, CSrcTempCollDlg::kDelete);
        EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("Delete selected template(s)?"),
                                               QStringLiteral("Unable to save changes to Source Template Type")}));
    }
    EXPECT_EQ(RowOf(dlg, QStringLiteral("Custom"), QStringLiteral("My Stone")), clone);
    ASSERT_NE(dlg.RowDef(clone), nullptr);
    ASSERT_NE(dlg.RowDef(clone)->GetOwner(), nullptr);
    EXPECT_EQ(dlg.RowDef(clone)->GetOwner()->DefCount(), 1);
}

// New... through the editor: the save refusals, a field added through the
// field dialog (with its refusals), fields pasted (renamed) and moved, the
// format check's question, and the new collection's file.
TEST_F(SourceTemplateUi, Editor_NewDefinitionWithFields)
{
    CSrcTempCollDlg dlg(nullptr, 1);
    const int before = dlg.RowCount();
    QStringList messages;
    // The field dialog inside the editor: an Enum without a prompt is refused first.
    auto fieldDialog = [](CSrcTemplateFieldDlg *field) {
        Control<QLineEdit>(field, CSrcTemplateFieldDlg::kName)->setText(QStringLiteral("Parish's Name"));
        EXPECT_EQ(Control<QLineEdit>(field, CSrcTemplateFieldDlg::kCode)->text(), QStringLiteral("{Parishs_Name}"));
        Control<QComboBox>(field, CSrcTemplateFieldDlg::kType)->setCurrentIndex(6);
        field->accept();
        Control<QLineEdit>(field, CSrcTemplateFieldDlg::kPrompt)->setText(QStringLiteral("North|South"));
        field->accept();
        return field->result();
    };
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *field = qobject_cast<CSrcTemplateFieldDlg *>(dialog))
            return fieldDialog(field);
        auto *editor = qobject_cast<CSrcTemplateDlg *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Create Source Template Definition"));
        CUtMessageScript script({kIdOk, kIdOk, kIdNo, kIdOk, kIdYes});
        // Create with no name, then with no collection.
        Press(editor, CSrcTemplateDlg::kSave);
        Control<QLineEdit>(editor, CSrcTemplateDlg::kName)->setText(QStringLiteral("Tithe Map"));
        Press(editor, CSrcTemplateDlg::kSave);
        // A field through the field dialog: an Enum without a prompt is refused first.
        Press(editor, CSrcTemplateDlg::kAddField);
        EXPECT_EQ(editor->WorkingCopy().FieldCount(), 1);
        // Copy it and paste it twice: renamed "(2)", "(3)".
        editor->SelectFields({0});
        Press(editor, CSrcTemplateDlg::kCopy);
        Press(editor, CSrcTemplateDlg::kPaste);
        Press(editor, CSrcTemplateDlg::kPaste);
        EXPECT_EQ(editor->WorkingCopy().Field(2)->name, QStringLiteral("Parish's Name (3)"));
        EXPECT_EQ(editor->SelectedFields(), QList<int>{2});
        editor->SelectFields({2});
        Press(editor, CSrcTemplateDlg::kMoveUp);
        EXPECT_EQ(editor->WorkingCopy().Field(1)->name, QStringLiteral("Parish's Name (3)"));
        EXPECT_EQ(editor->DragText(), QStringLiteral("{Parishs_Name_3}"));
        // "<< Add" on the title format inserts the first field's code.
        editor->InsertFromAddMenu(CSrcTemplateDlg::kTitle, 0);
        Control<QPlainTextEdit>(editor, CSrcTemplateDlg::kFootnote)->setPlainText(QStringLiteral("{Nope}"));
        Control<QComboBox>(editor, CSrcTemplateDlg::kCollection)->setCurrentText(QStringLiteral("Mine"));
        // The check finds {Nope}: "No" stops, then "Yes" saves anyway.
        Press(editor, CSrcTemplateDlg::kSave);
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        Press(editor, CSrcTemplateDlg::kSave);
        messages = script.Texts();
        return editor->result();
    });
    Press(&dlg, CSrcTempCollDlg::kNew);
    ASSERT_EQ(messages.size(), 5);
    EXPECT_EQ(messages[0], QStringLiteral("Please specify the template name"));
    EXPECT_EQ(messages[1], QStringLiteral("Please specify the collection name"));
    EXPECT_EQ(messages[2], QStringLiteral("You must supply a prompt value if the field type is 'enum'.  The values in "
                                          "the prompt list, separated by a vertical bar, will be used as the values in "
                                          "the dropdown list for fields of this type.  See Help for more details."));
    for (int i : {3, 4})
        EXPECT_TRUE(messages[i].startsWith(QStringLiteral("Errors found in templates\r\n\r\nFootnote Errors: \r\nCode "
                                                          "not found: Nope")))
            << messages[i].toStdString();
    EXPECT_TRUE(messages[4].endsWith(QStringLiteral("\r\n\r\nSave anyway?")));
    EXPECT_EQ(dlg.RowCount(), before + 1);
    const int row = RowOf(dlg, QStringLiteral("Mine"), QStringLiteral("Tithe Map"));
    ASSERT_GE(row, 0);
    CSrcTemplateCollection read(QStringLiteral("Mine"), true);
    ASSERT_TRUE(read.Read(Custom(QStringLiteral("Mine.qkst"))));
    ASSERT_EQ(read.DefCount(), 1);
    EXPECT_EQ(read.Def(0)->title, QStringLiteral("{Parishs_Name}"));
    ASSERT_EQ(read.Def(0)->FieldCount(), 3);
    EXPECT_EQ(read.Def(0)->Field(0)->type, SrtFieldKind::Enum);
    EXPECT_EQ(read.Def(0)->Field(1)->name, QStringLiteral("Parish's Name (3)"));
}

// A standard definition opens read only; a custom one is edited, renamed over
// another's name only after the question, and saved to its file.
TEST_F(SourceTemplateUi, Editor_ReadOnlyAndRename)
{
    CSrcTemplateCollection mine(QStringLiteral("Mine"), true);
    for (const char *name : {"First", "Second"}) {
        auto d = std::make_unique<CSrcTemplateDef>();
        d->name = QString::fromUtf8(name);
        d->title = QStringLiteral("t");
        mine.AppendDef(std::move(d));
    }
    ASSERT_TRUE(mine.Write());
    CSrcTempCollDlg dlg(nullptr, 1);
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *editor = qobject_cast<CSrcTemplateDlg *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" (Standard/Read Only)")));
        EXPECT_FALSE(Control<QPushButton>(editor, CSrcTemplateDlg::kSave)->isEnabled());
        EXPECT_TRUE(Control<QPlainTextEdit>(editor, CSrcTemplateDlg::kFootnote)->isReadOnly());
        EXPECT_FALSE(Control<QPushButton>(editor, CSrcTemplateDlg::kPaste)->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(editor, CSrcTemplateDlg::kNext)->isEnabled());
        editor->reject();
        return int(QDialog::Rejected);
    });
    dlg.SelectRows({0});
    Press(&dlg, CSrcTempCollDlg::kViewEdit);

    const int second = RowOf(dlg, QStringLiteral("Mine"), QStringLiteral("Second"));
    ASSERT_GE(second, 0);
    QStringList asked;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *editor = qobject_cast<CSrcTemplateDlg *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" (Custom/Editable)")));
        CUtMessageScript script({kIdCancel, kIdOk});
        auto *name = Control<QLineEdit>(editor, CSrcTemplateDlg::kName);
        name->setText(QStringLiteral("first"));
        Press(editor, CSrcTemplateDlg::kSave);   // cancelled
        Press(editor, CSrcTemplateDlg::kSave);   // saved anyway
        asked = script.Texts();
        editor->reject();
        return int(QDialog::Rejected);
    });
    dlg.SelectRows({second});
    Press(&dlg, CSrcTempCollDlg::kViewEdit);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Template name is already in use within the specified collection.  Save anyway?"));
    CSrcTemplateCollection read(QStringLiteral("Mine"), true);
    ASSERT_TRUE(read.Read(Custom(QStringLiteral("Mine.qkst"))));
    ASSERT_EQ(read.DefCount(), 2);
    EXPECT_EQ(read.Def(0)->name.toLower(), QStringLiteral("first"));
    EXPECT_EQ(read.Def(1)->name.toLower(), QStringLiteral("first"));
}

// The clipboard block: the documented size and a round trip.
TEST_F(SourceTemplateUi, ClipboardFormat_Bytes)
{
    CSrcTemplateDefField a, b;
    a.name = QStringLiteral("Page");
    a.code = QStringLiteral("Page");
    a.type = 0;
    a.citation = true;
    b.name = QStringLiteral("Vol");
    b.code = QStringLiteral("Vol");
    b.prompt = QStringLiteral("x|y");
    b.type = 6;
    const QByteArray bytes = EncodeTemplateFields({&a, &b});
    EXPECT_EQ(bytes.size(), 4 + (2 * (4 + 4) + 13) + (2 * (3 + 3 + 3) + 13));
    const auto back = DecodeTemplateFields(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0]->citation);
    EXPECT_EQ(back[1]->prompt, QStringLiteral("x|y"));
    EXPECT_EQ(back[1]->type, 6);
    EXPECT_TRUE(DecodeTemplateFields(bytes.left(bytes.size() - 1)).empty());
}

// Create Source from Template in a project without templates: the start
// dialog adds Essentials, the picker gives one, the source's title comes from
// its template.
TEST_F(SourceTemplateUi, CreateSourceFromTemplate_OffersEssentials)
{
    QStringList shown;
    TestModal().OnDialog([&](QDialog *dialog) {
        shown << dialog->objectName();
        if (auto *start = qobject_cast<CSrcTemplateStartDlg *>(dialog)) {
            EXPECT_TRUE(Control<QAbstractButton>(start, CSrcTemplateStartDlg::kYes)->isChecked());
            start->accept();
            return start->result();
        }
        if (auto *picker = qobject_cast<CRecSelExDlg *>(dialog)) {
            if (!picker->Initialise())
                return int(QDialog::Rejected);
            CSrtRec *book = nullptr;
            for (CSrtRec *t : CSrtRec::AllTemplates())
                if (t->FieldText(TypeId::NAME) == QLatin1String("Book"))
                    book = t;
            if (!book || !picker->Grid()->SelectObjectRow(book))
                return int(QDialog::Rejected);
            Press(picker, 1);
            return picker->result();
        }
        return int(QDialog::Rejected);
    });
    CRecordNode *made = CreateSourceFromTemplate(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(CSrtRec::AllTemplates().size(), 26);
    auto *source = dynamic_cast<CSrcRec *>(made);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->GetTemplate(), nullptr);
    auto *author = dynamic_cast<CSdFieldNode *>(source->FindSourceDataField(QStringLiteral("Author"), SrtFieldKind::Name));
    auto *title = dynamic_cast<CSdFieldNode *>(source->FindSourceDataField(QStringLiteral("Book_Title"), SrtFieldKind::Text));
    ASSERT_TRUE(author && title);
    author->SetValueText(QStringLiteral("Joan /Hale/"));
    title->SetValueText(QStringLiteral("Parish Life"));
    source->UpdateAutoTitle();
    CDataNode::BroadcastAndCommit();
    QString text;
    source->FindChild(TypeId::TITL)->GetText(text);
    EXPECT_EQ(text, QStringLiteral("Hale, Parish Life"));

    // With templates present there is no offer; "No thank you" adds nothing.
    shown.clear();
    ASSERT_NE(CreateSourceFromTemplate(nullptr), nullptr);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("1125")));
    ClearAllData();
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *start = qobject_cast<CSrcTemplateStartDlg *>(dialog)) {
            Control<QAbstractButton>(start, CSrcTemplateStartDlg::kNo)->click();
            start->accept();
            return start->result();
        }
        ADD_FAILURE() << "no picker without templates";
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(CreateSourceFromTemplate(nullptr), nullptr);
    EXPECT_TRUE(CSrtRec::AllTemplates().isEmpty());
}
