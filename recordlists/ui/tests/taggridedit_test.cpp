// Editing in the record grid over the small family, with John Smith given
// two occupations (Carpenter, then Miller): the in-place editor with real
// clicks and keys (type, Tab, Escape), the delete road's questions, moving
// fields at the edges of their rank, type-ahead timing, every menu command
// undone, and the row and link menus chosen with the mouse.

#include "recordlists/ui/taggrid.h"
#include "recordlists/tests/records_fixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactl.h"
#include "propbox/datactlfactory.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/tests/uitestsupport.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using RecordsTest::ReadRecordsGedcom;
using RecordsTest::WriteRecordsGedcom;

QByteArray FamilyWithOccupations()
{
    QByteArray bytes = RecordsTest::FamilyBytes();
    const QByteArray anchor = "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n";
    const int at = bytes.indexOf(anchor);
    if (at >= 0)
        bytes.insert(at + anchor.size(), "1 OCCU Carpenter\n1 OCCU Miller\n");
    return bytes;
}

class TagGridEditTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RecordsTest::StartRecordsModel());
        RegisterDataCtlFactory();
    }
    static void TearDownTestSuite()
    {
        UnregisterDataCtlFactory();
        RecordsTest::StopRecordsModel();
    }
    void SetUp() override
    {
        UiTest::UseSourceImages();
        RecordWindowOptions() = CRecordWindowOptions();
        RecordWindowOptions().loaded = true;
        QByteArray bytes = FamilyWithOccupations();
        ASSERT_TRUE(bytes.contains("OCCU Miller"));
        ASSERT_TRUE(ReadRecordsGedcom(bytes));
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
        parent.resize(700, 420);
        grid = new CTagGrid;
        ASSERT_TRUE(grid->Create(false, 0, Rect(0, 0, 700, 420), &parent, 600, false, 0, 0, nullptr, false, true, 0,
                                 false, 0));
        grid->resize(700, 420);
        parent.show();
        grid->SetRecord(CDataNode::GetRecordRoot(0));
        RecordsTest::TreeSink().passOn = [this](BroadcastHint hint) { grid->DoCommand(nullptr, hint, nullptr); };
        QApplication::processEvents();
    }
    void TearDown() override
    {
        RecordsTest::TreeSink().passOn = nullptr;
        delete grid;
        grid = nullptr;
        QApplication::processEvents();
    }

    static CIndRec *John() { return static_cast<CIndRec *>(FindIndRecById(1)); }
    static CDataNode *Occupation(int n)
    {
        CDataNode *o = John()->FindChild(TypeId::OCCU);
        for (int i = 0; i < n && o; ++i)
            o = John()->FindChild(TypeId::OCCU, o);
        return o;
    }
    static QString Text(CDataNode *node)
    {
        QString out;
        if (node)
            node->GetDisplayText(out, 0);
        return out;
    }
    CTreeBoxItem *RowOf(CDataNode *node) const
    {
        return grid->Box()->FindItemByData(reinterpret_cast<quintptr>(node));
    }
    // John's row, expanded.
    CTreeBoxItem *ExpandJohn()
    {
        CTreeBoxItem *row = grid->FindRecordRow(John());
        if (row && row->expandState == 2)
            grid->Box()->ExpandItem(row, true, 1);
        grid->Box()->Refresh();
        return row;
    }
    QPoint LabelPoint(CTreeBoxItem *row) const
    {
        return QPoint(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                      grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    }
    QPoint ValuePoint(CTreeBoxItem *row) const
    {
        const Rect r = grid->ValueRect(row);
        return QPoint(r.left + 12, grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    }
    // The open editor and the window that takes its typing.
    CDataCtl *Editor() const { return dynamic_cast<CDataCtl *>(grid->ActiveEditorWindow()); }
    QWidget *EditorEdit() const { return Editor() ? Editor()->GetEditWnd() : nullptr; }
    // Clicks a row's label or value; right-clicks open a menu, whose item
    // with that command is chosen (answering whether it was there and enabled).
    bool ChooseFromMenu(const QPoint &at, int command, QStringList *texts = nullptr)
    {
        bool found = false;
        QTimer::singleShot(30, [&]() {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QList<QAction *> actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i)
                if (actions[i]->menu())
                    actions += actions[i]->menu()->actions();
            QAction *chosen = nullptr;
            for (QAction *a : actions) {
                if (texts && !a->isSeparator())
                    texts->append(a->text());
                if (a->data().toInt() == command && a->isEnabled() && !a->menu())
                    chosen = a;
            }
            found = chosen != nullptr;
            if (chosen)
                chosen->trigger();
            menu->close();
        });
        QWidget *viewport = grid->Box()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        return found;
    }

    QWidget parent;
    CTagGrid *grid = nullptr;
};

