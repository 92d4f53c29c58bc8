// Item lines of configurable tabs and the layout files that hold them.

#include "propboxfixture.h"

#include "core/profile.h"
#include "model/facts/facttype.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/proplayoutfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

using PropBoxTest::FamilyFixture;

class PropItemDefTest : public FamilyFixture
{
protected:
    static bool Parse(const QString &line, CQkPropItemDef &def, int kind = 0)
    {
        return def.ParseText(GetRecordTypeNode(kind), kind, line);
    }
    QString WriteLayout(const QString &name, const QStringList &lines)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        f.close();
        return path;
    }
    QTemporaryDir dir;
};

struct ItemCase
{
    const char *line;
    int kind;            // -1: rejected
    const char *label1;  // part 1 label (null: part 1 absent)
    const char *ref1;
    int group1, value1, minWidth1, percent1, height1, weight1;
    bool fixed1, above1;
    const char *label2;  // null: part 2 absent
    int labelGroup2, value2, percent2;
    bool bigGap;
};

TEST_F(PropItemDefTest, ParseText_TableOfLines)
{
    const ItemCase cases[] = {
        {"NAME", 1, "Name:", "INDI.NAME", 0, 0, 67, 100, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"NAME(\"Full \"\"given\"\" name\")", 1, "Full \"given\" name", "INDI.NAME", 0, 0, 67, 100, 0, 0, false, false,
         nullptr, 0, 0, 0, false},
        {"NAME(\"   \")", 1, "Name:", "INDI.NAME", 0, 0, 67, 100, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"SEX+OCCUP", 2, "Sex:", "INDI.SEX", 0, 0, 44, 30, 0, 0, true, false, "Occupation:", 3, 4, 70, true},
        {"IND_EVENT-BIRT", 3, "*", "INDI.BIRT[preferred].DATE", 0, 0, 67, 40, 0, 0, false, false, "in", 1, 2, 60,
         false},
        {"FAM_EVENT-MARR", 4, "*", "FAM.MARR[preferred].DATE", 0, 0, 67, 40, 0, 0, false, false, "in", 1, 2,
         60, false},
        {"IND_EVENT-MARR", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"IND_EVENT-NAME", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"IND_EVENT", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"MARR_STATUS+NOTE", 5, "Status:", "FAM._STAT", 0, 0, 72, 40, 0, 0, true, false, "Note:", 1, 3, 60, true},
        {"SEPARATOR", 8, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"SEX", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"SRT_FIELDS", 7, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"name", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
        // Custom items: every field, defaults, ranges and percent completion.
        {"CUSTOM-\"Template\",N,\"SOUR._SRCT\",\"Template\",0,0,67,N,100,F", 6, "Template", "SOUR._SRCT", 0, 0, 67,
         100, 0, 0, false, false, nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",Y,\"INDI.RFN\",\"RFN:\"", 6, "RFN:", "INDI.RFN", 0, 0, 67, 100, 0, 0, false, false, nullptr, 0,
         0, 0, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",,5,3,80,Y,0,MB4", 6, "Record File Number", "INDI.RFN", 5, 3, 80, 100, 1, 4,
         true, true, nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",-3,20,10,N,101,VR25", 6, "R", "INDI.RFN", 0, 0, 10, 100, 2, 0, false,
         false, nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",0,0,10,N,0,MR0", 6, "R", "INDI.RFN", 0, 0, 10, 100, 1, 1, false, false,
         nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",0,0,67,N,0,F+", 6, "R", "INDI.RFN", 0, 0, 67, 100, 0, 0, false, false,
         nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",0,0,67,N,0,F+\"INDI.AFN\",\"A\"", 6, "R", "INDI.RFN", 0, 0, 67, 50, 0, 0,
         false, false, "A", 1, 2, 50, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",0,0,67,N,30,F + \"INDI.AFN\",\"A\",7,8,20,N,0,F +B", 6, "R", "INDI.RFN",
         0, 0, 67, 30, 0, 0, false, false, "A", 7, 8, 70, true},
        {"CUSTOM-\"A\",N,<none>+\"INDI.AFN\",\"A\",25,-1", 6, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, "A", 0,
         0, 100, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",0,0,67,N,0,X", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false,
         nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",N,\"INDI.RFN\",\"R\",0,0,67,N,0,MX2", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false,
         nullptr, 0, 0, 0, false},
        {"CUSTOM-\"A\",X,\"INDI.RFN\",\"R\"", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0,
         false},
        {"CUSTOM-A,N,\"INDI.RFN\",\"R\"", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0,
         false},
        {"CUSTOM-\"A\" N,\"INDI.RFN\",\"R\"", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0,
         false},
        {"CUSTOM-\"A\",N,\"INDI.NOSUCH\",,0", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0,
         false},
        {"CUSTOM-\"A\",N,INDI.RFN", -1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0, 0, false},
    };
    for (const ItemCase &c : cases) {
        SCOPED_TRACE(c.line);
        CQkPropItemDef def;
        const bool ok = Parse(QString::fromUtf8(c.line), def);
        if (c.kind < 0) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(def.kind, c.kind);
        EXPECT_EQ(def.part1.absent, c.label1 == nullptr);
        if (c.label1) {
            if (strcmp(c.label1, "*") != 0) {
                EXPECT_EQ(def.part1.label, QString::fromUtf8(c.label1));
            } else {
                // An event's label: its fact type's abbreviation, else its label.
                CDataRefPath path;
                ASSERT_TRUE(path.Parse(def.part1.dataRef));
                const CTypeNode *type = path.GetStepType(1);
                ASSERT_TRUE(type && type->FactType());
                const QString abbr = type->FactType()->Abbreviation();
                EXPECT_EQ(def.part1.label, (abbr.isEmpty() ? type->FactType()->Label() : abbr) + QLatin1Char(':'));
            }
            EXPECT_EQ(def.part1.dataRef, QString::fromUtf8(c.ref1));
            EXPECT_EQ(def.part1.indentOrLabelGroup, c.group1);
            EXPECT_EQ(def.part1.valueGroup, c.value1);
            EXPECT_EQ(def.part1.minWidth, c.minWidth1);
            EXPECT_EQ(def.part1.percent, c.percent1);
            EXPECT_EQ(def.part1.height, c.height1);
            EXPECT_EQ(def.part1.weight, c.weight1);
            EXPECT_EQ(def.part1.fixedWidth, c.fixed1);
            EXPECT_EQ(def.part1.labelAbove, c.above1);
        }
        EXPECT_EQ(def.part2.absent, c.label2 == nullptr);
        if (c.label2) {
            EXPECT_EQ(def.part2.label, QString::fromUtf8(c.label2));
            EXPECT_EQ(def.part2.indentOrLabelGroup, c.labelGroup2);
            EXPECT_EQ(def.part2.valueGroup, c.value2);
            EXPECT_EQ(def.part2.percent, c.percent2);
        }
        EXPECT_EQ(def.bigGap, c.bigGap);
    }
}

TEST_F(PropItemDefTest, WriteText_GivesBackTheLineAndReadsTheSame)
{
    const char *const lines[] = {
        "NAME",
        "NAME(\"Full \"\"given\"\" name\")",
        "SEX+OCCUP",
        "IND_EVENT-DEAT",
        "FAM_EVENT-DIV",
        "MARR_STATUS+NOTE",
        "SEP",
        "SRT_FIELDS",
        "CUSTOM-\"Template\",N,\"SOUR._SRCT\",\"Template\",0,0,67,N,100,F",
        "CUSTOM-\"Mixed \"\"q\"\"\",Y,\"INDI.RFN\",\"R\",4,3,80,Y,30,MB4+\"INDI.AFN\",\"A\",7,8,20,N,70,VR2+B",
        "CUSTOM-\"Two\",N,\"INDI.RFN\",\"R\",0,0,67,N,40,F+\"INDI.AFN\",\"A\",1,2,67,N,60,F",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        CQkPropItemDef def;
        ASSERT_TRUE(Parse(QString::fromUtf8(line), def));
        const QString written = def.WriteText();
        EXPECT_EQ(written, QString::fromUtf8(line));
        CQkPropItemDef again;
        ASSERT_TRUE(Parse(written, again));
        EXPECT_EQ(again.part1, def.part1);
        EXPECT_EQ(again.part2, def.part2);
        EXPECT_EQ(again.name, def.name);
        EXPECT_EQ(again.userMade, def.userMade);
    }
}

TEST_F(PropItemDefTest, DisplayTextAndGeneratedItems)
{
    CQkPropItemDef birth;
    ASSERT_TRUE(Parse(QStringLiteral("IND_EVENT-BIRT"), birth));
    QString text;
    birth.GetDisplayText(text, 0, 1);
    EXPECT_EQ(text, QStringLiteral("Birth"));
    birth.GetDisplayText(text, 0, 2);
    EXPECT_EQ(text, QStringLiteral("Spouse Details: Birth"));
    CQkPropItemDef status;
    ASSERT_TRUE(Parse(QStringLiteral("MARR_STATUS+NOTE"), status));
    status.GetDisplayText(text, 0, 2);
    EXPECT_EQ(text, QStringLiteral("Shared Details: Marriage Status & Note"));
    CQkPropItemDef sep;
    ASSERT_TRUE(Parse(QStringLiteral("SEP"), sep));
    sep.GetDisplayText(text, 3, 2);
    EXPECT_EQ(text, QStringLiteral("Citation Details: <Separator>"));

    CQkPropItemDef field;
    EXPECT_FALSE(field.MakeFieldItem(GetRecordTypeNode(2), QStringLiteral("NOTE.NOSUCH")));
    EXPECT_EQ(field.kind, CQkPropItemDef::KindUnset);
    ASSERT_TRUE(field.MakeFieldItem(GetRecordTypeNode(2), QStringLiteral("NOTE.TEXT")));
    EXPECT_EQ(field.kind, CQkPropItemDef::KindCustom);
    EXPECT_EQ(field.part1.label, QStringLiteral("Text:"));
    EXPECT_EQ(field.part1.height, CQkPropPartDef::MultiLine);
    EXPECT_EQ(field.part1.weight, 4);
    EXPECT_TRUE(field.part1.labelAbove);

    const CTypeNode *resi = GetRecordTypeNode(0)->FindChildByTag(QStringLiteral("RESI"));
    ASSERT_NE(resi, nullptr);
    CQkPropItemDef attribute;
    ASSERT_TRUE(attribute.MakeAttributeItem(resi, true));
    EXPECT_EQ(attribute.part1.dataRef, QStringLiteral("INDI.RESI[preferred].PLAC"));
}

TEST_F(PropItemDefTest, ListMovesAcrossAreas)
{
    CQkPropItemList main(1, 1);
    auto *second = new CQkPropItemList(1, 2);
    main.SetSecondArea(second);
    CQkPropItemDef *a = new CQkPropItemDef, *b = new CQkPropItemDef, *c = new CQkPropItemDef;
    a->name = QStringLiteral("a");
    b->name = QStringLiteral("b");
    c->name = QStringLiteral("c");
    main.Append(a);
    main.Append(b);
    second->Append(c);
    auto names = [&] {
        QString s;
        for (CQkPropItemDef *i = main.First(); i; i = i->next)
            s += i->name;
        s += QLatin1Char('|');
        for (CQkPropItemDef *i = second->First(); i; i = i->next)
            s += i->name;
        return s;
    };
    EXPECT_FALSE(main.MoveUp(a));
    EXPECT_FALSE(main.MoveDown(c));
    EXPECT_TRUE(main.MoveDown(b));
    EXPECT_EQ(names(), QStringLiteral("a|bc"));
    EXPECT_TRUE(main.MoveDown(b));
    EXPECT_EQ(names(), QStringLiteral("a|cb"));
    EXPECT_TRUE(main.MoveUp(c));
    EXPECT_EQ(names(), QStringLiteral("ac|b"));
    EXPECT_TRUE(main.MoveUp(c));
    EXPECT_EQ(names(), QStringLiteral("ca|b"));
}

// Every installed layout file reads completely: no line is dropped and every
// data reference names a field of the schema.
TEST_F(PropItemDefTest, InstalledLayoutFiles_EveryLineReads)
{
    const QString folder = QStringLiteral(LINDOREL_PROPBOX_DATA_DIR);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.qkdata")}, QDir::Files);
    ASSERT_EQ(files.size(), 13);
    const CTypeNode *citation = CTypeNode::FindTopLevelType(1018);
    ASSERT_NE(citation, nullptr);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(folder).filePath(name);
        const QString tag = QFileInfo(name).completeBaseName().section(QLatin1Char('-'), 1);
        const CTypeNode *type = CTypeNode::FindRecordType(tag);
        ASSERT_NE(type, nullptr);
        const int kind = type->GetRecordKind();
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_TRUE(raw.read(2) == QByteArray("\xff\xfe", 2)) << "not UTF-16LE";
        for (const QString &section : UtGetProfileSectionNames(path)) {
            if (!section.startsWith(QLatin1String("S-")))
                continue;
            const int count = UtGetProfileInt(nullptr, path, section, QStringLiteral("Count"), 0);
            const int id = section.mid(2, 1).toInt();
            const int area = section.endsWith(QLatin1Char('B')) ? 2 : 1;
            std::unique_ptr<CQkPropItemList> list(ReadPropItemList(kind, path, id, area, false));
            ASSERT_TRUE(list);
            EXPECT_EQ(list->Count(), count) << section.toStdString();
            for (CQkPropItemDef *item = list->First(); item; item = item->next) {
                for (const CQkPropPartDef *part : {&item->part1, &item->part2}) {
                    if (part->absent)
                        continue;
                    CDataRefPath ref;
                    const bool inCitation = kind == 3 && area == 2;
                    EXPECT_TRUE(inCitation ? ref.Parse(part->dataRef, citation) : ref.Parse(part->dataRef))
                        << section.toStdString() << " " << part->dataRef.toStdString();
                }
            }
        }
    }
}

