// The record grid's clipboard and drag and drop over the small family
// (testing/data/family.ged: I1 John = I2 Mary [F1], children I3 and I4, I5
// Pierre unrelated): Copy and Paste with their refusals, undo of each paste,
// the record codes that drags carry and the drops that read them, foreign
// and damaged drag data included.

#include "recordlists/ui/recordlistsui.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/clipformats.h"
#include "ui/commands/commandregistry.h"
#include "ui/tests/uitestsupport.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/nodeclipboard.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "testing/smallfamily.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Every record's fields as indented "tag value" lines: what an undo must give back.
void clipDump(const CDataNode *node, int level, QString &out)
{
    QString value;
    node->GetDisplayText(value, 0);
    out += QString(level * 2, QLatin1Char(' ')) + QString::number(node->GetTypeId()) + QLatin1Char(' ') + value
           + QLatin1Char('\n');
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
        clipDump(c, level + 1, out);
}

QString treeText()
{
    QString out;
    for (int kind = 0; kind < 4; ++kind)
        for (const CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling())
            clipDump(r, 0, out);
    return out;
}

class TagGridClipTest : public ::testing::Test, protected RecordsTest::GridHost
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        SetUpGridHost();
        ClearNodeClipboard();
        RegisterRecordListsServices();
    }
    void TearDown() override { UnregisterRecordListsServices(); }

    CTagGrid *Make(bool multi = false) { return MakeGrid(multi); }
    static CRecordNode *Ind(int id) { return FindRecordById(0, id); }
    static CTreeBoxItem *childRow(CTagGrid *grid, int typeId)
    {
        for (CTreeBoxItem *r = grid->Box()->HeadItem()->firstChild; r; r = r->nextSibling)
            if (reinterpret_cast<CDataNode *>(r->data)->GetTypeId() == typeId)
                return r;
        return nullptr;
    }
    static int childCount(const CDataNode *node, int typeId)
    {
        int n = 0;
        for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling())
            n += c->GetTypeId() == typeId ? 1 : 0;
        return n;
    }
    static QMimeData *dragData(const QByteArray &bytes)
    {
        auto *data = new QMimeData;
        data->setData(UtClipboardFormatName(kClipDataNodeList), bytes);
        return data;
    }
    static QList<int> rowIds(CTagGrid *grid)
    {
        QList<int> ids;
        for (CTreeBoxItem *r = grid->Box()->HeadItem(); r; r = r->nextSibling)
            ids << static_cast<CRecordNode *>(reinterpret_cast<CDataNode *>(r->data))->GetRecordId();
        return ids;
    }
};

} // namespace

// The refusals of Paste, each shown as "Cannot paste.  " and its reason.
TEST_F(TagGridClipTest, Paste_RefusalsShowTheirReason)
{
    CTagGrid *grid = Make();
    struct Case
    {
        const char *name;
        bool copyBirth;      // an individual's birth on the node clipboard
        int targetKind;      // -1 nothing selected, else the record shown (0 I1, 1 F1)
        const char *message;
    } cases[] = {
        {"empty clipboard", false, 0, "Cannot paste.  No data in the clipboard."},
        {"no caret", true, -1, "Cannot paste.  No location has been selected to paste into."},
        {"birth into a family", true, 1, "Cannot paste.  The data in the clipboard cannot be pasted here."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearNodeClipboard();
        if (c.copyBirth) {
            ASSERT_TRUE(CDataNode::BeginClipboardCopy());
            CDataNode::AddToClipboard(Ind(1)->FindChild(TypeId::BIRT));
            CDataNode::EndClipboardCopy();
        }
        grid->SetRecordList(c.targetKind == 1 ? FindRecordById(1, 1) : Ind(1));
        if (c.targetKind < 0)
            grid->Box()->SelectItem(nullptr, true, true);
        const QString before = treeText();
        CUtMessageScript script;
        EXPECT_FALSE(grid->Paste());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().first(), QString::fromLatin1(c.message));
        EXPECT_EQ(treeText(), before);
    }
}

