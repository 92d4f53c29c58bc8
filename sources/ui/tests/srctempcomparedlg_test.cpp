// The comparison dialogs offscreen on a custom definition and the record made
// from it: the verdicts (case rules, field order, another template), the
// Collection row, the detail dialog's updates both ways with undo, the
// "Perform Task" guard, greyed definition sides for a standard collection,
// and the field dialog: a renamed field whose values in three sources follow
// it, the in-use refusal, the name clash and a field created on each side.

#include "sources/ui/srctempcomparedlg.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/linking.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "recordlists/ui/recselexdlg.h"
#include "sources/srctemplates.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Answers "Perform Task" menus: the entries seen (text, enabled) and the
// entry chosen by its first words.
struct MenuAnswer {
    QString choose;
    QStringList seen;
    int shown = 0;
    QAction *operator()(QMenu *menu)
    {
        ++shown;
        seen.clear();
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            seen << (a->isEnabled() ? QString() : QStringLiteral("(grey) ")) + a->text();
            if (!choose.isEmpty() && a->text().startsWith(choose))
                chosen = a;
        }
        return chosen;
    }
};

class SrcTempCompare : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_custom.isValid());
        SetSrcTemplateFolders(QStringLiteral(LINDOREL_STANDARD_SOURCETEMPLATES "/"), m_custom.path() + u'/');
        ClearAllData();
        LindorelTest::ReadTestGedcom(QByteArray("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n"),
                                     QStringLiteral("t.ged"));
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_collection = std::make_unique<CSrcTemplateCollection>(QStringLiteral("Mine"), true);
        auto def = std::make_unique<CSrcTemplateDef>();
        def->name = QStringLiteral("Parish Register");
        def->category = QStringLiteral("Church");
        def->subcategory = QStringLiteral("Registers");
        def->description = QStringLiteral("Baptisms, marriages and burials.");
        def->title = QStringLiteral("{Parish} register");
        def->footnote = QStringLiteral("{Parish} register, {Page}.");
        def->shortFootnote = QStringLiteral("{Parish}, {Page}.");
        def->bibliography = QStringLiteral("{Parish}. Register.");
        const struct {
            const char *name;
            int type;
            bool citation;
        } fields[] = {{"Parish", SrtFieldKind::Place, false}, {"Year", SrtFieldKind::Date, false},
                      {"Page", SrtFieldKind::Text, true}};
        for (const auto &f : fields) {
            auto field = std::make_unique<CSrcTemplateDefField>();
            field->name = QString::fromLatin1(f.name);
            field->code = field->name;
            field->type = f.type;
            field->citation = f.citation;
            def->AddField(field, false);
        }
        m_def = m_collection->AppendDef(std::move(def));
        ASSERT_TRUE(m_collection->Write());
        const SrtDefinition d = m_def->ToRecordDefinition();
        {
            CUndoStep step(224);
            ASSERT_EQ(CSrtRec::AddFromDefinition(&d), 0);
            CDataNode::BroadcastAndCommit();
        }
        ASSERT_EQ(CSrtRec::AllTemplates().size(), 1);
        m_record = CSrtRec::AllTemplates().front();
        CUndoLog::Reset();
        TestModal().OnMenu(std::ref(m_menu));
    }
    void TearDown() override
    {
        TestModal().OnMenu({});
        TestModal().OnDialog({});
        m_def = nullptr;
        m_collection.reset();
        ClearAllData();
    }
    // A source following the record, with a value for the field.
    CSrcRec *AddSource(const QString &code, int kind, const QString &value)
    {
        CSrcRec *source = nullptr;
        CUndoStep step(224);
        source = dynamic_cast<CSrcRec *>(CDataNode::GetRecordRoot(int(RecordKind::Source))->AddChild());
        auto *link = dynamic_cast<CAssocNode *>(source->AddChildOfType(TypeId::SourceTemplate));
        link->SetTarget(m_record);
        CSdFieldNode::AddTo(source, kind, code, value);
        CDataNode::BroadcastAndCommit();
        return source;
    }
    void SetRecordText(int typeId, const QString &text)
    {
        CUndoStep step(CUndoLog::kAutoStep);
        m_record->SetChildText(typeId, text);
        CDataNode::BroadcastAndCommit();
    }
    static int RowOfItem(CSrcTempCompareDlg &dlg, const QString &item, int column, const QString &startsWith)
    {
        for (int i = 0; i < dlg.RowCount(); ++i)
            if (dlg.CellText(i, 0) == item && dlg.CellText(i, column).startsWith(startsWith))
                return i;
        return -1;
    }

    QTemporaryDir m_custom;
    std::unique_ptr<CSrcTemplateCollection> m_collection;
    CSrcTemplateDef *m_def = nullptr;
    CSrtRec *m_record = nullptr;
    MenuAnswer m_menu;
};

} // namespace

