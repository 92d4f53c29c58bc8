// The field-type chooser on the program's schema and the small family
// (testing/data/family.ged: I1 John Smith = I2 Mary Jones, children I3
// William and I4 Alice): the references its rows build are parsed back and
// evaluated on the family; links and qualifiers come and go in place; the
// shortcut, context-root and citation-only rows; single-record-type filling.

#include "model/ui/typetree.h"

#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "testing/smallfamily.h"
#include "model/ui/tests/typetreerows.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ChoiceSink : CTypeTreeSink
{
    int selChanged = 0;
    int chosen = 0;
    void OnSelChanged(CTypeTree *) override { ++selChanged; }
    void OnChosen(CTypeTree *) override { ++chosen; }
};

class TypeTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    static const CTypeNode *Type(int kind) { return GetDataTreeSchema()->RecordType(kind); }
    static quint32 Mask(int kind) { return Type(kind)->GetRecordKindMask(); }

    CTypeTree *Make(quint32 options, quint32 mask, int contextKind = 0)
    {
        tree = new CTypeTree;
        tree->contextKind = contextKind;
        EXPECT_TRUE(tree->Create(Rect(0, 0, 360, 500), &parent, 4, options, mask, &sink));
        parent.resize(360, 500);
        parent.show();
        return tree;
    }
    CTreeBoxItem *Top(const CTypeNode *type) const { return TypeTreeRows::Top(tree, type); }
    CTreeBoxItem *Child(CTreeBoxItem *row, const QString &text) const
    {
        return TypeTreeRows::Child(tree, row, text);
    }
    CTreeBoxItem *Walk(CTreeBoxItem *row, const QStringList &texts) const
    {
        return TypeTreeRows::Walk(tree, row, texts);
    }
    QString Ref(CTreeBoxItem *row, bool arrow = true, bool index = true) const
    {
        QString out;
        return tree->BuildDataRef(row, out, arrow, index);
    }
    static QString Label(int kind, int typeId)
    {
        const CTypeNode *t = Type(kind)->FindChildById(typeId);
        return t ? t->GetDisplayName() : QString();
    }

    ChoiceSink sink;
    QWidget parent;
    CTypeTree *tree = nullptr;
};

QString TextOf(CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out;
}

} // namespace

// The references rows build, parsed back and evaluated on the family.
TEST_F(TypeTreeTest, References_ParseAndReachTheFamily)
{
    Make(CTypeTree::kFollowLinks | CTypeTree::kShowQualifiers, Mask(0) | Mask(1));
    CTreeBoxItem *indi = Top(Type(0));
    ASSERT_NE(indi, nullptr);
    const QString birth = Label(0, TypeId::BIRT);
    const QString date = GetDataTreeSchema()->RecordType(0)->FindChildById(TypeId::BIRT)->FindChildById(TypeId::DATE)
                             ->GetDisplayName();
    const QString name = Label(0, TypeId::NAME);
    const bool namesRepeat = Type(0)->FindChildById(TypeId::NAME)->MaxCount() != 1;
    struct Case
    {
        QStringList rows;
        QString code;
        int start;          // the individual the path starts from
        const char *value;  // what it reaches (text), or null for a record
        int record;         // the record it reaches, or whose NAME it reaches with value null
        bool name = false;
    };
    const Case cases[] = {
        {{birth, date}, QStringLiteral("INDI.BIRT[1].DATE"), 1, "1850", 0},
        {{QStringLiteral("Father"), name},
         QStringLiteral("INDI.~FATH[1]>NAME") + (namesRepeat ? QStringLiteral("[1]") : QString()), 3, nullptr,
         1, true},
        {{QStringLiteral("Mother")}, QStringLiteral("INDI.~MOTH[1]>"), 4, nullptr, 2},
        {{Label(0, TypeId::FAMC) + QLatin1Char('>'), QStringLiteral("Father>")}, QString(), 3, nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows.join(QLatin1Char('/')).toStdString());
        CTreeBoxItem *row = Walk(indi, c.rows);
        ASSERT_NE(row, nullptr);
        const QString code = Ref(row);
        if (!c.code.isEmpty())
            EXPECT_EQ(code, c.code);
        CDataRefPath path;
        QString readable;
        ASSERT_TRUE(tree->GetItemExprText(row, path, readable)) << code.toStdString();
        EXPECT_FALSE(readable.isEmpty());
        CDataNode *reached = path.Evaluate(FindIndRecById(c.start));
        if (c.value)
            EXPECT_EQ(TextOf(reached), QString::fromLatin1(c.value)) << code.toStdString();
        else if (c.name)
            EXPECT_EQ(reached, FindIndRecById(c.record)->FindChild(TypeId::NAME)) << code.toStdString();
        else
            EXPECT_EQ(reached, FindIndRecById(c.record)) << code.toStdString();
    }
    // Without the arrow and the index.
    EXPECT_EQ(Ref(Walk(indi, {birth, date}), false, false), QStringLiteral("INDI.BIRT.DATE"));
    // A qualifier under the date ends the reference with ":" and its keyword.
    CTreeBoxItem *dateRow = Walk(indi, {birth, date});
    CTreeBoxItem *qualifier = nullptr;
    for (CTreeBoxItem *c = dateRow ? (tree->ExpandItem(dateRow, true, 1), dateRow->firstChild) : nullptr; c;
         c = c->nextSibling)
        if ((c->key & CTypeTree::kKeyClassMask) == CTypeTree::kKeyQualifier)
            qualifier = c;
    ASSERT_NE(qualifier, nullptr);
    const QString keyword = tree->RowText(qualifier).mid(1);
    EXPECT_TRUE(tree->RowText(qualifier).startsWith(QLatin1Char(':')));
    EXPECT_EQ(Ref(qualifier), QStringLiteral("INDI.BIRT[1].DATE:") + keyword);
    CDataRefPath qualified;
    QString readable;
    EXPECT_TRUE(tree->GetItemExprText(qualifier, qualified, readable));
    EXPECT_GT(qualified.GetFormatCode(), 0);
}

