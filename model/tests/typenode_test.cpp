// CTypeNode lookups over the built schema and CreateNodeTree.

#include "model/values/valuenode.h"
#include "model/schema/typenode.h"

#include "model/tree/datanode.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"

#include "model/tests/schema_testutil.h"

#include <gtest/gtest.h>

#include <memory>

using SchemaTest::GlobalSchema;

namespace {

CTypeNode *Path(const char *record, const char *path)
{
    CTypeNode *rec = CTypeNode::FindRecordType(QString::fromLatin1(record));
    if (!rec || !*path)
        return rec;
    return rec->FindByPath(QString::fromLatin1(path));
}

class TypeNodeTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlobalSchema().IsLoaded());
        RegisterStandardNodeClasses();
    }
};

// A fact set that knows only an automatic note text.
class AutoNoteFacts final : public CSchemaFactSink
{
public:
    void ReloadAll() override {}
    void BindFactTypes(CSchema *) override {}
    int TimeFrame(const CFactType *) override { return 0; }
    QString FactSetName(const CFactType *) override { return QString(); }
    bool Label(const CFactType *, QString *) override { return false; }
    QString AutoNoteText(const CFactType *) override { return QStringLiteral("Automatic note"); }
};

class CountNumbering final : public CNewRecordSink
{
public:
    void NumberNewRecord(CDataNode *) override { ++numbered; }
    int numbered = 0;
};

} // namespace

// Catches records made without their required and default children.
TEST_F(TypeNodeTree, CreateNodeTree_RecordGetsDefaults)
{
    CTypeNode *indi = Path("INDI", "");
    QList<CDataNode *> created;
    CountNumbering counter;
    CNewRecordSink &saved = GetNewRecordSink();
    SetNewRecordSink(&counter);
    std::unique_ptr<CDataNode> rec(indi->CreateNodeTree(nullptr, true, &created, nullptr, false, nullptr));
    SetNewRecordSink(&saved);
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->IsRecord());
    EXPECT_EQ(rec->GetFieldType(), indi);
    EXPECT_EQ(counter.numbered, 1);
    ASSERT_EQ(created.size(), 3);
    EXPECT_EQ(created.at(0), rec.get());
    EXPECT_NE(rec->FindChild(TypeId::NAME), nullptr);
    EXPECT_NE(rec->FindChild(TypeId::SEX), nullptr);

    std::unique_ptr<CDataNode> bare(indi->CreateNodeTree(nullptr, false, nullptr, nullptr, false, nullptr));
    EXPECT_EQ(bare->GetFirstChild(), nullptr);

    // A required child is made even without defaults.
    std::unique_ptr<CDataNode> note(Path("NOTE", "")->CreateNodeTree(nullptr, false, nullptr, nullptr, false, nullptr));
    ASSERT_NE(note->GetFirstChild(), nullptr);
    EXPECT_EQ(note->GetFirstChild()->GetTypeId(), TypeId::TEXT);
}

// Catches facts placed out of order or made without their date and place.
TEST_F(TypeNodeTree, CreateNodeTree_FactPlacedByPosition)
{
    CTypeNode *indi = Path("INDI", "");
    std::unique_ptr<CDataNode> rec(indi->CreateNodeTree(nullptr, true, nullptr, nullptr, false, nullptr));
    CTypeNode *birt = indi->FindChildByTag(QStringLiteral("BIRT"));
    CTypeNode *chan = indi->FindChildById(TypeId::CHAN);
    CDataNode *stamp = chan->CreateNodeTree(rec.get(), false, nullptr, nullptr, true, nullptr);
    CDataNode *fact = birt->CreateNodeTree(rec.get(), true, nullptr, nullptr, true, nullptr);
    ASSERT_NE(fact, nullptr);
    EXPECT_EQ(fact->GetParent(), rec.get());
    EXPECT_EQ(fact->GetNextSibling(), stamp); // before the change stamp, after NAME and SEX
    EXPECT_NE(fact->FindChild(TypeId::DATE), nullptr);
    EXPECT_NE(fact->FindChild(TypeId::PLAC), nullptr);
    EXPECT_EQ(fact->FindChild(TypeId::NOTEInline), nullptr);
}

// Catches a bound fact type's automatic note text not becoming an inline note.
TEST_F(TypeNodeTree, CreateNodeTree_AutomaticNoteOfBoundFact)
{
    CTypeNode *birt = Path("INDI", "BIRT");
    int dummy = 0;
    birt->SetFactType(reinterpret_cast<CFactType *>(&dummy));
    AutoNoteFacts facts;
    CSchemaFactSink &saved = GetSchemaFactSink();
    SetSchemaFactSink(&facts);
    std::unique_ptr<CDataNode> fact(birt->CreateNodeTree(nullptr, true, nullptr, nullptr, false, nullptr));
    SetSchemaFactSink(&saved);
    birt->SetFactType(nullptr);
    CDataNode *note = fact->FindChild(TypeId::NOTEInline);
    ASSERT_NE(note, nullptr);
    QString text;
    note->GetDisplayText(text);
    EXPECT_EQ(text, QLatin1String("Automatic note"));
    EXPECT_EQ(fact->CountChildren(TypeId::NOTEInline), 1);
}