TEST_F(PropItemDefTest, LayoutFile_BadLineDroppedOthersKept)
{
    const QString path = WriteLayout(QStringLiteral("PB-INDI.qkdata"),
                                     {QStringLiteral("[S-1]"), QStringLiteral("Count=4"), QStringLiteral("Item1=NAME"),
                                      QStringLiteral("Item2=IND_EVENT-NOSUCH"), QStringLiteral("Item3="),
                                      QStringLiteral("Item4=IND_EVENT-DEAT")});
    std::unique_ptr<CQkPropItemList> list(ReadPropItemList(0, path, 1, 1, false));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->First()->kind, CQkPropItemDef::KindName);
    EXPECT_EQ(list->First()->next->WriteText(), QStringLiteral("IND_EVENT-DEAT"));
    // The 8-bit file was made a UTF-16 one.
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.read(2) == QByteArray("\xff\xfe", 2));
}

TEST_F(PropItemDefTest, LayoutFile_PositionsAndRoundTrip)
{
    const QString path = WriteLayout(
        QStringLiteral("PB-INDI.qkdata"),
        {QStringLiteral("[.index]"), QStringLiteral("Custom Page Count=3"),
         QStringLiteral("CustomPage1=\"\"Extra \"\"A\"\"\",\""), QStringLiteral("CustomPage2=\"\"B\",\""),
         QStringLiteral("CustomPage3=\"\"C\",\""), QStringLiteral("[S-1]"), QStringLiteral("Count=2"),
         QStringLiteral("Item1=NAME(\"Who\")"), QStringLiteral("Item2=SEX+OCCUP"), QStringLiteral("[S-1B]"),
         QStringLiteral("Count=1"), QStringLiteral("Item1=FAM_EVENT-MARR"), QStringLiteral("[C-1]"),
         QStringLiteral("Enabled=0"), QStringLiteral("Position=5"), QStringLiteral("Count=1"),
         QStringLiteral("Item1=SEP"), QStringLiteral("[C-2]"), QStringLiteral("Position=3"), QStringLiteral("[C-3]"),
         QStringLiteral("Position=0"), QStringLiteral("Count=1"), QStringLiteral("Item1=IND_EVENT-BURI")});
    CQkPropTabDefs tabs = ReadPropTabDefs(0, path, true);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[1].name, QStringLiteral("Extra \"A\""));
    EXPECT_FALSE(tabs[1].enabled);
    EXPECT_EQ(tabs[1].position, 5);
    EXPECT_EQ(tabs[2].position, 6);
    EXPECT_EQ(tabs[3].position, 7);
    ASSERT_TRUE(tabs[0].items && tabs[0].items->SecondArea());
    EXPECT_EQ(tabs[0].items->SecondArea()->Count(), 1);

    // Deleting the second custom tab and saving renumbers the third.
    tabs.erase(tabs.begin() + 2);
    ASSERT_TRUE(SavePropLayout(0, path, tabs));
    EXPECT_EQ(UtGetProfileInt(nullptr, path, QStringLiteral(".index"), QStringLiteral("Custom Page Count"), -1), 2);
    EXPECT_FALSE(UtGetProfileSectionNames(path).contains(QStringLiteral("C-3")));
    CQkPropTabDefs again = ReadPropTabDefs(0, path, true);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].name, QStringLiteral("Extra \"A\""));
    EXPECT_FALSE(again[1].enabled);
    EXPECT_EQ(again[2].name, QStringLiteral("C"));
    EXPECT_EQ(again[2].id, 102);
    ASSERT_TRUE(again[2].items && again[2].items->First());
    EXPECT_EQ(again[2].items->First()->WriteText(), QStringLiteral("IND_EVENT-BURI"));
    EXPECT_EQ(again[0].items->First()->WriteText(), QStringLiteral("NAME(\"Who\")"));
    EXPECT_EQ(again[0].items->SecondArea()->First()->WriteText(), QStringLiteral("FAM_EVENT-MARR"));
}