// The verdict after one change to either side.
TEST_F(SrcTempCompare, Verdicts)
{
    const struct {
        const char *what;
        std::function<void(SrcTempCompare *)> change;
        const char *verdict;
    } cases[] = {
        {"same", [](SrcTempCompare *) {}, "Match"},
        {"description in another case",
         [](SrcTempCompare *t) { t->SetRecordText(TypeId::DESC, t->m_def->description.toUpper()); }, "Match"},
        {"footnote in another case",
         [](SrcTempCompare *t) { t->SetRecordText(TypeId::Footnote, t->m_def->footnote.toLower()); },
         "Partial match (see differences below)"},
        {"field order",
         [](SrcTempCompare *t) {
             t->m_def->ReorderFields({t->m_def->Field(2), t->m_def->Field(0), t->m_def->Field(1)});
         },
         "Partial match (field order differs - see Help)"},
        {"field prompt",
         [](SrcTempCompare *t) { t->m_def->Field(1)->prompt = QStringLiteral("Year of the entry"); },
         "Partial match (see differences below)"},
        {"collection name", [](SrcTempCompare *t) { t->SetRecordText(TypeId::COLL, QStringLiteral("Other")); }, "Match"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(this);
        CSrcTempCompareDlg dlg(nullptr, m_def);
        EXPECT_EQ(dlg.Record(), m_record);
        EXPECT_EQ(dlg.GetTemplateMatchText(), QString::fromLatin1(c.verdict));
        EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("3153"))->text(), QString::fromLatin1(c.verdict));
        // Nine values, then the fields.
        ASSERT_GE(dlg.RowCount(), 12);
        EXPECT_EQ(dlg.CellText(3, 0), QStringLiteral("Collection"));
        EXPECT_EQ(dlg.CellText(3, 3), QStringLiteral("n/a"));
        // Back to the start for the next case.
        TearDown();
        SetUp();
    }
}

// Rows of fields: "%d. %s (%s)%s" on both sides, a record-only field as its
// own row; a record picked through Browse... with another name is no match.
TEST_F(SrcTempCompare, FieldRowsAndBrowseToAnotherTemplate)
{
    {
        CUndoStep step(CUndoLog::kAutoStep);
        SrtFieldDefinition extra{QStringLiteral("Clerk"), QStringLiteral("Clerk"), QString(), QString(), 1, false};
        m_record->AddFieldDefFromDefinition(extra);
        CDataNode::BroadcastAndCommit();
    }
    CSrcTempCompareDlg dlg(nullptr, m_def);
    ASSERT_EQ(dlg.RowCount(), 9 + 3 + 1);
    EXPECT_EQ(dlg.CellText(9, 1), QStringLiteral("1. Parish (Place)"));
    EXPECT_EQ(dlg.CellText(11, 1), QStringLiteral("3. Page (Text); citation"));
    EXPECT_EQ(dlg.CellText(11, 2), QStringLiteral("3. Page (Text); citation"));
    EXPECT_EQ(dlg.CellText(11, 3), QStringLiteral("yes"));
    EXPECT_EQ(dlg.RowKind(12), CSrcTempCompareDlg::kRowRecordField);
    EXPECT_EQ(dlg.CellText(12, 1), QString());
    EXPECT_EQ(dlg.CellText(12, 2), QStringLiteral("4. Clerk (Name)"));
    EXPECT_EQ(dlg.CellText(12, 3), QStringLiteral("no"));
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("Partial match (see differences below)"));

    // Another template through Browse...: not a match; its fields are all
    // record-only rows (no code in common).
    SrtDefinition other;
    other.name = QStringLiteral("Census");
    other.fields = {{QStringLiteral("Piece"), QStringLiteral("Piece"), QString(), QString(), 0, false}};
    {
        CUndoStep step(224);
        ASSERT_EQ(CSrtRec::AddFromDefinition(&other), 0);
        CDataNode::BroadcastAndCommit();
    }
    CSrtRec *census = CSrtRec::AllTemplates().back();
    auto *box = dlg.findChild<QComboBox *>(QStringLiteral("2764"));
    ASSERT_EQ(box->count(), 2);   // the record, "Browse..."
    bool cancel = true;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *picker = qobject_cast<CRecSelExDlg *>(dialog);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->m_strCaption, QStringLiteral("Select source template record..."));
        if (cancel)
            return int(QDialog::Rejected);
        picker->m_pResult = census;
        return int(QDialog::Accepted);
    });
    dlg.ChooseRecordEntry(1);   // cancelled: the record compared before stays
    EXPECT_EQ(dlg.Record(), m_record);
    EXPECT_EQ(box->currentIndex(), 0);
    cancel = false;
    dlg.ChooseRecordEntry(1);
    EXPECT_EQ(dlg.Record(), census);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("Not a match"));
    EXPECT_EQ(dlg.RowCount(), 9 + 3 + 1);
    EXPECT_EQ(dlg.RowKind(12), CSrcTempCompareDlg::kRowRecordField);
    EXPECT_EQ(dlg.CellText(12, 2), QStringLiteral("1. Piece (Text)"));
}