TEST_F(TypeTreeTest, Shortcuts_TextsAndDescriptions)
{
    Make(0, Mask(0));
    CTreeBoxItem *father = Child(Top(Type(0)), QStringLiteral("Father"));
    ASSERT_NE(father, nullptr);
    QString description;
    tree->GetItemDescription(father, description);
    EXPECT_EQ(description, QStringLiteral("Shortcut to Father Record"));
    CTreeBoxItem *witnessed = Child(Top(Type(0)), QStringLiteral("Witnessed Event"));
    ASSERT_NE(witnessed, nullptr);
    EXPECT_EQ(Ref(witnessed, false, true), QStringLiteral("INDI.~SHAR[1]"));
    EXPECT_EQ(Ref(witnessed, true, true), QStringLiteral("INDI.~SHAR[1]>"));
    // The reference is one the parser takes (the query's Columns page adds it).
    CDataRefPath path;
    QString readable;
    EXPECT_TRUE(tree->GetItemExprText(witnessed, path, readable));
    EXPECT_EQ(readable, QStringLiteral("Witnessed Event"));
}

// With links hidden a link field offers only its own sub-fields; showing
// them adds the linked family's fields, whose references go on after ">";
// hiding them takes those rows away again.
TEST_F(TypeTreeTest, FollowLinks_AddsAndRemovesLinkedRowsInPlace)
{
    Make(0, Mask(0));
    CTreeBoxItem *famc = Child(Top(Type(0)), Label(0, TypeId::FAMC) + QLatin1Char('>'));
    ASSERT_NE(famc, nullptr);
    tree->ExpandItem(famc, true, 1);
    EXPECT_EQ(Child(famc, QStringLiteral("Father>")), nullptr);
    const int before = int(tree->RowCount());
    tree->SetFollowLinks(true);
    CTreeBoxItem *father = Child(famc, QStringLiteral("Father>"));
    ASSERT_NE(father, nullptr);
    EXPECT_TRUE(father->key & CTypeTree::kKeyLinked);
    EXPECT_TRUE(Ref(father).startsWith(QStringLiteral("INDI.FAMC")));
    EXPECT_TRUE(Ref(father).contains(QStringLiteral(">HUSB"))) << Ref(father).toStdString();
    tree->SetFollowLinks(false);
    EXPECT_EQ(int(tree->RowCount()), before);
    for (CTreeBoxItem *c = famc->firstChild; c; c = c->nextSibling)
        EXPECT_FALSE(c->key & CTypeTree::kKeyLinked);
    tree->SetFollowLinks(false);   // no change
    EXPECT_EQ(int(tree->RowCount()), before);
}

TEST_F(TypeTreeTest, ShowQualifiers_AddsAndRemovesQualifierRows)
{
    Make(0, Mask(0));
    const QString birth = Label(0, TypeId::BIRT);
    CTreeBoxItem *birthRow = Child(Top(Type(0)), birth);
    ASSERT_NE(birthRow, nullptr);
    tree->ExpandItem(birthRow, true, 1);
    CTreeBoxItem *date = nullptr;
    for (CTreeBoxItem *c = birthRow->firstChild; c; c = c->nextSibling)
        if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::DATE)
            date = c;
    ASSERT_NE(date, nullptr);
    auto qualifiers = [&](CTreeBoxItem *row) {
        int n = 0;
        for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
            n += (c->key & CTypeTree::kKeyClassMask) == CTypeTree::kKeyQualifier;
        return n;
    };
    EXPECT_EQ(date->expandState, 0);   // a date has no sub-fields
    tree->SetShowQualifiers(true);
    EXPECT_EQ(date->expandState, 2);
    tree->ExpandItem(date, true, 1);
    EXPECT_GT(qualifiers(date), 0);
    tree->SetShowQualifiers(false);
    EXPECT_EQ(qualifiers(date), 0);
    EXPECT_EQ(qualifiers(birthRow), 0);
    EXPECT_EQ(date->expandState, 0);
}

