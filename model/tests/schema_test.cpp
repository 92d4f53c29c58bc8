// Schema file: scrambling, loading the built qk.xr, malformed and damaged files.

#include "model/schema/schema.h"
#include "model/schema/schemascramble.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include "model/tests/schema_testutil.h"
#include "testing/scopedsink.h"
#include "testing/testenv.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using SchemaTest::GlobalSchema;
using SchemaTest::PlainBuilder;

namespace {

// The schema's start-up errors as the user would see them.
class RecordingSchemaErrors final : public CSchemaErrorSink
{
public:
    void ReportSchemaError(const QString &text) override { reported.append(text); }
    QStringList reported;
};

CTypeNode *Child(CTypeNode *parent, const char *tag)
{
    return parent ? parent->FindChildByTag(QString::fromLatin1(tag)) : nullptr;
}

} // namespace

// Catches a scrambler that is not the exact inverse of the loader's two passes,
// in particular at the 7- and 8-byte block edges and short last blocks.
TEST(Schema_Scramble, RoundTripsEveryLength)
{
    for (int n = 0; n <= 70; ++n) {
        SCOPED_TRACE(n);
        QByteArray plain;
        for (int i = 0; i < n; ++i)
            plain.append(char(i * 37 + 11));
        QByteArray data = plain;
        SchemaScramble(data);
        if (n > 0)
            EXPECT_NE(data, plain);
        SchemaUnscramble(data);
        EXPECT_EQ(data, plain);
    }
}

// Catches a built schema file that the loader cannot read back.
TEST(Schema_Built, LoadsWithoutError)
{
    CSchema schema;
    QString error;
    ASSERT_TRUE(schema.LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
    EXPECT_TRUE(schema.IsLoaded());
    for (int row = 0; row < kRecordTableRows; ++row) {
        SCOPED_TRACE(schema.Row(row).tag);
        ASSERT_NE(schema.Row(row).type, nullptr);
        EXPECT_EQ(schema.Row(row).type->Tag(), QLatin1String(schema.Row(row).tag));
        EXPECT_EQ(schema.Row(row).rowNumber, row + 1);
    }
    EXPECT_NE(schema.FamilyHusbandType(), nullptr);
    EXPECT_NE(schema.FamilyWifeType(), nullptr);
    ASSERT_NE(schema.FactGroup(), nullptr);
    EXPECT_EQ(schema.FactGroup()->Tag(), QLatin1String("FACT"));
    EXPECT_EQ(schema.FactGroup()->Label(), QLatin1String("Fact"));
    ASSERT_NE(schema.CitationGroup(), nullptr);
    EXPECT_EQ(schema.CitationGroup()->TypeId(), 1018);
}

// Catches type ids that disagree with the ids the rest of the program asks for.
TEST(Schema_Built, TypeIdsWhereTheProgramExpectsThem)
{
    CSchema &s = GlobalSchema();
    ASSERT_TRUE(s.IsLoaded());
    CTypeNode *indi = s.IndividualType();
    CTypeNode *fam = s.FamilyType();
    ASSERT_TRUE(indi && fam);
    struct Case {
        const char *record;
        const char *path;
        int id;
    };
    const Case cases[] = {
        {"INDI", "", 3069}, {"FAM", "", 3055}, {"HEAD", "", 3065}, {"NOTE", "", 3084},
        {"SOUR", "", 3115}, {"OBJE", "", 3088}, {"REPO", "", 3105}, {"_PLAC", "", 3148},
        {"_RNOT", "", 3187}, {"_SRCT", "", 3174}, {"SUBM", "", 3121}, {"SUBN", "", 3122},
        {"INDI", "BIRT", 3019}, {"INDI", "CHAN", 3027}, {"FAM", "CHIL", 3029},
        {"INDI", "BIRT.DATE", 3042}, {"INDI", "EVEN", 3054}, {"FAM", "EVEN", 3054},
        {"FAM", "HUSB", 3066}, {"FAM", "WIFE", 3130}, {"FAM", "MARL", 3074}, {"INDI", "NAME", 3078},
        {"INDI", "NOTE", 3084}, {"INDI", "NOTE2", 3085}, {"INDI", "BIRT.PLAC", 3096},
        {"INDI", "SOUR", 3115}, {"INDI", "SOUR2", 3116}, {"NOTE", "TEXT", 3125},
        {"INDI", "BIRT.TYPE", 3128}, {"FAM", "_ATTR", 3137}, {"FAM", "_STAT", 3144},
        {"INDI", "_FLGS", 3149}, {"INDI", "BIRT._WITN", 3157}, {"INDI", "BIRT._WITNAME", 3158},
        {"SOUR", "_SDATA", 3173}, {"INDI", "FACT", 3203}, {"INDI", "FAMC", 3056},
        {"INDI", "FAMS", 3058}, {"INDI", "FAMC.PEDI", 3094}, {"INDI", "SEX", 3112},
        {"INDI", "BIRT._FLGS._REJECTED", 3194}, {"INDI", "BIRT._SDATE", 3190},
        {"OBJE", "FILE", 3060}, {"OBJE", "FILE.FORM", 3061}, {"OBJE", "_DATE", 3134},
        {"OBJE", "_KEYS", 3153}, {"OBJE", "BLOB", 3021}, {"INDI", "OBJE._FRID", 3172},
        {"_PLAC", "LATLONG", 3155}, {"_PLAC", "STAN", 3156}, {"_PLAC", "STAT", 3120},
        {"HEAD", "LANG", 3070}, {"HEAD", "_FILEID", 3150}, {"HEAD", "_ACIT.SOUR", 3115},
        {"REPO", "WWW", 3197}, {"REPO", "EMAIL", 3138}, {"SOUR", "REPO.CALN.MEDI", 3077},
        {"INDI", "NAME._USED", 3140}, {"INDI", "_FSID", 3185}, {"SOUR", "_TYPE", 3147},
        {"_SRCT", "FIELD.CODE", 3182}, {"INDI", "ADOP.FAMC.ADOP", 3005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.record) + "." + c.path);
        CTypeNode *rec = CTypeNode::FindRecordType(QString::fromLatin1(c.record));
        ASSERT_NE(rec, nullptr);
        CTypeNode *t = *c.path ? rec->FindByPath(QString::fromLatin1(c.path)) : rec;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->TypeId(), c.id);
    }
    // The two top-level types the data references start from.
    ASSERT_NE(CTypeNode::FindTopLevelType(1006), nullptr);
    EXPECT_NE(CTypeNode::FindTopLevelType(1006)->FindChildById(3157), nullptr);
    ASSERT_NE(CTypeNode::FindTopLevelType(1018), nullptr);
    EXPECT_NE(CTypeNode::FindTopLevelType(1018)->FindChildById(3115), nullptr);
    EXPECT_EQ(FindTypeForTag(QStringLiteral("FACT")), CTypeNode::FindTopLevelType(1006));
}