// A definition without a record of its template: "n/a", only Browse....
TEST_F(SrcTempCompare, NoRecord_NotApplicable)
{
    m_def->name = QStringLiteral("Vestry Book");
    CSrcTempCompareDlg dlg(nullptr, m_def);
    EXPECT_EQ(dlg.Record(), nullptr);
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("n/a"));
    EXPECT_EQ(dlg.CellText(0, 3), QString());
    EXPECT_FALSE(dlg.findChild<QPushButton *>(QStringLiteral("2876"))->isEnabled());
}

// The footnote edited in the record: Update Record (right-side) restores it
// in one undo step; the verdict follows; the menu offers nothing when equal.
TEST_F(SrcTempCompare, Detail_UpdateRecordUndoable)
{
    SetRecordText(TypeId::Footnote, QStringLiteral("Changed."));
    CUndoLog::Reset();
    CSrcTempCompareDlg dlg(nullptr, m_def);
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("Partial match (see differences below)"));
    const int row = RowOfItem(dlg, QStringLiteral("Footnote Format"), 3, QString());
    ASSERT_EQ(row, 7);
    EXPECT_EQ(dlg.CellText(row, 3), QStringLiteral("no"));
    dlg.SelectRow(row);
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *detail = qobject_cast<CSrcTempCompDetailDlg *>(dialog);
        if (!detail)
            return int(QDialog::Rejected);
        m_menu.choose = QStringLiteral("Update Record");
        CUtMessageScript script({kIdOk});
        detail->OnPerformTask();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("The Source Template record will be updated.")});
        return detail->result();
    });
    const int steps = CUndoLog::GetStepCount();
    dlg.OnViewSync();
    EXPECT_TRUE(dlg.Changed());
    EXPECT_EQ(dlg.CellText(row, 3), QStringLiteral("yes"));
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("Match"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CUndoLog::Undo();
    EXPECT_EQ(CSrcTempCompDetailDlg::RecordValue(m_record, 8), QStringLiteral("Changed."));

    CSrcTempCompDetailDlg same(nullptr, m_def, m_record, 6);
    m_menu.choose.clear();
    same.OnPerformTask();
    EXPECT_EQ(m_menu.seen, QStringList{QStringLiteral("(grey) (items match - nothing to do)")});
}