// Several field rows of one record are copied together and pasted into
// another record; the new fields are selected; undo gives the tree back.
TEST_F(TagGridClipTest, CopySeveralRows_PasteIntoAnotherRecord_UndoRestores)
{
    CTagGrid *grid = Make(true);
    grid->SetRecordList(Ind(1));
    CTreeBoxItem *birth = childRow(grid, TypeId::BIRT);
    CTreeBoxItem *death = childRow(grid, TypeId::DEAT);
    ASSERT_TRUE(birth && death);
    grid->SelectRow(birth, false, true, true);
    grid->SelectRow(death, false, true, false);
    CCmdUI copyUi;
    grid->UpdateCopyUI(copyUi);
    EXPECT_TRUE(copyUi.enabled);
    EXPECT_EQ(copyUi.text, QStringLiteral("Copy\tCtrl+C"));
    ASSERT_TRUE(grid->CopySelected());
    ASSERT_EQ(GetNodeClipboard().size(), 2);

    grid->SetRecordList(Ind(5));
    const QString before = treeText();
    const int steps = CUndoLog::GetStepCount();
    CCmdUI pasteUi;
    grid->UpdatePasteUI(pasteUi);
    EXPECT_TRUE(pasteUi.enabled);
    CUtMessageScript script;
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(childCount(Ind(5), TypeId::BIRT), 2);
    EXPECT_EQ(childCount(Ind(5), TypeId::DEAT), 1);
    // The pasted rows are the selection.
    int selected = 0;
    for (CTreeBoxItem *r = grid->Box()->GetNextSelectedItem(nullptr); r; r = grid->Box()->GetNextSelectedItem(r)) {
        ++selected;
        EXPECT_NE(reinterpret_cast<CDataNode *>(r->data)->GetParent(), nullptr);
        EXPECT_EQ(reinterpret_cast<CDataNode *>(r->data)->GetParent(), Ind(5));
    }
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(treeText(), before);

    // A second paste of the same clipboard is one more undo step of its own.
    grid->SetRecordList(Ind(4));
    const QString beforeAlice = treeText();
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(childCount(Ind(4), TypeId::DEAT), 1);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(treeText(), beforeAlice);
}

// Fields of two records are not copied together; a record copies "as text".
TEST_F(TagGridClipTest, Copy_DifferentParentsNothing_RecordAsText)
{
    CTagGrid *grid = Make(true);
    grid->SetRecord(CDataNode::GetRecordRoot(0));
    CTreeBoxItem *john = grid->Box()->HeadItem();
    grid->Box()->ExpandItem(john, true, 1);
    CTreeBoxItem *mary = john->nextSibling;
    grid->Box()->ExpandItem(mary, true, 1);
    ASSERT_TRUE(john->firstChild && mary->firstChild);
    grid->SelectRow(john->firstChild, false, true, true);
    grid->SelectRow(mary->firstChild, false, true, false);
    EXPECT_FALSE(grid->CopySelected());
    EXPECT_TRUE(GetNodeClipboard().isEmpty());

    grid->SelectRow(john, false, true, true);
    CCmdUI ui;
    grid->UpdateCopyUI(ui);
    EXPECT_EQ(ui.text, QStringLiteral("Copy as Text\tCtrl+C"));
    EXPECT_TRUE(grid->CopySelected());
    // A record on the clipboard is no field: the paste item stays disabled.
    CCmdUI pasteUi;
    grid->UpdatePasteUI(pasteUi);
    EXPECT_FALSE(pasteUi.enabled);
}

// The system clipboard gets the text form and the private format; another
// program taking the clipboard empties the node clipboard.
TEST_F(TagGridClipTest, SystemClipboard_TextAndRelease)
{
    CTagGrid *grid = Make();
    grid->SetRecordList(Ind(1));
    grid->SelectRow(childRow(grid, TypeId::BIRT), false, true, true);
    ASSERT_TRUE(grid->CopySelected());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kNodeClipboardFormat)));
    EXPECT_TRUE(data->text().contains(QStringLiteral("1850"))) << data->text().toStdString();
    EXPECT_EQ(GetNodeClipboard().size(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("someone else's text"));
    EXPECT_TRUE(GetNodeClipboard().isEmpty());
}

