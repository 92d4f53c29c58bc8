// Data-reference paths: parsing, code text round trips, readable text and
// evaluation against a small family.

#include "recordtree_fixture.h"

#include "model/schema/condition.h"
#include "model/tree/datarefpath.h"

using namespace TreeTest;

namespace {

class PathTest : public RecordTreeTest
{
protected:
    void SetUp() override
    {
        RecordTreeTest::SetUp();
        ann = AddIndividual(QStringLiteral("Ann /Lee/"));
        bob = AddIndividual(QStringLiteral("Bob /Lee/"));
        cat = AddIndividual(QStringLiteral("Cat /Lee/"));
        dan = AddIndividual(QStringLiteral("Dan /Lee/"));
        AddFact(ann, kBirt, QStringLiteral("1900"), QStringLiteral("Leeds"));
        AddFact(ann, kBirt, QStringLiteral("1901"), {});
        fam = AddFamily();
        Link(fam, kHusb, bob);
        Link(fam, kWife, cat);
        Link(fam, kChil, ann);
        Link(fam, kChil, dan);
        AddFact(fam, kMarr, QStringLiteral("1899"), {});
        Link(ann, kFamc, fam);
        Link(dan, kFamc, fam);
        bobFams = Link(bob, kFams, fam);
        Link(cat, kFams, fam);
        CDataNode::BroadcastAndCommit();
    }

    CRecordNode *ann = nullptr;
    CRecordNode *bob = nullptr;
    CRecordNode *cat = nullptr;
    CRecordNode *dan = nullptr;
    CRecordNode *fam = nullptr;
    TestLinkNode *bobFams = nullptr;
};

class ContextSink : public CDataRefSink
{
public:
    CDataNode *GetContextObject(int root) override
    {
        ++calls;
        return root == kRefRootBase ? base : (root == kRefRootFams ? fams : nullptr);
    }
    CDataNode *base = nullptr;
    CDataNode *fams = nullptr;
    int calls = 0;
};

} // namespace

// Catches texts that do not come back unchanged from their parsed path.
TEST_F(PathTest, Parse_CodeTextRoundTrips)
{
    const char *texts[] = {
        "INDI",
        "INDI.NAME",
        "INDI.BIRT.DATE",
        "INDI.BIRT[2].DATE",
        "INDI.BIRT[last].PLAC",
        "INDI.BIRT[all].DATE",
        "INDI.BIRT[preferred]",
        "INDI.FAMC>HUSB>NAME",
        "INDI.FAMC>",
        "FAM.CHIL[2]>",
        "INDI.~FATHER.NAME",
        "INDI.~SPOUSE[2].BIRT.DATE",
        "INDI.BIRT.DATE:YEAR",
        "INDI.NAME:SURNAME",
        "CUR_BASE.NAME",
        "CUR~FAMS>MARR.DATE",
        "CUR~SPOU>BIRT.DATE",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(t)));
        EXPECT_EQ(path.GetCodeText(), QString::fromLatin1(t));
        CDataRefPath again;
        ASSERT_TRUE(again.Parse(path.GetCodeText()));
        EXPECT_TRUE(again.Equals(path));
    }
    // Accepted variants come back in the canonical form.
    const struct {
        const char *in;
        const char *out;
    } variants[] = {
        {"%INDI.BIRT[1].DATE%", "INDI.BIRT.DATE"},
        {"INDI~FATHER.NAME", "INDI.~FATHER.NAME"},
        {"INDI.BIRT[First].DATE:Short", "INDI.BIRT.DATE:COMPACT"},
    };
    for (const auto &v : variants) {
        SCOPED_TRACE(v.in);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(v.in)));
        EXPECT_EQ(path.GetCodeText(), QString::fromLatin1(v.out));
    }
}