// Update Definition (left-side) writes the collection file; Collection and a
// standard definition keep the definition side greyed.
TEST_F(SrcTempCompare, Detail_UpdateDefinitionAndGreyedSides)
{
    SetRecordText(TypeId::Bibliography, QStringLiteral("{Parish}. Parish register."));
    {
        CSrcTempCompDetailDlg detail(nullptr, m_def, m_record, 7);
        m_menu.choose = QStringLiteral("Update Definition");
        CUtMessageScript script({kIdOk});
        detail.OnPerformTask();
        EXPECT_EQ(detail.result(), QDialog::Accepted);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].contains(QStringLiteral("there is no 'undo' command")));
    }
    CSrcTemplateCollection read(QStringLiteral("Mine"), true);
    ASSERT_TRUE(read.Read(m_collection->FilePath()));
    EXPECT_EQ(read.Def(0)->bibliography, QStringLiteral("{Parish}. Parish register."));

    // Collection differs by nature; its definition side cannot be updated.
    SetRecordText(TypeId::COLL, QStringLiteral("Elsewhere"));
    CSrcTempCompDetailDlg collection(nullptr, m_def, m_record, 4);
    m_menu.choose.clear();
    collection.OnPerformTask();
    ASSERT_EQ(m_menu.seen.size(), 2);
    EXPECT_TRUE(m_menu.seen[0].startsWith(QStringLiteral("(grey) Update Definition")));
    EXPECT_TRUE(m_menu.seen[1].startsWith(QStringLiteral("Update Record")));

    // A standard collection's definition: greyed in both dialogs.
    SrcTemplateCollections all = LoadSrcTemplateCollections();
    CSrcTemplateDef *standard = nullptr;
    for (const auto &c : all)
        if (!c->custom && c->DefCount() > 0)
            standard = c->Def(0);
    ASSERT_NE(standard, nullptr);
    const SrtDefinition sd = standard->ToRecordDefinition();
    ASSERT_EQ(CSrtRec::AddFromDefinition(&sd), 0);
    CDataNode::BroadcastAndCommit();
    CSrtRec *made = CSrtRec::AllTemplates().back();
    {
        CUndoStep step(CUndoLog::kAutoStep);
        made->SetChildText(TypeId::TITL, QStringLiteral("x"));
        CDataNode::BroadcastAndCommit();
    }
    CSrcTempCompDetailDlg title(nullptr, standard, made, 6);
    title.OnPerformTask();
    ASSERT_FALSE(m_menu.seen.isEmpty());
    EXPECT_TRUE(m_menu.seen[0].startsWith(QStringLiteral("(grey) Update Definition")));
    ASSERT_GT(standard->FieldCount(), 0);
    CSrcTempCompMetafieldDlg fields(nullptr, standard, made, standard->Field(0), nullptr);
    fields.OnPerformTask();
    ASSERT_EQ(m_menu.seen.size(), 4);
    EXPECT_TRUE(m_menu.seen[0].startsWith(QStringLiteral("(grey) Update definition field")));
    EXPECT_TRUE(m_menu.seen[1].startsWith(QStringLiteral("(grey) Create new source template definition field")));
    EXPECT_FALSE(m_menu.seen[3].startsWith(QStringLiteral("(grey)")));
}

// A click within 500 ms of the menu closing does not open it again.
TEST_F(SrcTempCompare, PerformTask_DoubleClickGuard)
{
    SetRecordText(TypeId::TITL, QStringLiteral("other"));
    CSrcTempCompDetailDlg detail(nullptr, m_def, m_record, 6);
    auto *task = detail.findChild<QPushButton *>(QStringLiteral("task"));
    ASSERT_NE(task, nullptr);
    task->click();
    task->click();
    EXPECT_EQ(m_menu.shown, 1);
    QThread::msleep(520);
    task->click();
    EXPECT_EQ(m_menu.shown, 2);
}