// A click on a value opens its editor; typing and Tab store the value and
// move to the next field; Escape keeps the old value; John's row stays open.
TEST_F(TagGridEditTest, ValueClickTypeTabEscape)
{
    CTreeBoxItem *john = ExpandJohn();
    ASSERT_TRUE(john);
    CTreeBoxItem *first = RowOf(Occupation(0));
    ASSERT_TRUE(first);
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(first));
    QWidget *edit = EditorEdit();
    ASSERT_TRUE(edit) << "no editor on the occupation's value";
    EXPECT_EQ(Editor()->GetText(), QStringLiteral("Carpenter"));
    EXPECT_TRUE(edit->hasFocus());
    Editor()->SelectAll();
    QTest::keyClicks(edit, QStringLiteral("Joiner"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(Text(Occupation(0)), QStringLiteral("Joiner"));
    // The commit refreshed the rows in place: John is still expanded, and
    // the editor went on to the second occupation.
    EXPECT_EQ(john->expandState, 1);
    ASSERT_TRUE(grid->ActiveEditorWindow());
    EXPECT_EQ(grid->Box()->Caret(), RowOf(Occupation(1)));
    edit = EditorEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(Editor()->GetText(), QStringLiteral("Miller"));
    QTest::keyClicks(edit, QStringLiteral("XYZ"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(grid->ActiveEditor(), nullptr);
    EXPECT_EQ(Text(Occupation(1)), QStringLiteral("Miller"));
    EXPECT_TRUE(grid->Box()->hasFocus());
    // Shift+Tab walks back.
    QTest::keyClick(grid->Box(), Qt::Key_F2);
    ASSERT_TRUE(EditorEdit());
    QTest::keyClick(EditorEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->Box()->Caret(), RowOf(Occupation(0)));
    QTest::keyClick(EditorEdit(), Qt::Key_Escape);
    // Undo gives the first occupation back.
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Text(Occupation(0)), QStringLiteral("Carpenter"));
}

// The delete road: each selection asks its own question; No and Cancel
// change nothing; the answer that deletes can be undone.
TEST_F(TagGridEditTest, DeleteRoad_QuestionsAndUndo)
{
    struct Case
    {
        const char *name;
        std::function<CTreeBoxItem *()> select;   // selects and gives the row
        const char *question;
        int refuse;
        int accept;
        std::function<bool()> deleted;
    };
    auto fams = [] { return John()->FindChild(TypeId::FAMS); };
    const Case cases[] = {
        {"field", [&] { return RowOf(Occupation(0)); }, "The selected field will be deleted.", kIdCancel, kIdOk,
         [] { return Text(Occupation(0)) == QStringLiteral("Miller"); }},
        {"link", [&] {
             CTreeBoxItem *row = RowOf(fams());
             grid->SelectRow(row, true, true, true);
             return row;
         },
         "Delete link to Family record?", kIdCancel, kIdOk,
         [&] { return fams() && !fams()->GetLinkedRecord() && FindRecordById(1, 1); }},
        {"record", [&] { return grid->FindRecordRow(FindIndRecById(5)); },
         "Careful!  Are you sure you want to delete the Individual record: ", kIdNo, kIdYes,
         [] { return !FindIndRecById(5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpandJohn();
        const QByteArray before = WriteRecordsGedcom();
        CTreeBoxItem *row = c.select();
        ASSERT_TRUE(row);
        if (!(row->key & CTagGrid::kRowLinkPart))
            grid->SelectRow(row, false, true, true);
        {
            CUtMessageScript script({c.refuse});
            QTest::keyClick(grid->Box(), Qt::Key_Delete);
            ASSERT_EQ(script.Count(), 1);
            EXPECT_TRUE(script.Texts().first().startsWith(QString::fromUtf8(c.question))) << script.Texts().first().toStdString();
        }
        EXPECT_EQ(WriteRecordsGedcom(), before);
        {
            CUtMessageScript script({c.accept});
            QTest::keyClick(grid->Box(), Qt::Key_Delete);
        }
        EXPECT_TRUE(c.deleted());
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(WriteRecordsGedcom(), before);
    }
}

// A followed link asks link or record; the first choice removes only the
// link, Cancel nothing.
TEST_F(TagGridEditTest, DeleteRoad_FollowedLinkAsksLinkOrRecord)
{
    ExpandJohn();
    CTreeBoxItem *row = RowOf(John()->FindChild(TypeId::FAMS));
    ASSERT_TRUE(row);
    ASSERT_TRUE(grid->ToggleLink(row));
    ASSERT_TRUE(row->key & CTagGrid::kRowLinkFollowed);
    grid->SelectRow(row, true, true, true);
    const QByteArray before = WriteRecordsGedcom();
    {
        CUtDialogScript cancel({QStringLiteral("cancel")});
        QTest::keyClick(grid->Box(), Qt::Key_Delete);
        ASSERT_EQ(cancel.Starts().size(), 1);
        EXPECT_EQ(cancel.Starts().first(), QStringLiteral("239"));
    }
    EXPECT_EQ(WriteRecordsGedcom(), before);
    {
        CUtDialogScript ok({QStringLiteral("ok")});
        QTest::keyClick(grid->Box(), Qt::Key_Delete);
    }
    ASSERT_TRUE(John()->FindChild(TypeId::FAMS));
    EXPECT_EQ(John()->FindChild(TypeId::FAMS)->GetLinkedRecord(), nullptr);
    EXPECT_TRUE(FindRecordById(1, 1));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WriteRecordsGedcom(), before);
}

// Fields move within their rank only; F7, F8 and the header buttons agree.
// John's fields: NAME, SEX, OCCU Carpenter, OCCU Miller, BIRT, DEAT, FAMS.
TEST_F(TagGridEditTest, MovesStopAtTheEdgesOfTheRank)
{
    CTreeBoxItem *john = ExpandJohn();
    CDataNode *carpenter = Occupation(0);
    CDataNode *miller = Occupation(1);
    auto *up = grid->findChild<CUButton *>(QString::number(CTreeGrid::kButtonAId));
    auto *down = grid->findChild<CUButton *>(QString::number(CTreeGrid::kButtonBId));
    ASSERT_TRUE(up && down);
    const QByteArray before = WriteRecordsGedcom();
    // The first fact: up would pass SEX, another rank.
    grid->SelectRow(RowOf(carpenter), false, true, true);
    EXPECT_FALSE(grid->UpdateMoveUpUI());
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    QTest::keyClick(grid->Box(), Qt::Key_F7);
    EXPECT_EQ(WriteRecordsGedcom(), before);
    QTest::keyClick(grid->Box(), Qt::Key_F8);
    EXPECT_EQ(Occupation(0), miller);
    EXPECT_EQ(grid->Box()->Caret(), RowOf(carpenter));
    EXPECT_TRUE(up->isEnabled());
    // The last fact: down would pass FAMS.
    grid->SelectRow(RowOf(John()->FindChild(TypeId::DEAT)), false, true, true);
    EXPECT_FALSE(grid->UpdateMoveDownUI());
    EXPECT_FALSE(down->isEnabled());
    const QByteArray moved = WriteRecordsGedcom();
    EXPECT_FALSE(grid->MoveFieldDown());
    EXPECT_EQ(WriteRecordsGedcom(), moved);
    // The header button moves the caret's field back up.
    grid->SelectRow(RowOf(carpenter), false, true, true);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(Occupation(0), carpenter);
    // A record row moves nothing.
    grid->SelectRow(john, false, true, true);
    EXPECT_FALSE(grid->UpdateMoveUpUI());
    EXPECT_FALSE(grid->UpdateMoveDownUI());
    EXPECT_FALSE(grid->MoveFieldDown());
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WriteRecordsGedcom(), before);
}

// Type-ahead: keys within 750 ms of each other extend the text; a longer
// pause starts again; one letter again moves on from the selected row.
TEST_F(TagGridEditTest, TypeAheadTiming)
{
    RecordWindowOptions().surnamesFirst = true;
    grid->SetRecord(CDataNode::GetRecordRoot(0));
    grid->Sort(0, false);
    grid->SelectRow(grid->Box()->HeadItem(), false, true, true);
    auto selected = [&] {
        CTreeBoxItem *caret = grid->Box()->Caret();
        // "SMITH, John" as "smith/john".
        return caret && caret->selected ? grid->LabelText(caret).section(QLatin1Char(','), 0, 0).trimmed().toLower() +
                                              QLatin1Char('/') + grid->LabelText(caret).section(QLatin1Char(','), 1).trimmed().toLower()
                                        : QString();
    };
    ASSERT_EQ(selected(), QStringLiteral("dupont/pierre")) << grid->LabelText(grid->Box()->HeadItem()).toStdString();
    const struct
    {
        char key;
        qint64 at;
        const char *text;       // the type-ahead text after the key
        const char *selected;   // surname/given names
    } steps[] = {
        {'j', 10000, "J", "jones/mary"},
        {'o', 10400, "JO", "jones/mary"},
        {'n', 11100, "JON", "jones/mary"},      // 700 ms apart: one word
        {'s', 12000, "S", "smith/alice"},       // 900 ms: a new word
        {'x', 12100, "SX", "smith/alice"},      // no match: the selection stays
        {'d', 13000, "D", "dupont/pierre"},     // from the next row, round to the first
        {'s', 14000, "S", "smith/alice"},
        {'s', 15000, "S", "smith/john"},        // the same letter again moves on
        {'s', 15500, "SS", "smith/john"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text);
        grid->OnTypeAhead(QChar::fromLatin1(s.key), s.at);
        EXPECT_EQ(grid->TypeAheadText(), QString::fromLatin1(s.text));
        EXPECT_EQ(selected(), QString::fromLatin1(s.selected));
    }
    // Keys reach it from the box; Ctrl+letters do not.
    QTest::keyClicks(grid->Box(), QStringLiteral("du"));
    EXPECT_EQ(selected(), QStringLiteral("dupont/pierre")) << grid->TypeAheadText().toStdString();
    QTest::qWait(800);
    QTest::keyClick(grid->Box(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringLiteral("dupont/pierre"));
}

// Every command of the menus changes the tree, and undo gives it back.
TEST_F(TagGridEditTest, EachCommandUndoneRestoresTheTree)
{
    const CTypeNode *indi = John()->GetFieldType();
    const CTypeNode *occu = indi->FindChildById(TypeId::OCCU);
    const CTypeNode *fams = indi->FindChildById(TypeId::FAMS);
    const CTypeNode *flags = indi->FindChildById(TypeId::Flags);
    ASSERT_TRUE(occu && fams && flags);
    const CTypeNode *flag = nullptr;
    for (const CTypeNode *t = flags->FirstChildType(); t && !flag; t = t->NextSibling())
        if (!t->IsInclude() && !t->IsHidden() && t->ValueType() == kVtFlag)
            flag = t;
    ASSERT_TRUE(flag);
    struct Case
    {
        const char *name;
        int command;
        std::function<CDataNode *()> node;
        int kind;
        int answer;
    };
    const Case cases[] = {
        {"add a field", int(occu->GetCommandId(nullptr)), [] { return (CDataNode *)John(); }, CTagGrid::kApplyNode, 0},
        {"link to a new family", int(fams->GetCommandId(John())), [] { return (CDataNode *)John(); },
         CTagGrid::kApplyNode, 0},
        {"set a flag", int(flag->GetCommandId(nullptr)), [] { return (CDataNode *)John(); }, CTagGrid::kApplyNode, 0},
        {"new record", TagGridCmd::NewRecord, [] { return (CDataNode *)John(); }, CTagGrid::kApplyNode, 0},
        {"clear link", TagGridCmd::ClearLink, [] { return John()->FindChild(TypeId::FAMS); }, CTagGrid::kApplyLink, 0},
        {"relink to new", int(fams->GetCommandId(John())), [] { return John()->FindChild(TypeId::FAMS); },
         CTagGrid::kApplyLink, 0},
        {"delete field", TagGridCmd::DeleteField, [] { return Occupation(1); }, CTagGrid::kApplyNode, 0},
        {"delete linked record", TagGridCmd::DeleteLinkedRecord, [] { return John()->FindChild(TypeId::FAMS); },
         CTagGrid::kApplyNode, kIdYes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpandJohn();
        grid->SelectRow(grid->FindRecordRow(John()), false, true, true);
        const QByteArray before = WriteRecordsGedcom();
        const int individuals = CDataNode::GetRecordCount(0);
        CUtMessageScript script;
        if (c.answer)
            script.Push(c.answer);
        EXPECT_TRUE(grid->ExecuteCommand(c.command, c.node(), c.kind));
        EXPECT_NE(WriteRecordsGedcom(), before);
        EXPECT_EQ(CUndoLog::GetOpenStepKind(), -1);
        if (c.command == TagGridCmd::NewRecord) {
            EXPECT_EQ(CDataNode::GetRecordCount(0), individuals + 1);
            // The new record is opened at its first field that edits in
            // place (or its own row when it has none).
            CDataNode *made = grid->GetSelectedObject();
            CDataNode *record = made ? (made->IsRecord() ? made : made->GetOwnerRecord()) : nullptr;
            ASSERT_TRUE(record);
            EXPECT_EQ(static_cast<CRecordNode *>(record)->GetRecordId(), 6);
            grid->CloseEditor(false);
        }
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(WriteRecordsGedcom(), before);
        EXPECT_EQ(grid->Box()->ShownRowCount() > 0, true);
    }
    // A record picker that answers "cancelled" changes nothing.
    const QByteArray before = WriteRecordsGedcom();
    EXPECT_FALSE(grid->ExecuteCommand(int(fams->GetCommandId(nullptr)), John(), CTagGrid::kApplyNode));
    EXPECT_EQ(WriteRecordsGedcom(), before);
}

// Link to Existing for a kind other than individuals and families: the
// general picker lists that kind's records; the chosen one is linked in one
// undo step, and a cancelled picker changes nothing.
TEST_F(TagGridEditTest, LinkToAnExistingSourceThroughTheGeneralPicker)
{
    const CTypeNode *sour = John()->GetFieldType()->FindChildById(TypeId::SOUR);
    ASSERT_TRUE(sour);
    CDataNode *source = CDataNode::GetRecordRoot(3) ? CDataNode::GetRecordRoot(3)->GetFirstChild() : nullptr;
    ASSERT_TRUE(source);
    const QByteArray before = WriteRecordsGedcom();
    int listed = -1;
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        TestModal().OnDialog([&](QDialog *d) {
            auto *picker = dynamic_cast<CRecSelExDlg *>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker || !picker->Initialise())
                return int(QDialog::Rejected);
            listed = picker->Grid()->Box()->ShownRowCount();
            if (!choose)
                return int(QDialog::Rejected);
            picker->Grid()->SelectObjectRow(source);
            picker->accept();
            return picker->result();
        });
        const bool done = grid->ExecuteCommand(int(sour->GetCommandId(nullptr)), John(), CTagGrid::kApplyNode);
        TestModal().OnDialog({});
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(done, choose);
        if (!choose) {
            EXPECT_EQ(WriteRecordsGedcom(), before);
            continue;
        }
        const QByteArray after = WriteRecordsGedcom();
        EXPECT_EQ(after.count("1 SOUR @S1@"), 2);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(WriteRecordsGedcom(), before);
    }
    // Add Link to New Source Record: a new source, linked.
    EXPECT_TRUE(grid->ExecuteCommand(int(sour->GetCommandId(John())), John(), CTagGrid::kApplyNode));
    const QByteArray made = WriteRecordsGedcom();
    EXPECT_TRUE(made.contains("1 SOUR @S2@\r\n")) << made.constData();
    EXPECT_TRUE(made.contains("0 @S2@ SOUR\r\n"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WriteRecordsGedcom(), before);
}

// The row menu of a record adds a field; the link menu of a link clears it;
// the background menu makes a new record; a grid without owner greys what
// only a window can run.
TEST_F(TagGridEditTest, MenusWithTheMouse)
{
    CTreeBoxItem *john = ExpandJohn();
    const CTypeNode *occu = John()->GetFieldType()->FindChildById(TypeId::OCCU);
    const int occupations = John()->CountChildren(TypeId::OCCU);
    QStringList texts;
    EXPECT_TRUE(ChooseFromMenu(LabelPoint(john), int(occu->GetCommandId(nullptr)), &texts));
    EXPECT_EQ(John()->CountChildren(TypeId::OCCU), occupations + 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Add Attribute")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Copy as Text\tCtrl+C")));
    // The new field's row is selected, John still expanded.
    EXPECT_EQ(john->expandState, 1);
    EXPECT_EQ(grid->GetSelectedObject()->GetTypeId(), TypeId::OCCU);

    CTreeBoxItem *fams = RowOf(John()->FindChild(TypeId::FAMS));
    ASSERT_TRUE(fams);
    texts.clear();
    EXPECT_TRUE(ChooseFromMenu(ValuePoint(fams), TagGridCmd::ClearLink, &texts));
    EXPECT_TRUE(texts.contains(QStringLiteral("Replace Link With...")));
    EXPECT_EQ(John()->FindChild(TypeId::FAMS)->GetLinkedRecord(), nullptr);
    // Properties needs a window that runs it.
    texts.clear();

    const int individuals = CDataNode::GetRecordCount(0);
    const QPoint below(20, grid->Box()->viewport()->height() - 5);
    EXPECT_TRUE(ChooseFromMenu(below, TagGridCmd::NewRecord, &texts));
    EXPECT_EQ(CDataNode::GetRecordCount(0), individuals + 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("New Individual")));
}

// An empty link's value opens the link menu at once with the link commands;
// a read-only grid's background menu offers only "<Empty>".
TEST_F(TagGridEditTest, EmptyLinkMenuAndReadOnlyBackground)
{
    ExpandJohn();
    // Empty the family link first.
    CDataNode *link = John()->FindChild(TypeId::FAMS);
    ASSERT_TRUE(grid->ExecuteCommand(TagGridCmd::ClearLink, link, CTagGrid::kApplyLink));
    CTreeBoxItem *row = RowOf(John()->FindChild(TypeId::FAMS));
    ASSERT_TRUE(row);
    const CTypeNode *fams = John()->FindChild(TypeId::FAMS)->GetFieldType();
    bool chose = false;
    QTimer::singleShot(30, [&]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (a->data().toInt() == int(fams->GetCommandId(John()->FindChild(TypeId::FAMS))) && a->isEnabled()) {
                chose = true;
                a->trigger();
            }
        menu->close();
    });
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(row));
    QApplication::processEvents();
    EXPECT_TRUE(chose);
    ASSERT_TRUE(John()->FindChild(TypeId::FAMS));
    EXPECT_TRUE(John()->FindChild(TypeId::FAMS)->GetLinkedRecord());

    grid->editable = false;
    QStringList texts;
    EXPECT_FALSE(ChooseFromMenu(QPoint(20, grid->Box()->viewport()->height() - 5), TagGridCmd::Empty, &texts));
    EXPECT_EQ(texts, QStringList{QStringLiteral("<Empty>")});
}

} // namespace