// Catches facts that lose their include (fact class) or a wrong group for them.
TEST(Schema_Built, FactClassesComeFromTheirGroups)
{
    CSchema &s = GlobalSchema();
    struct Case {
        int kind;
        const char *tag;
        bool individual;
        bool event;
    };
    const Case cases[] = {
        {0, "BIRT", true, true}, {0, "DEAT", true, true}, {0, "EVEN", true, true},
        {0, "OCCU", true, false}, {0, "FACT", true, false}, {1, "MARR", false, true},
        {1, "EVEN", false, true}, {1, "NCHI", false, false}, {1, "_ATTR", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        CTypeNode *t = Child(s.RecordType(c.kind), c.tag);
        ASSERT_NE(t, nullptr);
        bool individual = !c.individual;
        bool event = !c.event;
        ASSERT_TRUE(t->GetFactClass(&individual, &event));
        EXPECT_EQ(individual, c.individual);
        EXPECT_EQ(event, c.event);
    }
    EXPECT_FALSE(Child(s.IndividualType(), "NAME")->GetFactClass(nullptr, nullptr));
}

// Catches positions that break the fixed sort rules: facts share one place,
// NOTE shares with its inline twin, source data sits at 160.
TEST(Schema_Built, PositionsFollowTheSortRules)
{
    CSchema &s = GlobalSchema();
    CTypeNode *indi = s.IndividualType();
    CTypeNode *birt = Child(indi, "BIRT");
    for (const char *tag : {"DEAT", "OCCU", "EVEN", "FACT", "RESI"})
        EXPECT_EQ(Child(indi, tag)->Position(), birt->Position()) << tag;
    EXPECT_EQ(Child(birt, "_WITN")->Position(), birt->Position());
    EXPECT_NE(Child(indi, "NAME")->Position(), birt->Position());
    EXPECT_EQ(Child(indi, "NOTE")->Position(), Child(indi, "NOTE2")->Position());
    EXPECT_EQ(Child(indi, "BAPL")->Position(), Child(indi, "SLGC")->Position());
    CTypeNode *sour = s.RecordType(3);
    EXPECT_EQ(Child(sour, "_SDATA")->Position(), 160);
    EXPECT_EQ(Child(sour, "DATA")->Position(), 162);
}

// Catches the fixed adjustments made after loading (change stamps, generic facts).
TEST(Schema_Built, AdjustmentsAfterLoading)
{
    CSchema &s = GlobalSchema();
    for (int kind = 0; kind < kRecordTableRows; ++kind)
        EXPECT_EQ(s.RecordType(kind)->HasChangeStamp(), kind != 11) << kind;

    CTypeNode *even = Child(s.IndividualType(), "EVEN");
    EXPECT_EQ(even->ThirdText(), QLatin1String("[Custom Event] 1[ #1] 2[ in #2]"));
    ASSERT_EQ(even->TypeListCount(), 2);
    EXPECT_EQ(even->TypeListId(0), 3042);
    EXPECT_EQ(even->TypeListId(1), 3096);
    EXPECT_TRUE(Child(even, "TYPE")->IsHidden());
    CTypeNode *attr = Child(s.FamilyType(), "_ATTR");
    EXPECT_EQ(attr->ThirdText(), QLatin1String("[Attr: #0]"));
    EXPECT_EQ(attr->TypeListCount(), 0);
    EXPECT_TRUE(Child(s.IndividualType(), "FACT")->FindChildById(3128)->IsHidden());
    EXPECT_FALSE(Child(Child(s.IndividualType(), "BIRT"), "TYPE")->IsHidden());
    // Links point at their record types; the family's partner links give back-links.
    CTypeNode *husb = s.FamilyHusbandType();
    EXPECT_EQ(husb->LinkTarget(), s.IndividualType());
    EXPECT_EQ(husb->TypeListId(0), 3058);
    CTypeNode *fams = Child(s.IndividualType(), "FAMS");
    ASSERT_EQ(fams->TypeListCount(), 2);
    EXPECT_EQ(fams->TypeListId(0), 3066);
    EXPECT_EQ(fams->TypeListId(1), 3130);
    EXPECT_EQ(Child(s.IndividualType(), "BIRT")->FindByPath(QStringLiteral("PLAC"))->LinkTarget(),
              s.RecordType(8));
}

// Catches twin forms set on the wrong twin or GEDCOM tags with the schema's extra character.
TEST(Schema_Built, TwinForms)
{
    CSchema &s = GlobalSchema();
    CTypeNode *note = Child(s.IndividualType(), "NOTE");
    CTypeNode *note2 = Child(s.IndividualType(), "NOTE2");
    EXPECT_EQ(note->TwinForm(), 1);
    EXPECT_EQ(note2->TwinForm(), 2);
    EXPECT_EQ(note->InlineTwin(), note2);
    EXPECT_EQ(note2->GetGedcomTag(), QLatin1String("NOTE"));
    EXPECT_EQ(Child(s.IndividualType(), "SOUR2")->GetGedcomTag(), QLatin1String("SOUR"));
    EXPECT_EQ(Child(s.IndividualType(), "OBJE")->InlineTwin()->TypeId(), 3089);
}

// Catches a missing, empty, truncated or damaged schema file that crashes or
// starts the program instead of stopping with the installation message.
TEST(Schema_Startup, BadFilesFailWithTheInstallationMessage)
{
    RecordingSchemaErrors errors;
    LindorelTest::ScopedSink<CSchemaErrorSink> use(SetSchemaErrorSink, GetSchemaErrorSink, &errors);
    const QString dir = LindorelTest::dataDir();
    for (const QString &name : {QStringLiteral("missing.xr"), QStringLiteral("qk_empty.xr"),
                                QStringLiteral("qk_truncated.xr"), QStringLiteral("qk_corrupt.xr")}) {
        SCOPED_TRACE(name.toStdString());
        errors.reported.clear();
        CSchema schema;
        EXPECT_FALSE(schema.LoadForStartup(dir + QLatin1Char('/') + name));
        EXPECT_FALSE(schema.IsLoaded());
        ASSERT_EQ(errors.reported.size(), 1);
        EXPECT_EQ(errors.reported.first(),
                  QStringLiteral("Initialisation failed.  Installation error?  Please re-install."));
    }
    errors.reported.clear();
    CSchema good;
    EXPECT_TRUE(good.LoadForStartup(SchemaTest::BuiltSchemaPath()));
    EXPECT_TRUE(errors.reported.isEmpty());
}

// Catches reads past the end of the buffer: every cut of a valid file must fail
// cleanly (run under the sanitizers this also proves no read beyond the data).
TEST(Schema_Startup, EveryTruncationFailsCleanly)
{
    QFile f(SchemaTest::BuiltSchemaPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray plain = f.readAll();
    SchemaUnscramble(plain);
    for (qsizetype cut = 0; cut < plain.size(); cut += 1 + cut / 16) {
        CSchema schema;
        EXPECT_FALSE(schema.LoadPlain(plain.left(cut))) << cut;
    }
    CSchema whole;
    EXPECT_TRUE(whole.LoadPlain(plain));
}

// Catches malformed records that the loader should refuse.
TEST(Schema_Load, MalformedRecordsFail)
{
    struct Case {
        const char *name;
        QByteArray data;
    };
    const QString rec = QStringLiteral("Record");
    const Case cases[] = {
        {"depth jump", PlainBuilder().Def(0, "HEAD", 3065, rec).Def(2, "X", 3001, "Edit").End()},
        {"unknown class name", PlainBuilder().Def(0, "HEAD", 3065, rec).Def(1, "X", 3001, "Bogus").End()},
        {"flag letters out of order", PlainBuilder().Def(0, "HEAD", 3065, rec, "HE").End()},
        {"flag letter repeated", PlainBuilder().Def(0, "HEAD", 3065, rec, "EE").End()},
        {"unknown flag letter", PlainBuilder().Def(0, "HEAD", 3065, rec, "Z").End()},
        {"text after the type list",
         PlainBuilder().Def(0, "HEAD", 3065, rec, {}, 0, 1, "|NAME|SEX|DATE").End()},
        {"include of a missing group", PlainBuilder().Def(0, "HEAD", 3065, rec).Include(1, 1001, "Nope").End()},
        {"unknown record class", PlainBuilder().Header(0, 7, 1, "X").End()},
        {"negative depth", PlainBuilder().Def(0, "HEAD", 3065, rec).Def(-1, "X", 3001, "Edit").End()},
        {"groups that include each other",
         PlainBuilder()
             .Group(0, 1001, "A").Include(1, 1002, "B").Def(1, "X", 3001, "Edit")
             .Group(0, 1002, "B").Include(1, 1001, "A").Def(1, "Y", 3002, "Edit")
             .Def(0, "HEAD", 3065, rec).End()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSchema schema;
        QString error;
        EXPECT_FALSE(schema.LoadPlain(c.data, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Catches wrong tree building: group section, record section, depth climbing,
// include expansion with multiplied counts, empty groups left in place.
TEST(Schema_Load, BuildsGroupsRecordsAndReferences)
{
    const QByteArray data = PlainBuilder()
                                .Group(0, 1005, "G")
                                .Def(1, "DATE", 3042, "Date", "H", 1, -1)
                                .Def(1, "PLAC", 3096, "Place", {}, 0, 1, "_PLAC")
                                .Group(0, 1007, "Empty")
                                .Def(0, "HEAD", 3065, "Record")
                                .Def(0, "INDI", 3069, "IndRec")
                                .Def(1, "BIRT", 3019, "Complex", "E", 0, -1)
                                .Include(2, 1005, "G", "U", 0, 1)
                                .Def(2, "AGE", 3007, "Age")
                                .Include(1, 1007, "Empty")
                                .Def(1, "NAME", 3078, "Name")
                                .Group(0, 1009, "Late")
                                .Def(0, "_PLAC", 3148, "PlaRec")
                                .End();
    CSchema s;
    QString error;
    ASSERT_TRUE(s.LoadPlain(data, &error)) << error.toStdString();
    CTypeNode *indi = s.RecordType(0);
    ASSERT_NE(indi, nullptr);
    CTypeNode *birt = indi->FindChildByTag(QStringLiteral("BIRT"));
    ASSERT_NE(birt, nullptr);
    CTypeNode *date = birt->FirstChild();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetNodeKind(), CTypeNode::Reference);
    EXPECT_EQ(date->TypeId(), 3042);
    EXPECT_EQ(date->MinCount(), 0);    // 0..1 include of a 1..-1 member
    EXPECT_EQ(date->MaxCount(), -1);
    EXPECT_TRUE(date->IsHidden());      // from the member
    EXPECT_TRUE(date->CannotBeCited()); // from the include
    EXPECT_TRUE(date->SkipWhenEmpty());
    CTypeNode *plac = date->NextSibling();
    ASSERT_NE(plac, nullptr);
    EXPECT_EQ(plac->TypeId(), 3096);
    EXPECT_EQ(plac->LinkTarget(), s.RecordType(8));
    EXPECT_EQ(plac->NextSibling()->Tag(), QLatin1String("AGE"));
    CTypeNode *include = date->GetSourceInclude(true);
    ASSERT_NE(include, nullptr);
    EXPECT_EQ(include->TypeId(), 1005);
    EXPECT_EQ(plac->GetSourceInclude(true), nullptr);
    EXPECT_EQ(plac->GetSourceInclude(false), include);
    EXPECT_EQ(include->GetIncludeFirstChild(), date);
    EXPECT_EQ(date->GetNextFromSameInclude(), plac);
    EXPECT_EQ(plac->GetNextFromSameInclude(), nullptr);
    EXPECT_EQ(include->GetFirstForeignChild()->Tag(), QLatin1String("AGE"));
    EXPECT_EQ(date->Target()->GetNodeKind(), CTypeNode::Definition);
    EXPECT_EQ(date->Target()->Parent()->Tag(), QLatin1String("G"));
    // The empty group's include stays where it was.
    CTypeNode *afterBirt = birt->NextSibling();
    ASSERT_NE(afterBirt, nullptr);
    EXPECT_EQ(afterBirt->GetNodeKind(), CTypeNode::Include);
    EXPECT_EQ(afterBirt->NextSibling()->Tag(), QLatin1String("NAME"));
    // A group after the record section started hangs under the record-type root.
    EXPECT_EQ(indi->NextSibling()->GetNodeKind(), CTypeNode::Group);
    EXPECT_EQ(s.RecordType(8)->Tag(), QLatin1String("_PLAC"));
    EXPECT_EQ(s.RecordType(1), nullptr);
}

// Catches a schema starting with a definition being read into the group root.
TEST(Schema_Load, FirstDefinitionStartsTheRecordSection)
{
    CSchema s;
    ASSERT_TRUE(s.LoadPlain(PlainBuilder().Def(0, "HEAD", 3065, "Record").End()));
    EXPECT_EQ(s.GroupRoot()->FirstChild(), nullptr);
    EXPECT_EQ(s.RecordType(11), s.RecordTypeRoot()->FirstChild());
}

// Catches class renames and value lists read wrongly.
TEST(Schema_Load, ClassNamesAndValueLists)
{
    const QByteArray data = PlainBuilder()
                                .Def(0, "HEAD", 3065, "Record")
                                .Def(1, "DATE", 3042, "DateUpdated")
                                .Def(1, "TIME", 3126, "TimeUpdated")
                                .Def(1, "CHAN", 3027, "ComplexY")
                                .Def(1, "SEX", 3112, "Sex", {}, 0, 1, "|M=Male|F=Female|U")
                                .Def(1, "FORM", 3061, "Format", {}, 0, 1, "|jpg|ole=OLE object")
                                .Def(1, "LNK", 3029, "AssocChil", {}, 0, 1, "INDI|FAMC|XYZ")
                                .Def(1, "FLG", 3204, "Flag")
                                .Def(1, "OCCU", 3090, "Atom")
                                .End();
    CSchema s;
    QString error;
    ASSERT_TRUE(s.LoadPlain(data, &error)) << error.toStdString();
    CTypeNode *head = s.RecordType(11);
    EXPECT_EQ(head->FindChildById(3042)->DataClassName(), QLatin1String("CDateNode"));
    EXPECT_EQ(head->FindChildById(3126)->ValueType(), kVtText);
    CTypeNode *chan = head->FindChildById(3027);
    EXPECT_EQ(chan->DataClassName(), QLatin1String("CComplexNode"));
    EXPECT_FALSE(chan->SkipWhenEmpty());
    CTypeNode *sex = head->FindChildById(3112);
    ASSERT_EQ(sex->GetEnumValueCount(), 3);
    EXPECT_EQ(sex->GetEnumValueText(1, true), QLatin1String("Female"));
    EXPECT_EQ(sex->GetEnumValueText(2, false), QLatin1String("U"));
    EXPECT_TRUE(sex->GetEnumValueText(3, true).isNull());
    EXPECT_EQ(sex->FindEnumIndex(QStringLiteral("female"), true), 1);
    EXPECT_EQ(sex->FindEnumIndex(QStringLiteral("m"), false), 0);
    EXPECT_EQ(sex->FindEnumIndex(QStringLiteral("x"), false), -1);
    CTypeNode *form = head->FindChildById(3061);
    EXPECT_EQ(form->GetEnumValueCount(), 2);
    EXPECT_EQ(form->GetValueKind(), 10);
    CTypeNode *link = head->FindChildById(3029);
    EXPECT_EQ(link->ThirdText(), QLatin1String("INDI"));
    ASSERT_EQ(link->TypeListCount(), 2);
    EXPECT_EQ(link->TypeListId(0), 3056);
    EXPECT_EQ(link->TypeListId(1), 0); // unknown tag
    EXPECT_TRUE(head->FindChildById(3204)->IsRecordFlag());
    EXPECT_EQ(head->FindChildById(3090)->ValueListIndex(), 1);
}

namespace {

void CheckTypes(const CTypeNode *parent, QSet<const CTypeNode *> &seen, QStringList &problems)
{
    for (const CTypeNode *c = parent->FirstChildType(); c; c = c->NextSibling()) {
        const QString where = parent->Tag() + QLatin1Char('.') + c->Tag();
        if (c->IsInclude()) {
            problems.append(where + QStringLiteral(": include left unexpanded"));
            continue;
        }
        if ((c->ValueType() == kVtLink || c->ValueType() == kVtPlace) && !c->LinkTarget())
            problems.append(where + QStringLiteral(": link without a record type"));
        if (c->ValueType() == kVtComplex || c->ValueType() == kVtRecord) {
            for (int i = 0; i < c->TypeListCount(); ++i) {
                if (!c->FindChildById(c->TypeListId(i)))
                    problems.append(where + QStringLiteral(": default child %1 missing").arg(c->TypeListId(i)));
            }
        }
        if (c->ValueType() == kVtEnum && c->GetEnumValueCount() == 0)
            problems.append(where + QStringLiteral(": enumeration without values"));
        const CTypeNode *target = c->Target();
        if (!seen.contains(target)) {
            seen.insert(target);
            CheckTypes(target, seen, problems);
        }
    }
}

} // namespace

// Catches slips in the schema source: links to no record type, default children
// that do not exist, enumerations without values, includes left in place.
TEST(Schema_Built, SourceIsConsistent)
{
    CSchema &s = GlobalSchema();
    QSet<const CTypeNode *> seen;
    QStringList problems;
    for (CTypeNode *rec = s.RecordTypeRoot()->FirstChild(); rec; rec = rec->NextSibling()) {
        if (rec->TypeListCount() > 0) {
            for (int i = 0; i < rec->TypeListCount(); ++i) {
                if (!rec->FindChildById(rec->TypeListId(i)))
                    problems.append(rec->Tag() + QStringLiteral(": default child missing"));
            }
        }
        CheckTypes(rec, seen, problems);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Catches the program looking for the schema anywhere but the data folder.
TEST(Schema_Startup, DefaultPathFollowsTheDataFolder)
{
    const QByteArray old = qgetenv("LINDOREL_DATA_DIR");
    qputenv("LINDOREL_DATA_DIR", "/opt/lindorel/share");
    EXPECT_EQ(CSchema::DefaultSchemaPath(), QLatin1String("/opt/lindorel/share/qk.xr"));
    qunsetenv("LINDOREL_DATA_DIR");
    // Beside the test binary's build tree, as beside an installed program.
    EXPECT_TRUE(QFile::exists(CSchema::DefaultSchemaPath())) << CSchema::DefaultSchemaPath().toStdString();
    if (!old.isEmpty())
        qputenv("LINDOREL_DATA_DIR", old);
}