// The definition's field renamed "Church": the record's field "Parish" takes
// the new name after the caution question, and the values of its three
// sources move to the new code; one undo takes all of it back.
TEST_F(SrcTempCompare, Field_RenameMovesValuesOfThreeSources)
{
    std::vector<CSrcRec *> sources;
    for (const char *parish : {"Ely", "Wells", "Lincoln"})
        sources.push_back(AddSource(QStringLiteral("Parish"), SrtFieldKind::Place, QString::fromLatin1(parish)));
    CUndoLog::Reset();
    m_def->Field(0)->name = QStringLiteral("Church");
    m_def->Field(0)->code = QStringLiteral("Church");
    CSrcTempCompareDlg dlg(nullptr, m_def);
    const int row = RowOfItem(dlg, QStringLiteral("Field"), 1, QStringLiteral("1. Church"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(dlg.CellText(row, 2), QString());   // no record field with that code
    dlg.SelectRow(row);
    QStringList asked;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *fields = qobject_cast<CSrcTempCompMetafieldDlg *>(dialog);
        if (!fields)
            return int(QDialog::Rejected);
        EXPECT_EQ(fields->RecField(), nullptr);
        // The user picks the record's "Parish" on the right.
        fields->findChild<QComboBox *>(QStringLiteral("1998"))->setCurrentIndex(0);
        EXPECT_EQ(fields->findChild<QLineEdit *>(QStringLiteral("rec.code"))->text(), QStringLiteral("{Parish}"));
        m_menu.choose = QStringLiteral("Update record field");
        CUtMessageScript script({kIdOk});
        fields->OnPerformTask();
        asked = script.Texts();
        return fields->result();
    });
    const int steps = CUndoLog::GetStepCount();
    dlg.OnViewSync();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Caution: You are changing the field name and/or type.  This field "
                                                   "is used in 3 Source record(s) which will need")));
    EXPECT_TRUE(dlg.Changed());
    EXPECT_EQ(dlg.SelectedRow(), row);
    EXPECT_EQ(dlg.CellText(row, 2), QStringLiteral("1. Church (Place)"));
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("Match"));
    for (CSrcRec *s : sources) {
        EXPECT_EQ(s->FindSourceDataField(QStringLiteral("Parish"), SrtFieldKind::Place), nullptr);
        auto *moved = dynamic_cast<CSdFieldNode *>(s->FindSourceDataField(QStringLiteral("Church"), SrtFieldKind::Place));
        ASSERT_NE(moved, nullptr);
        EXPECT_FALSE(moved->GetValueText().isEmpty());
    }
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CUndoLog::Undo();
    EXPECT_NE(m_record->FindFieldDefByCodeName(QStringLiteral("Parish")), nullptr);
    for (CSrcRec *s : sources)
        EXPECT_NE(s->FindSourceDataField(QStringLiteral("Parish"), SrtFieldKind::Place), nullptr);
}