// Catches the record-kind lookups answering by row where they should by kind.
TEST(TypeNode_RecordKinds, TableLookups)
{
    CSchema &s = GlobalSchema();
    CTypeNode *indi = s.IndividualType();
    EXPECT_EQ(GetRecordKindOfType(indi), 3);
    EXPECT_EQ(GetRecordTypeNumber(indi, true, false), 4);
    EXPECT_EQ(GetRecordTypeNumber(indi, false, false), 103);
    EXPECT_EQ(GetRecordTypeNumber(indi, false, true), 0x65000 | 103);
    EXPECT_EQ(GetRecordTypeNumber(Path("INDI", "BIRT"), true, false), 0);
    EXPECT_EQ(indi->GetRecordKind(), 0);
    EXPECT_EQ(indi->GetRecordTableIndex(), 2);
    EXPECT_EQ(Path("_RNOT", "")->GetRecordKind(), 9);
    EXPECT_EQ(Path("INDI", "BIRT")->GetRecordKind(), -1);

    EXPECT_EQ(indi->GetRecordKindMask(), 1u);
    EXPECT_EQ(Path("_SRCT", "")->GetRecordKindMask(), 4096u);
    EXPECT_EQ(s.FactGroup()->GetRecordKindMask(), 512u);
    EXPECT_EQ(s.CitationGroup()->GetRecordKindMask(), 8192u);
    EXPECT_EQ(Path("INDI", "BIRT")->GetRecordKindMask(), 0u);
    EXPECT_EQ(GetRecordKindMask(8), 1024u);
    EXPECT_EQ(GetRecordKindMask(-2), 512u);

    EXPECT_EQ(GetTypeForKind(-2), s.FactGroup());
    EXPECT_EQ(GetRecordTypeNode(-2), nullptr);
    EXPECT_EQ(GetRecordTypeNode(7), Path("OBJE", ""));
    EXPECT_EQ(GetRecordKindTag(10), QLatin1String("_SRCT"));
    EXPECT_EQ(GetRecordKindPluralName(4), QLatin1String("Repositories"));
    EXPECT_EQ(GetRecordTableSingularName(1), QLatin1String("family"));
    EXPECT_EQ(GetRecordKindFromLetter(QLatin1Char('e')), 9);
    EXPECT_EQ(GetRecordKindFromLetter(QLatin1Char('x')), -1);
    EXPECT_EQ(FindRecordTypeBySingularName(QStringLiteral("Research NOTE")), Path("_RNOT", ""));
    EXPECT_EQ(GetRecordFilterBarTemplate(0, true), 777);
    EXPECT_EQ(GetRecordFilterBarTemplate(9, false), 1089);
    EXPECT_EQ(GetRecordFilterBarTemplate(5, false), 0);
    EXPECT_EQ(GetDefaultTypeImage(), 1);

    struct NameCase {
        int kind;
        bool plural;
        bool capitalised;
        const char *text;
    };
    const NameCase names[] = {
        {-2, true, false, "facts"}, {-2, false, true, "Fact"}, {1, true, false, "families"},
        {0, false, true, "Individual"}, {9, false, false, "research note"}, {12, false, false, ""},
    };
    for (const NameCase &n : names)
        EXPECT_EQ(GetRecordKindName(n.kind, n.plural, n.capitalised), QLatin1String(n.text)) << n.kind;
}

// Catches add-field command ids decoded into the wrong type or context.
TEST(TypeNode_Commands, IdsAndContexts)
{
    GlobalSchema();
    CTypeNode *sour = Path("SOUR", "");
    int context = -1;
    EXPECT_EQ(sour->FindChildByCommandId(25215, &context)->TypeId(), 3001);
    EXPECT_EQ(context, 0);
    EXPECT_EQ(sour->FindChildByCommandId(25007, &context)->TypeId(), 3001);
    EXPECT_EQ(context, 1);
    EXPECT_EQ(sour->FindChildByCommandId(25006, &context), nullptr);

    CTypeNode *alia = Path("INDI", "ALIA");
    CTypeNode *abbr = Path("SOUR", "ABBR");
    std::unique_ptr<CDataNode> any(new CPlainTextNode(abbr));
    EXPECT_EQ(alia->GetCommandId(any.get()), unsigned(3009 + 22006));
    EXPECT_EQ(alia->GetCommandId(nullptr), unsigned(3009 + 22214));
    EXPECT_EQ(abbr->GetCommandId(any.get()), unsigned(3001 + 22214));
    EXPECT_TRUE(abbr->MatchesCommandId(25215));
    EXPECT_TRUE(abbr->MatchesCommandId(25007));
    EXPECT_FALSE(abbr->MatchesCommandId(25216));
}