TEST_F(TypeTreeTest, ContextRoots_ByContextKind)
{
    struct Case
    {
        int contextKind;
        bool spouse;
        bool fileRoot;
    };
    for (const Case &c : {Case{1, true, true}, Case{3, false, false}, Case{7, false, false}, Case{0, false, true}}) {
        SCOPED_TRACE(c.contextKind);
        Make(0, Mask(0), c.contextKind);
        CTreeBoxItem *spouse = nullptr, *fileRoot = nullptr;
        for (CTreeBoxItem *r = tree->HeadItem(); r; r = r->nextSibling) {
            if (tree->RowText(r) == QStringLiteral("Current Spouse>"))
                spouse = r;
            if (tree->RowText(r) == QStringLiteral("File Root"))
                fileRoot = r;
        }
        EXPECT_EQ(spouse != nullptr, c.spouse);
        EXPECT_EQ(fileRoot != nullptr, c.fileRoot);
        if (spouse) {
            EXPECT_EQ(Ref(spouse), QStringLiteral("CUR~SPOU>"));
            EXPECT_EQ(Ref(spouse, false), QStringLiteral("CUR~SPOU"));
        }
        if (fileRoot)
            EXPECT_EQ(Ref(fileRoot), QStringLiteral("CUR_FILE_ROOT"));
        delete tree;
    }
}

TEST_F(TypeTreeTest, SingleRecordTypeAndCitationOnly)
{
    tree = new CTypeTree;
    EXPECT_FALSE(tree->Create(Rect(0, 0, 200, 200), &parent, 4, CTypeTree::kSingleRecordType, Mask(0) | Mask(1),
                              nullptr));
    delete tree;
    // One record type: its fields are the top rows, references start with its tag.
    Make(CTypeTree::kSingleRecordType, Mask(1));
    CTreeBoxItem *husband = tree->HeadItem();
    ASSERT_NE(husband, nullptr);
    EXPECT_EQ(CTypeTree::RowType(husband)->TypeId(), TypeId::HUSB);
    EXPECT_TRUE(Ref(husband).startsWith(QStringLiteral("FAM.HUSB"))) << Ref(husband).toStdString();
    delete tree;
    // Citation only: no arrow on the top row, no qualifier or linked rows.
    Make(CTypeTree::kFollowLinks | CTypeTree::kShowQualifiers, CTypeTree::kMaskCitationRoot, 3);
    CTreeBoxItem *citation = tree->HeadItem();
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(tree->RowText(citation), QStringLiteral("Source Citation"));
    EXPECT_FALSE(Ref(citation).endsWith(QLatin1Char('>'))) << Ref(citation).toStdString();
    tree->ExpandItem(citation, true, 1);
    ASSERT_NE(citation->firstChild, nullptr);
    for (CTreeBoxItem *c = citation->firstChild; c; c = c->nextSibling) {
        EXPECT_NE(c->key & CTypeTree::kKeyClassMask, quint32(CTypeTree::kKeyQualifier));
        EXPECT_FALSE(c->key & CTypeTree::kKeyLinked);
    }
}

TEST_F(TypeTreeTest, DoubleClick_ChoosesOrOnlyExpands)
{
    Make(CTypeTree::kExpandAll, Mask(0));
    CTreeBoxItem *indi = Top(Type(0));
    ASSERT_EQ(indi->expandState, 1);   // expand all
    CTreeBoxItem *sex = Child(indi, Label(0, TypeId::SEX));
    ASSERT_NE(sex, nullptr);
    tree->SelectItem(sex, true, true);
    EXPECT_GT(sink.selChanged, 0);
    EXPECT_FALSE(tree->OnLButtonDblClk(tree, sex, CTreeBox::kPartText));
    EXPECT_EQ(sink.chosen, 1);
    tree->OnLButtonDblClk(tree, sex, CTreeBox::kPartImage);
    EXPECT_EQ(sink.chosen, 1);
    tree->dblClickExpandsOnly = true;
    tree->OnLButtonDblClk(tree, indi, CTreeBox::kPartText);
    EXPECT_EQ(indi->expandState, 2);
    EXPECT_EQ(sink.chosen, 1);
}

// A shortcut's record has the same shortcuts again: expanding everything
// must leave them closed, or it never ends.
TEST_F(TypeTreeTest, ExpandEveryField_EndsAndLeavesShortcutsClosed)
{
    Make(CTypeTree::kShowQualifiers, Mask(0) | Mask(1), 1);
    tree->ExpandEveryField();
    EXPECT_GT(tree->RowCount(), 100u);
    int shortcuts = 0;
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        CTreeBoxItem *r = tree->GetItemAtRow(i);
        if (r->key & CTypeTree::kKeyShortcutMask) {
            ++shortcuts;
            EXPECT_NE(r->expandState, 1);
        } else {
            EXPECT_NE(r->expandState, 2) << tree->RowText(r).toStdString();
        }
    }
    EXPECT_GE(shortcuts, 6);   // five of each individual listing, one of each family
}