// Refusals of the field dialog: the citation flag of a field in use, a name
// the record already has, a definition field that exists; nothing changes.
TEST_F(SrcTempCompare, Field_Refusals)
{
    AddSource(QStringLiteral("Year"), SrtFieldKind::Date, QStringLiteral("1820"));
    CFieldDefNode *year = m_record->FindFieldDefByCodeName(QStringLiteral("Year"));
    CFieldDefNode *page = m_record->FindFieldDefByCodeName(QStringLiteral("Page"));
    ASSERT_TRUE(year && page);
    const struct {
        const char *what;
        int defField;
        CFieldDefNode *recField;
        std::function<void(CSrcTemplateDef *)> change;
        const char *choose;
        const char *message;
    } cases[] = {
        {"citation flag in use", 1, year, [](CSrcTemplateDef *d) { d->Field(1)->citation = true; },
         "Update record field",
         "Cannot update.  You cannot change the 'Citation' setting for a field if it is in use.  This field is in use "
         "in 1 Source record(s)"},
        {"name in the record", 1, year, [](CSrcTemplateDef *d) { d->Field(1)->name = QStringLiteral("Page"); },
         "Update record field",
         "Cannot perform task.  A field with this name or code already exists in the Source Template record."},
        {"new record field clashing", 2, page, [](CSrcTemplateDef *d) { d->Field(2)->prompt = QStringLiteral("p"); },
         "Create new Source Template record field",
         "Cannot perform task.  A field with this name or code already exists in the Source Template record."},
        {"new definition field clashing", 0, year, [](CSrcTemplateDef *d) { d->Field(1)->prompt = QStringLiteral("y"); },
         "Create new source template definition field",
         "Cannot perform task.  A field with this name or code already exists in the source template definition."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(m_def);
        const int steps = CUndoLog::GetStepCount();
        const int fieldsBefore = m_def->FieldCount();
        CSrcTempCompMetafieldDlg fields(nullptr, m_def, m_record, m_def->Field(c.defField), c.recField);
        m_menu.choose = QString::fromLatin1(c.choose);
        CUtMessageScript script;
        fields.OnPerformTask();
        EXPECT_EQ(script.Texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(CUndoLog::GetStepCount(), steps);
        EXPECT_EQ(m_def->FieldCount(), fieldsBefore);
        EXPECT_NE(fields.result(), CSrcTempCompMetafieldDlg::kRebuild);
    }
    EXPECT_EQ(year->GetName(), QStringLiteral("Year"));
    EXPECT_FALSE(year->IsFlagSet());
}

// A field only the definition has becomes a record field (undoable); a field
// only the record has becomes a definition field (written to the file).
TEST_F(SrcTempCompare, Field_CreatedOnEachSide)
{
    auto field = std::make_unique<CSrcTemplateDefField>();
    field->name = QStringLiteral("Folio");
    field->code = QStringLiteral("Folio");
    field->type = SrtFieldKind::Text;
    field->citation = true;
    m_def->AddField(field, false);
    CSrcTempCompareDlg dlg(nullptr, m_def);
    const int row = RowOfItem(dlg, QStringLiteral("Field"), 1, QStringLiteral("4. Folio"));
    ASSERT_GE(row, 0);
    dlg.SelectRow(row);
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *fields = qobject_cast<CSrcTempCompMetafieldDlg *>(dialog);
        if (!fields)
            return int(QDialog::Rejected);
        m_menu.choose = QStringLiteral("Create new Source Template record field");
        CUtMessageScript script({kIdOk});
        fields->OnPerformTask();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("New field will be added to the Source Template record.")});
        return fields->result();
    });
    dlg.OnViewSync();
    EXPECT_EQ(dlg.SelectedRow(), row);
    EXPECT_EQ(dlg.CellText(row, 2), QStringLiteral("4. Folio (Text); citation"));
    EXPECT_EQ(dlg.GetTemplateMatchText(), QStringLiteral("Match"));

    // The record's own field "Clerk" copied into the definition.
    {
        CUndoStep step(CUndoLog::kAutoStep);
        SrtFieldDefinition extra{QStringLiteral("Clerk"), QStringLiteral("Clerk"), QStringLiteral("who wrote"), QString(),
                                 SrtFieldKind::Name, false};
        m_record->AddFieldDefFromDefinition(extra);
        CDataNode::BroadcastAndCommit();
    }
    CSrcTempCompareDlg again(nullptr, m_def);
    const int clerk = RowOfItem(again, QStringLiteral("Field"), 2, QStringLiteral("5. Clerk"));
    ASSERT_GE(clerk, 0);
    EXPECT_EQ(again.RowKind(clerk), CSrcTempCompareDlg::kRowRecordField);
    again.SelectRow(clerk);
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *fields = qobject_cast<CSrcTempCompMetafieldDlg *>(dialog);
        if (!fields)
            return int(QDialog::Rejected);
        EXPECT_EQ(fields->DefField(), nullptr);
        m_menu.choose = QStringLiteral("Create new source template definition field");
        CUtMessageScript script({kIdOk});
        fields->OnPerformTask();
        return fields->result();
    });
    again.OnViewSync();
    ASSERT_EQ(m_def->FieldCount(), 5);
    EXPECT_EQ(m_def->Field(4)->prompt, QStringLiteral("who wrote"));
    EXPECT_EQ(again.RowKind(again.SelectedRow()), CSrcTempCompareDlg::kRowField);
    EXPECT_EQ(again.GetTemplateMatchText(), QStringLiteral("Match"));
    CSrcTemplateCollection read(QStringLiteral("Mine"), true);
    ASSERT_TRUE(read.Read(m_collection->FilePath()));
    EXPECT_EQ(read.Def(0)->FieldCount(), 5);
}

// The browser's Compare/Sync... opens on the selected definition and, after a
// change, shows the row's state again.
TEST_F(SrcTempCompare, Browser_CompareButton)
{
    CSrcTempCollDlg browser(nullptr, 1);
    browser.ChooseCollection(QStringLiteral("Mine"));
    ASSERT_EQ(browser.RowCount(), 1);
    browser.SelectRows({0});
    auto *compare = browser.findChild<QPushButton *>(QString::number(CSrcTempCollDlg::kCompare));
    ASSERT_TRUE(compare->isEnabled());
    QString verdict;
    TestModal().OnDialog([&](QDialog *dialog) {
        if (auto *dlg = qobject_cast<CSrcTempCompareDlg *>(dialog))
            verdict = dlg->GetTemplateMatchText();
        return int(QDialog::Rejected);
    });
    compare->click();
    EXPECT_EQ(verdict, QStringLiteral("Match"));
}