// Catches bad texts accepted as paths (they would evaluate to nonsense).
TEST_F(PathTest, Parse_RefusesBadTexts)
{
    const char *texts[] = {
        "", "%%", "INDI.", "INDI..NAME", "INDI.XYZ", "INDI.BIRT[0]", "INDI.BIRT[x]", "INDI.BIRT[2",
        "NOPE.NAME", "INDI.NAME>NAME", "INDI.BIRT.DATE:BOGUS", "INDI.NAME:YEAR", "CUR_NOPE.NAME",
        "CUR_SPOU.NAME", "FAM.~FATHER", "INDI.~UNCLE", "INDI.FAMC>~FATHER", "INDI NAME",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        CDataRefPath path;
        EXPECT_FALSE(path.Parse(QString::fromLatin1(t)));
        EXPECT_TRUE(path.IsEmpty());
    }
}

// Catches wrong instances, links not followed, relations going the wrong way
// and start records of the wrong type being accepted.
TEST_F(PathTest, Evaluate_ReachesTheRightField)
{
    ContextSink context;
    context.base = ann;
    context.fams = bobFams;
    struct Case {
        const char *path;
        CRecordNode **start;
        const char *expected;   // display text; null: no node
    };
    const Case cases[] = {
        {"INDI.NAME", &ann, "Ann /Lee/"},
        {"INDI.BIRT.DATE", &ann, "1900"},
        {"INDI.BIRT[2].DATE", &ann, "1901"},
        {"INDI.BIRT[last].DATE", &ann, "1901"},
        {"INDI.BIRT[last].PLAC", &ann, nullptr},
        {"INDI.BIRT[3].DATE", &ann, nullptr},
        {"INDI.FAMC>HUSB>NAME", &ann, "Bob /Lee/"},
        {"INDI.FAMC>MARR.DATE", &dan, "1899"},
        {"INDI.~FATHER.NAME", &ann, "Bob /Lee/"},
        {"INDI.~MOTHER.NAME", &dan, "Cat /Lee/"},
        {"INDI.~SPOUSE.NAME", &bob, "Cat /Lee/"},
        {"INDI.~CHILD[2].NAME", &cat, "Dan /Lee/"},
        {"INDI.~CHILD[3].NAME", &cat, nullptr},
        {"INDI.~FATHER.NAME", &bob, nullptr},
        {"INDI.NAME", &fam, nullptr},
        {"FAM.MARR.DATE", &fam, "1899"},
        {"CUR_BASE.BIRT[2].DATE", &bob, "1901"},
        {"CUR~FAMS>MARR.DATE", &ann, "1899"},
        {"CUR_FILE_ROOT.NAME", &dan, "Ann /Lee/"},
        {"CUR_TREE_ROOT.NAME", &ann, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(c.path)));
        CDataNode *node = path.Evaluate(*c.start, false, 0, &context);
        if (!c.expected) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Text(node), QString::fromLatin1(c.expected));
    }
    // A path that ends with a followed link reaches the record itself.
    CDataRefPath toRecord;
    ASSERT_TRUE(toRecord.Parse(QStringLiteral("FAM.CHIL[2]>")));
    EXPECT_EQ(toRecord.Evaluate(fam), dan);
    EXPECT_EQ(toRecord.GetTargetType(), RecordType(0));
    // Without a sink, context roots reach nothing.
    CDataRefPath rooted;
    ASSERT_TRUE(rooted.Parse(QStringLiteral("CUR_BASE.NAME")));
    EXPECT_EQ(rooted.Evaluate(ann), nullptr);
    // The step limit stops early.
    CDataRefPath date;
    ASSERT_TRUE(date.Parse(QStringLiteral("INDI.BIRT[2].DATE")));
    EXPECT_EQ(date.Evaluate(ann, false, 0, nullptr, false, 2), ann->FindChild(kBirt, ann->FindChild(kBirt)));
    // A start record of another type is refused unless the check is skipped.
    EXPECT_EQ(date.Evaluate(fam), nullptr);
    EXPECT_EQ(date.Evaluate(fam, false, 0, nullptr, true), nullptr);
}