// Catches wrong description string ids and value kinds of types.
TEST(TypeNode_Reading, DescriptionIdsValueKindsAndTags)
{
    CSchema &s = GlobalSchema();
    EXPECT_EQ(Path("NOTE", "TEXT")->GetDescriptionStringId(), 3997);
    EXPECT_EQ(Path("_RNOT", "TEXT")->GetDescriptionStringId(), 3997);
    EXPECT_EQ(Path("_PLAC", "TEXT")->GetDescriptionStringId(), 3998);
    EXPECT_EQ(Path("_PLAC", "")->GetDescriptionStringId(), 3999);
    EXPECT_EQ(Path("SOUR", "TEXT")->GetDescriptionStringId(), 3125 + 999);
    EXPECT_EQ(Path("INDI", "BIRT")->GetDescriptionStringId(), 4018);

    struct KindCase {
        const char *record;
        const char *path;
        int kind;
    };
    const KindCase kinds[] = {
        {"SOUR", "ABBR", 1}, {"INDI", "OCCU", 1}, {"INDI", "BIRT.PLAC", 4}, {"SOUR", "AUTH", 2},
        {"INDI", "NOTE2", 3}, {"INDI", "SEX", 7}, {"INDI", "FAMC", 12}, {"INDI", "BIRT", 13},
        {"INDI", "", 14}, {"INDI", "BIRT.DATE", 15}, {"INDI", "NAME", 16}, {"_PLAC", "LATLONG", 5},
        {"REPO", "WWW", 6}, {"INDI", "BIRT.AGE", 19}, {"OBJE", "BLOB", 21}, {"INDI", "_FLGS.__LIVING", 20},
        {"SOUR", "_SDATA", 22}, {"OBJE", "FILE.FORM", 10}, {"OBJE", "_FRAME._RECT", 18},
    };
    for (const KindCase &k : kinds) {
        SCOPED_TRACE(std::string(k.record) + "." + k.path);
        ASSERT_NE(Path(k.record, k.path), nullptr);
        EXPECT_EQ(Path(k.record, k.path)->GetValueKind(), k.kind);
    }
    EXPECT_EQ(s.FactGroup()->GetTagText(), QLatin1String("FACT"));
    EXPECT_EQ(Path("INDI", "BIRT")->GetDisplayName(), QLatin1String("Birth"));
    EXPECT_EQ(Path("INDI", "BIRT")->GetFactOrderWeight(), 100);
    EXPECT_TRUE(Path("INDI", "BIRT")->GetFactSetName().isNull());
    // A path part longer than a tag can be finds nothing.
    EXPECT_EQ(Path("INDI", "")->FindByPath(QString(40, QLatin1Char('B'))), nullptr);
    EXPECT_EQ(Path("INDI", "")->FindByPath(QStringLiteral("BIRT.NOPE")), nullptr);
}

// Catches pasting fields that must never be copied, and refusing ordinary facts.
TEST_F(TypeNodeTree, CanPasteSubtree)
{
    CTypeNode *indi = Path("INDI", "");
    CTypeNode *fam = Path("FAM", "");
    std::unique_ptr<CDataNode> famRec(fam->CreateNodeTree(nullptr, false, nullptr, nullptr, false, nullptr));
    CDataNode *chil = fam->FindChildById(TypeId::CHIL)->CreateNodeTree(famRec.get(), false, nullptr, nullptr, true, nullptr);
    CDataNode *marr = fam->FindChildByTag(QStringLiteral("MARR"))->CreateNodeTree(famRec.get(), true, nullptr, nullptr, true, nullptr);
    std::unique_ptr<CDataNode> indiRec(indi->CreateNodeTree(nullptr, false, nullptr, nullptr, false, nullptr));
    CDataNode *famc = indi->FindChildById(TypeId::FAMC)->CreateNodeTree(indiRec.get(), false, nullptr, nullptr, true, nullptr);
    CDataNode *adop = indi->FindChildByTag(QStringLiteral("ADOP"))->CreateNodeTree(indiRec.get(), false, nullptr, nullptr, true, nullptr);
    adop->GetFieldType()->FindChildById(TypeId::FAMC)->CreateNodeTree(adop, false, nullptr, nullptr, true, nullptr);
    CDataNode *birt = indi->FindChildByTag(QStringLiteral("BIRT"))->CreateNodeTree(indiRec.get(), true, nullptr, nullptr, true, nullptr);

    EXPECT_FALSE(fam->CanPasteSubtree(chil));   // the family's own child link
    EXPECT_TRUE(fam->CanPasteSubtree(marr));
    EXPECT_FALSE(indi->CanPasteSubtree(famc));  // from the FAMC group
    EXPECT_TRUE(indi->CanPasteSubtree(adop));   // the adoption's family link is not
    EXPECT_TRUE(indi->CanPasteSubtree(birt));
    EXPECT_FALSE(fam->CanPasteSubtree(birt));   // not a family field
    EXPECT_EQ(indi->FindChildForNode(birt), birt->GetFieldType());
    EXPECT_TRUE(indi->HasChildType(birt->GetFieldType()));
    EXPECT_FALSE(fam->HasChildType(birt->GetFieldType()));
}