TEST_F(PropItemDefTest, TabFile_ExportImportAndVersionChecks)
{
    const QString layout = WriteLayout(
        QStringLiteral("PB-INDI.qkdata"),
        {QStringLiteral("[.index]"), QStringLiteral("Custom Page Count=2"), QStringLiteral("CustomPage1=\"\"A\",\""),
         QStringLiteral("CustomPage2=\"\"D\",\""), QStringLiteral("[C-1]"), QStringLiteral("Count=1"),
         QStringLiteral("Item1=SEP"), QStringLiteral("[C-2]"), QStringLiteral("Position=9")});
    CQkPropTabDefs tabs = ReadPropTabDefs(0, layout, true);
    ASSERT_EQ(tabs.size(), 3u);
    tabs[2].id = 104;   // as after deleting tabs in the dialog
    const QString tabFile = dir.filePath(QStringLiteral("one.qkpbt"));
    ASSERT_TRUE(ExportPropTab(0, tabs[1], tabFile));
    int kind = -1;
    int asked = 0;
    const auto result = ImportPropTab(
        tabFile, [&](int k) { return k == 0 ? &tabs : nullptr; },
        [&](const QString &q) {
            ++asked;
            EXPECT_TRUE(q.contains(QStringLiteral("named \"A\"")));
            return true;
        },
        &kind);
    EXPECT_EQ(result, PropImportResult::Imported);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(kind, 0);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[3].id, 105);
    EXPECT_EQ(tabs[3].position, 10);
    ASSERT_TRUE(tabs[3].items && tabs[3].items->First());
    EXPECT_EQ(tabs[3].items->First()->kind, CQkPropItemDef::KindSeparator);

    struct VersionCase
    {
        const char *ver1;
        const char *ver2;
        PropImportResult result;
    };
    const VersionCase versions[] = {
        {"2", "0", PropImportResult::TooNew},
        {"1", "1", PropImportResult::TooNew},
        {"0", "0", PropImportResult::BadFormat},
        {"1", "-1", PropImportResult::BadFormat},
    };
    for (const VersionCase &v : versions) {
        SCOPED_TRACE(std::string(v.ver1) + "." + v.ver2);
        const QString bad = WriteLayout(QStringLiteral("bad.qkpbt"),
                                        {QStringLiteral("[.index]"), QStringLiteral("Ver1=") + QLatin1String(v.ver1),
                                         QStringLiteral("Ver2=") + QLatin1String(v.ver2),
                                         QStringLiteral("RecType=INDI")});
        UtFlushProfile(nullptr, bad);
        EXPECT_EQ(ImportPropTab(bad, [&](int) { return &tabs; }, [](const QString &) { return true; }, nullptr),
                  v.result);
    }
    EXPECT_EQ(tabs.size(), 4u);
}

TEST(PropOldLayouts, VersionFromName)
{
    EXPECT_EQ(OldPropLayoutVersion(QStringLiteral("PB-INDI v6.2.7"), 0), 6);
    EXPECT_EQ(OldPropLayoutVersion(QStringLiteral("PB-INDI"), 0), 0);
    EXPECT_EQ(OldPropLayoutVersion(QStringLiteral("PB-INDI 12"), 0), 12);
}

} // namespace