// Catches a path made from a node that does not lead back to that node.
TEST_F(PathTest, SetFromNode_RoundTripsToTheNode)
{
    CDataNode *second = ann->FindChild(kBirt, ann->FindChild(kBirt));
    CDataNode *dateNode = second->FindChild(kDate);
    CDataRefPath path;
    path.SetFromNode(dateNode);
    EXPECT_EQ(path.GetCodeText(), QStringLiteral("INDI.BIRT[2].DATE"));
    EXPECT_EQ(path.Evaluate(ann), dateNode);
    EXPECT_TRUE(path.AppliesToRecord(dan));
    EXPECT_FALSE(path.AppliesToRecord(fam));
    EXPECT_FALSE(path.IsReadOnly());
    EXPECT_FALSE(path.HasLinkStep());

    CDataRefPath relative;
    ASSERT_TRUE(relative.SetFromNodeRelative(second, kPlac));
    EXPECT_EQ(relative.GetCodeText(), QStringLiteral("INDI.BIRT[2].PLAC"));
    EXPECT_FALSE(relative.SetFromNodeRelative(second, kHusb));
    EXPECT_TRUE(relative.IsEmpty());
}

// Catches readable texts that lose the instance or the relation, and the short
// form keeping the record step.
TEST_F(PathTest, GetText_ShortAndLong)
{
    struct Case {
        const char *path;
        bool skipRecord;
        const char *text;
    };
    const Case cases[] = {
        {"INDI.BIRT[2].DATE", false, "INDI label BIRT label[2] DATE label"},
        {"INDI.BIRT[2].DATE", true, "BIRT label[2] DATE label"},
        {"INDI.~FATHER.NAME", true, "Father NAME label"},
        {"CUR_BASE.NAME", true, "Base Person NAME label"},
        {"INDI.BIRT.DATE:YEAR", true, "BIRT label DATE label (Year)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(c.path)));
        QString text;
        path.GetText(text, c.skipRecord, -1);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

// Catches creation that makes too few instances or stops at the first missing
// step.
TEST_F(PathTest, FindFirstMatch_CreatesMissingNodes)
{
    CDataRefPath path;
    ASSERT_TRUE(path.Parse(QStringLiteral("INDI.BIRT[2].DATE")));
    EXPECT_EQ(path.FindFirstMatch(dan, false, 0), nullptr);
    CDataNode *made = path.FindFirstMatch(dan, false, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dan->CountChildren(kBirt), 2);
    EXPECT_EQ(made->GetParent(), dan->FindChild(kBirt, dan->FindChild(kBirt)));
    EXPECT_EQ(path.Evaluate(dan), made);
    EXPECT_EQ(path.FindFirstMatch(fam, false, 1), nullptr);   // not an individual
}

// Catches relative paths (in a field's context) parsed against the record.
TEST_F(PathTest, Parse_RelativeToStartType)
{
    const CTypeNode *birtType = RecordType(0)->FindChildById(kBirt);
    CDataRefPath path;
    ASSERT_TRUE(path.Parse(QStringLiteral("~.DATE"), birtType));
    EXPECT_EQ(path.GetCodeText(), QStringLiteral("~.DATE"));
    EXPECT_EQ(Text(path.Evaluate(ann->FindChild(kBirt))), QStringLiteral("1900"));
    ASSERT_TRUE(path.Parse(QStringLiteral("PLAC"), birtType));
    EXPECT_EQ(Text(path.Evaluate(ann->FindChild(kBirt))), QStringLiteral("Leeds"));
    ASSERT_TRUE(CDataRefPath::ParseWithShortcuts(path, QStringLiteral("%~~FATHER.NAME"), RecordType(0)));
    EXPECT_EQ(Text(path.Evaluate(dan)), QStringLiteral("Bob /Lee/"));
    EXPECT_FALSE(CDataRefPath::ParseWithShortcuts(path, QStringLiteral("INDI.NAME"), RecordType(0)));
}

// Catches tags that keep characters GEDCOM tags may not hold.
TEST(DataRefTags, MakeCustomTags)
{
    EXPECT_EQ(DataRefMakeCustomTag(QStringLiteral("Military service (WW1)!"), 100),
              QStringLiteral("MILITARY_SERVICE_WW1"));
    EXPECT_EQ(DataRefMakeCustomTag(QStringLiteral("abcdef"), 3), QStringLiteral("ABC"));
    EXPECT_EQ(DataRefMakeCustomFactTag(QStringLiteral("Blood group"), true), QStringLiteral("_ATTR-BLOOD_GROUP"));
    EXPECT_EQ(DataRefMakeCustomFactTag(QStringLiteral("Emigration"), false), QStringLiteral("EVEN-EMIGRATION"));
    EXPECT_EQ(DataRefMakeCustomFactTag(QStringLiteral("Emigration"), false, 7), QStringLiteral("EVEN-EM"));

    QString label = QStringLiteral("  Blood group  ");
    EXPECT_TRUE(DataRefCleanFactLabel(label));
    EXPECT_EQ(label, QStringLiteral("Blood group"));
    label = QStringLiteral("Größe");
    EXPECT_TRUE(DataRefCleanFactLabel(label));
    EXPECT_EQ(label, QStringLiteral("Gre"));
    label = QStringLiteral("Dotless \u0131n");   // the tag form keeps "I", the cleaning drops it
    EXPECT_TRUE(DataRefCleanFactLabel(label));
    EXPECT_EQ(label, QStringLiteral("DOTLESS_IN"));
    label = QStringLiteral("--()");
    EXPECT_FALSE(DataRefCleanFactLabel(label));
}

// Catches paths that differ in more than the first repeatable index being
// taken as the same column, and the index not reported.
TEST_F(PathTest, MatchIgnoringIndex_AndSetFirstRepeatIndex)
{
    auto parse = [](const char *text) {
        CDataRefPath p;
        EXPECT_TRUE(p.Parse(QString::fromLatin1(text))) << text;
        return p;
    };
    struct Case {
        const char *a;
        const char *b;
        bool match;
        int index;
    };
    const Case cases[] = {
        {"INDI.BIRT[2].DATE", "INDI.BIRT.DATE", true, 1},
        {"INDI.BIRT.DATE", "INDI.BIRT[3].DATE", true, 0},
        {"INDI.BIRT.DATE", "INDI.BIRT.PLAC", false, -1},
        {"INDI.BIRT.DATE:YEAR", "INDI.BIRT.DATE", false, -1},
        {"INDI.SEX", "INDI.SEX", false, -1},          // nothing repeatable
        {"INDI.BIRT.DATE", "INDI.BIRT.DATE.X", false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a);
        CDataRefPath b;
        b.Parse(QString::fromLatin1(c.b));
        int index = -5;
        EXPECT_EQ(parse(c.a).MatchIgnoringIndex(b, &index), c.match);
        EXPECT_EQ(index, c.index);
    }
    CDataRefPath path = parse("INDI.BIRT.DATE");
    path.SetFirstRepeatIndex(2);
    EXPECT_EQ(path.GetCodeText(), QStringLiteral("INDI.BIRT[3].DATE"));
    path.SetFirstRepeatIndex(0);
    EXPECT_EQ(path.GetCodeText(), QStringLiteral("INDI.BIRT.DATE"));
}

// Catches wrong kinds at the end of a path (they choose operators and formats).
TEST_F(PathTest, Kinds_AndFormats)
{
    struct Case {
        const char *path;
        int fieldKind;
        int valueKind;
    };
    const Case cases[] = {
        {"INDI.BIRT.DATE", kVtDate, 2},
        {"INDI.BIRT.DATE:YEAR", kVtNumber, 4},
        {"INDI.NAME", kVtName, 1},
        {"INDI.FAMC>", kVtRecord, 1},
        {"INDI.~FATHER", kVtRecord, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CDataRefPath p;
        ASSERT_TRUE(p.Parse(QString::fromLatin1(c.path)));
        EXPECT_EQ(p.GetFieldKind(true), c.fieldKind);
        EXPECT_EQ(p.GetValueKind(), c.valueKind);
    }
    CDataRefPath empty;
    EXPECT_EQ(empty.GetFieldKind(true), 0);

    int name = 0, date = 0, place = 0;
    for (const char *t : {"INDI.NAME", "INDI.BIRT.DATE:YEAR", "INDI.BIRT.DATE", "INDI.BIRT.PLAC"}) {
        CDataRefPath p;
        ASSERT_TRUE(p.Parse(QString::fromLatin1(t)));
        p.CollectFormats(name, date, place);
    }
    EXPECT_EQ(name, 21);
    EXPECT_EQ(date, -1);   // YEAR and the default LONG differ
    EXPECT_EQ(place, 39);

    CDataRefPath p;
    ASSERT_TRUE(p.Parse(QStringLiteral("INDI.BIRT.DATE")));
    p.ApplyFormat(kQualGroupName, 16);   // not a name field
    EXPECT_EQ(p.GetFormatCode(), 0);
    p.ApplyFormat(kQualGroupDate, 8);
    EXPECT_EQ(p.GetCodeText(), QStringLiteral("INDI.BIRT.DATE:COMPACT"));
}

// Catches built paths that do not parse back or evaluate to the field.
TEST_F(PathTest, BuiltPaths_RecordAndRoot)
{
    CDataRefPath p;
    ASSERT_TRUE(p.SetRecordFieldPath(kIndi, kBirt, kDate));
    EXPECT_EQ(p.GetCodeText(), QStringLiteral("INDI.BIRT.DATE"));
    EXPECT_FALSE(p.SetRecordFieldPath(kIndi, kHusb, 0));
    ASSERT_TRUE(p.SetRootFieldPath(kRefRootFams, true, kMarr, kDate));
    EXPECT_EQ(p.GetCodeText(), QStringLiteral("CUR~FAMS>MARR.DATE"));
    ContextSink context;
    context.fams = bobFams;
    EXPECT_EQ(Text(p.Evaluate(nullptr, false, 0, &context)), QStringLiteral("1899"));
    EXPECT_TRUE(p.HasLinkStep());
    EXPECT_TRUE(p.IsReadOnly());
}

// Catches the four-letter relations the field-type chooser writes
// ("INDI.~FATH[1]>NAME") being refused: a ">" after a relation enters the
// relative's record as "." does, and may end the path there.
TEST_F(PathTest, Parse_FourLetterRelationsWithTheirArrow)
{
    const struct {
        const char *in;
        const char *out;
        CRecordNode **start;
        const char *name;   // the NAME the path reaches from start, or null for the record
    } cases[] = {
        {"INDI.~FATH[1]>NAME", "INDI.~FATHER.NAME", &ann, "Bob /Lee/"},
        {"INDI.~MOTH>NAME[1]", "INDI.~MOTHER.NAME", &dan, "Cat /Lee/"},
        {"INDI.~CHIL[2]>NAME", "INDI.~CHILD[2].NAME", &cat, "Dan /Lee/"},
        {"INDI.~SPOU>", "INDI.~SPOUSE", &bob, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(c.in)));
        EXPECT_EQ(path.GetCodeText(), QString::fromLatin1(c.out));
        CDataRefPath canonical;
        ASSERT_TRUE(canonical.Parse(QString::fromLatin1(c.out)));
        EXPECT_TRUE(path.Equals(canonical));
        CDataNode *node = path.Evaluate(*c.start);
        ASSERT_NE(node, nullptr);
        if (c.name)
            EXPECT_EQ(Text(node), QString::fromLatin1(c.name));
        else
            EXPECT_EQ(node, cat);
    }
    for (const char *bad : {"INDI.~FATH>:YEAR", "INDI.~FATH>>NAME", "INDI.~FATHE>NAME", "FAM.~FATH>NAME"}) {
        SCOPED_TRACE(bad);
        CDataRefPath path;
        EXPECT_FALSE(path.Parse(QString::fromLatin1(bad)));
    }
}

// Catches the spouse relation being refused after a family ("FAM.~SPOU[1]>",
// the family group report's default title), partners coming in the wrong
// order, and a missing partner shifting or inventing one. From a family the
// n-th spouse is its n-th partner, the husband slot first.
TEST_F(PathTest, Evaluate_FamilySpouseIsItsPartner)
{
    CRecordNode *wifeOnly = AddFamily();
    Link(wifeOnly, kWife, cat);
    CRecordNode *wifeFirst = AddFamily();
    Link(wifeFirst, kWife, cat);
    Link(wifeFirst, kHusb, dan);
    CRecordNode *nobody = AddFamily();
    Link(dan, kFams, wifeFirst);
    Link(cat, kFams, wifeFirst);
    CDataNode::BroadcastAndCommit();
    const struct {
        const char *path;
        const char *code;   // the code text written back
        CRecordNode **start;
        CRecordNode **expected;   // null: no one
    } cases[] = {
        {"FAM.~SPOU[1]>", "FAM.~SPOUSE", &fam, &bob},
        {"FAM.~SPOU[2]>", "FAM.~SPOUSE[2]", &fam, &cat},
        {"FAM.~SPOUSE[last]", "FAM.~SPOUSE[last]", &fam, &cat},
        {"FAM.~SPOU[3]>", "FAM.~SPOUSE[3]", &fam, nullptr},
        {"FAM.~SPOU[1]>", "FAM.~SPOUSE", &wifeOnly, &cat},
        {"FAM.~SPOU[2]>", "FAM.~SPOUSE[2]", &wifeOnly, nullptr},
        {"FAM.~SPOU[1]>", "FAM.~SPOUSE", &wifeFirst, &dan},
        {"FAM.~SPOU[2]>", "FAM.~SPOUSE[2]", &wifeFirst, &cat},
        {"FAM.~SPOU[1]>", "FAM.~SPOUSE", &nobody, nullptr},
        {"INDI.~SPOU[1]>", "INDI.~SPOUSE", &cat, &bob},
        {"INDI.~SPOU[2]>", "INDI.~SPOUSE[2]", &cat, &dan},
        {"INDI.~SPOU[3]>", "INDI.~SPOUSE[3]", &cat, nullptr},
        {"INDI.~SPOU[1]>", "INDI.~SPOUSE", &dan, &cat},
        {"INDI.FAMS>~SPOU[2]>", "INDI.FAMS>~SPOUSE[2]", &bob, &cat},
        {"FAM.~SPOU[1]>", "FAM.~SPOUSE", &ann, nullptr},   // not a family
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        CDataRefPath path;
        ASSERT_TRUE(path.Parse(QString::fromLatin1(c.path)));
        EXPECT_EQ(path.GetCodeText(), QString::fromLatin1(c.code));
        EXPECT_EQ(path.GetTargetType(), RecordType(0));
        EXPECT_EQ(path.Evaluate(*c.start), c.expected ? *c.expected : nullptr);
    }
    // Fields of the partner, and the shortcut form relative to a family.
    CDataRefPath name;
    ASSERT_TRUE(name.Parse(QStringLiteral("FAM.~SPOU[2]>NAME")));
    EXPECT_EQ(Text(name.Evaluate(fam)), QStringLiteral("Cat /Lee/"));
    CDataRefPath relative;
    ASSERT_TRUE(CDataRefPath::ParseWithShortcuts(relative, QStringLiteral("%~SPOU[2]>NAME"), RecordType(1)));
    EXPECT_EQ(Text(relative.Evaluate(wifeFirst)), QStringLiteral("Cat /Lee/"));
    // Only the spouse relation leads out of a family.
    for (const char *bad : {"FAM.~FATHER", "FAM.~MOTH>", "FAM.~CHIL[1]>NAME", "FAM.~SPOU>:YEAR"}) {
        SCOPED_TRACE(bad);
        CDataRefPath path;
        EXPECT_FALSE(path.Parse(QString::fromLatin1(bad)));
    }
}