TEST_F(TagGridClipTest, RecordIdCodes_NameLiveRecordsOnly)
{
    const struct
    {
        const char *code;
        int id;   // 0: no record
    } cases[] = {
        {"I1", 1}, {"I5", 5}, {"I05", 5}, {"i1", 0}, {"I0", 0}, {"I-1", 0}, {"I+1", 0}, {"I", 0},
        {"I1 ", 0}, {" I1", 0}, {"I99", 0}, {"Q1", 0}, {"I12345678901", 0}, {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        CRecordNode *record = FindRecordByIdCode(QString::fromLatin1(c.code));
        if (c.id == 0)
            EXPECT_EQ(record, nullptr);
        else
            ASSERT_TRUE(record && record->GetRecordId() == c.id && record->GetRecordKind() == 0);
    }
    EXPECT_EQ(RecordIdCode(FindRecordById(1, 1)), QStringLiteral("F1"));
    EXPECT_EQ(FindRecordByIdCode(QStringLiteral("F1")), FindRecordById(1, 1));
}

// Dragged records arrive once in a list that accepts them; a family list
// takes no individual.
TEST_F(TagGridClipTest, Drop_RecordsArriveOnceOfTheListsType)
{
    CTagGrid *source = Make(true);
    source->SetRecord(CDataNode::GetRecordRoot(0));
    CTreeBoxItem *first = source->Box()->HeadItem();
    source->SelectRow(first, false, true, true);
    CTreeBoxItem *third = first->nextSibling->nextSibling;
    source->SelectRow(third, false, true, false);
    // The rows' order depends on the list's sort: the ids as shown.
    const QList<int> picked{static_cast<CRecordNode *>(source->RowObject(first))->GetRecordId(),
                            static_cast<CRecordNode *>(source->RowObject(third))->GetRecordId()};
    const QByteArray bytes = source->SelectedRecordRefs();
    ASSERT_FALSE(bytes.isEmpty());

    CTagGrid *list = Make();
    list->RegisterDropTarget();
    EXPECT_EQ(list->Mode(), 3);
    std::unique_ptr<QMimeData> data(dragData(bytes));
    EXPECT_EQ(list->OnDragEnter(list->Box()->viewport(), data.get(), 1, QPoint(5, 5)), int(kDropEffectLink));
    EXPECT_TRUE(list->OnDrop(list->Box()->viewport(), data.get(), kDropEffectLink, QPoint(5, 5)));
    EXPECT_TRUE(list->OnDrop(list->Box()->viewport(), data.get(), kDropEffectLink, QPoint(5, 5)));
    EXPECT_EQ(rowIds(list), picked);
    EXPECT_TRUE(list->Box()->Caret() && list->Box()->Caret()->selected);

    // A grid that accepts drops starts none itself.
    EXPECT_FALSE(list->StartDrag());

    CTagGrid *families = Make();
    families->SetRecord(CDataNode::GetRecordRoot(1));
    families->RegisterDropTarget();
    EXPECT_EQ(families->AddDroppedRecords(data.get()), 0);
    EXPECT_EQ(families->Box()->RowCount(), 1u);

    // Without accepting drops the grid refuses at the entrance.
    CTagGrid *plain = Make();
    EXPECT_EQ(plain->OnDragEnter(plain->Box()->viewport(), data.get(), 1, QPoint(5, 5)), 0);

    // A list grid emptied after it accepted drops (an empty named list shown
    // again) still takes records.
    CTagGrid *emptied = Make();
    ASSERT_TRUE(emptied->RegisterDropTarget());
    emptied->DeleteAllRows(true);
    emptied->ApplyColumnSet(nullptr, nullptr);
    EXPECT_EQ(emptied->OnDragEnter(emptied->Box()->viewport(), data.get(), 1, QPoint(5, 5)), int(kDropEffectLink));
}

// Drag data that is not this session's list adds nothing: another process,
// another session, unknown ids, bytes of any kind.
TEST_F(TagGridClipTest, Drop_ForeignAndStaleDataAddsNothing)
{
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray session = QByteArray::number(GetProjectSessionId());
    const QByteArray header = "Lindorel record references 1\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
        int rows;
    } cases[] = {
        {"this session", header + "process " + pid + "\nsession " + session + "\nI2\nI4\n", 2},
        {"another process", header + "process " + QByteArray::number(QCoreApplication::applicationPid() + 1)
                                + "\nsession " + session + "\nI2\n", 0},
        {"another session", header + "process " + pid + "\nsession " + QByteArray::number(GetProjectSessionId() + 1)
                                + "\nI2\n", 0},
        {"session zero", header + "process " + pid + "\nsession 0\nI2\n", 0},
        {"unknown ids skipped", header + "process " + pid + "\nsession " + session + "\nI77\nX2\nI2junk\nI3\n", 1},
        {"no header", "process " + pid + "\nsession " + session + "\nI2\n", 0},
        {"raw pointers", QByteArray("\x02\x00\x00\x00\x10\x20\x30\x40\x50\x60\x70\x80", 12), 0},
        {"empty", QByteArray(), 0},
        {"binary after the stamp", header + "process " + pid + "\nsession " + session + "\n\xff\xfe\x00I2\n", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CTagGrid *list = Make();
        list->RegisterDropTarget();
        std::unique_ptr<QMimeData> data(dragData(c.bytes));
        list->OnDrop(list->Box()->viewport(), data.get(), kDropEffectLink, QPoint(5, 5));
        EXPECT_EQ(int(list->Box()->RowCount()), c.rows);
        delete list;
    }
    // A list made before the project session ended is stale afterwards.
    const QByteArray before = EncodeRecordRefList({Ind(1)});
    ResetProjectSessionId();
    RecordRefReadInfo info;
    EXPECT_TRUE(DecodeRecordRefList(before, &info).isEmpty());
    EXPECT_TRUE(info.wellFormed);
    EXPECT_TRUE(info.foreign);
}

// A field travels as its record's code and its positions and type: read back
// as the same field while the tree holds it, and as nothing once the positions
// or the type no longer fit; readers of records skip it.
TEST_F(TagGridClipTest, FieldReferences_NameTheFieldOrNothing)
{
    CDataNode *name = Ind(2)->FindChild(TypeId::NAME);
    ASSERT_TRUE(name);
    const QString code = NodeRefCode(name);
    const QString record = RecordIdCode(Ind(2));
    ASSERT_TRUE(code.startsWith(record + QLatin1Char('/'))) << code.toStdString();
    EXPECT_TRUE(code.endsWith(QLatin1Char('~') + QString::number(TypeId::NAME))) << code.toStdString();
    EXPECT_EQ(NodeRefCode(Ind(3)), RecordIdCode(Ind(3)));
    EXPECT_EQ(FindNodeByRefCode(code), name);

    const QByteArray bytes = EncodeNodeRefList({Ind(3), name});
    RecordRefReadInfo info;
    EXPECT_EQ(DecodeNodeRefList(bytes, &info), (QList<CDataNode *>{Ind(3), name}));
    EXPECT_EQ(info.codes, 2);
    EXPECT_EQ(DecodeRecordRefList(bytes, &info), QList<CRecordNode *>{Ind(3)});
    EXPECT_EQ(info.codes, 2);

    const QString deep = record + QLatin1Char('/') + QStringLiteral("0.").repeated(30) + QStringLiteral("0~1");
    for (const QString &bad : {record + QStringLiteral("/0~1"), record + QStringLiteral("/99999~3078"),
                               record + QStringLiteral("/~3078"), record + QStringLiteral("/0.~3078"),
                               record + QStringLiteral("/-1~3078"), record + QStringLiteral("/0"),
                               record + QStringLiteral("/0~"), record + QStringLiteral("/123456~3078"),
                               QStringLiteral("I99999/0~3078"), deep}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(FindNodeByRefCode(bad), nullptr);
    }
}

// An empty link row shows its prompt in the "Message Prompt" colour right of
// column 0 ("<none>" on read-only grids), and no prompt while its link part
// is selected (the selection box is there instead).
TEST_F(TagGridClipTest, EmptyLink_PromptUnlessItsLinkPartIsSelected)
{
    CDataNode *alias = Ind(5)->AddChildOfType(TypeId::ALIA, false, nullptr, false, false);
    ASSERT_TRUE(alias && alias->IsLinkType() && !alias->GetLinkedRecord());
    const QColor prompt = ColorRefToQColor(
        RecordWindowOptions().colours[CRecordWindowOptions::kColourPrompt].colour);
    auto promptInk = [&](CTagGrid *grid, CTreeBoxItem *row) {
        QApplication::processEvents();
        const QImage image = LindorelTest::GrabImage(grid->Box()->viewport()).convertToFormat(QImage::Format_RGB32);
        const int top = grid->Box()->RowTop(row);
        int ink = 0;
        for (int x = grid->Header()->EffectiveRight(0) + 1; x < image.width(); ++x)
            for (int y = top + 1; y < top + grid->Box()->RowHeight() - 1; ++y)
                ink += QColor(image.pixel(x, y)) == prompt ? 1 : 0;
        return ink;
    };
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        CTagGrid *grid = Make();
        grid->editable = editable;
        grid->SetRecordList(Ind(5));
        CTreeBoxItem *row = childRow(grid, TypeId::ALIA);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(grid->EmptyLinkText(), editable ? QStringLiteral("< click here to insert link (or select and press F2) >")
                                                  : QStringLiteral("<none>"));
        EXPECT_GT(promptInk(grid, row), 10);
        grid->SelectRow(row, true, true, true);
        grid->Box()->viewport()->update();
        EXPECT_EQ(promptInk(grid, row), 0);
        Rect empty;
        grid->GetEmptyLinkRect(row, &empty);
        EXPECT_EQ(empty.left, grid->Header()->EffectiveRight(0));
        EXPECT_EQ(empty.Height(), grid->Box()->RowHeight() + 1);
        delete grid;
    }
    alias->Unlink();
    delete alias;
}
