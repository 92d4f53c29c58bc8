// Custom facts, custom tags, record flag types and the schema switches.

#include "model/schema/customtypes.h"

#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include "model/tests/schema_testutil.h"
#include "testing/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

using SchemaTest::GlobalSchema;

namespace {

CTypeNode *Indi()
{
    return GlobalSchema().IndividualType();
}

// A schema of its own for tests that add custom types, so that they find the
// same state however often and in whatever order they run.
class CustomTypesLocal : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(s.LoadFile(SchemaTest::BuiltSchemaPath())); }
    CSchema s;
};

CTypeNode *PrevSibling(CTypeNode *parent, CTypeNode *node)
{
    for (CTypeNode *c = parent->FirstChildType(); c; c = c->NextSibling()) {
        if (c->NextSibling() == node)
            return c;
    }
    return nullptr;
}

} // namespace

// Catches tag-safe names that keep characters a GEDCOM tag cannot hold.
TEST(CustomTypes_Names, TagSafeNames)
{
    EXPECT_EQ(MakeTagSafeName(QStringLiteral("My Fact!"), 96), QLatin1String("MY_FACT"));
    EXPECT_EQ(MakeTagSafeName(QStringLiteral("caf\u00e9 2-b_c"), 96), QLatin1String("CAF_2BC"));
    EXPECT_EQ(MakeTagSafeName(QStringLiteral("abcdefghijklmnop"), 13), QLatin1String("ABCDEFGHIJKLM"));
    EXPECT_TRUE(MakeTagSafeName(QStringLiteral("!?"), 96).isEmpty());
}

// Catches custom facts built unlike their generic template or in the wrong place.
TEST_F(CustomTypesLocal, AddCustomFactTypeFollowsTheTemplate)
{
    CTypeNode *even = GetGenericFactType(true, true, &s);
    ASSERT_NE(even, nullptr);
    const int nextId = s.NextCustomTypeId();
    EXPECT_EQ(nextId, 4001);
    CTypeNode *custom = CTypeNode::FindFactType(true, true, QStringLiteral("My Fact!"), true, &s);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->Tag(), QLatin1String("EVEN-MY_FACT"));
    EXPECT_EQ(custom->GetGedcomTag(), QLatin1String("EVEN"));
    EXPECT_EQ(custom->Label(), QLatin1String("My Fact!"));
    EXPECT_EQ(custom->TypeId(), nextId);
    EXPECT_EQ(custom->GetNodeKind(), CTypeNode::Reference);
    EXPECT_EQ(custom->Target(), even->Target());
    EXPECT_EQ(custom->ThirdText(), even->ThirdText());
    EXPECT_EQ(custom->Position(), even->Position());
    EXPECT_TRUE(custom->IsEvent());
    EXPECT_TRUE(custom->IsConfigurable());
    EXPECT_TRUE(custom->IsCustomFact());
    EXPECT_FALSE(custom->SkipWhenEmpty());
    EXPECT_EQ(custom->NextSibling(), even);
    EXPECT_EQ(PrevSibling(s.IndividualType(), custom)->NextSibling(), custom);
    bool individual = false;
    bool event = false;
    EXPECT_TRUE(custom->GetFactClass(&individual, &event));
    EXPECT_TRUE(individual && event);
    // Its sub-fields are the template's.
    EXPECT_NE(custom->FindChildById(TypeId::DATE), nullptr);

    // Found again under the same tag-safe name, without a new id.
    EXPECT_EQ(CTypeNode::FindFactType(true, true, QStringLiteral("my fact"), false, &s), custom);
    EXPECT_EQ(s.NextCustomTypeId(), nextId + 1);
    EXPECT_EQ(CTypeNode::FindFactType(true, true, QStringLiteral("!!!"), true, &s), nullptr);
    EXPECT_EQ(CTypeNode::FindFactType(true, false, QStringLiteral("Never made"), false, &s), nullptr);

    CTypeNode *famAttr = CTypeNode::FindFactType(false, false, QStringLiteral("Farm size"), true, &s);
    ASSERT_NE(famAttr, nullptr);
    EXPECT_EQ(famAttr->Tag(), QLatin1String("_ATTR-FARM_SIZE"));
    EXPECT_EQ(famAttr->GetGedcomTag(), QLatin1String("_ATTR"));
    EXPECT_EQ(famAttr->ThirdText(), QLatin1String("[Attr: #0]"));
}

// Catches hidden marks that binding and resets set on the wrong types.
TEST_F(CustomTypesLocal, HideUnboundAndBind)
{
    CTypeNode *custom = CTypeNode::FindFactType(true, false, QStringLiteral("Hobby"), true, &s);
    ASSERT_NE(custom, nullptr);
    s.CustomTypes().append(custom); // as the add-to-list path keeps it
    CTypeNode *birt = s.IndividualType()->FindChildByTag(QStringLiteral("BIRT"));
    HideUnboundFactTypes(&s);
    EXPECT_TRUE(custom->IsHidden());
    EXPECT_TRUE(birt->IsHidden());
    EXPECT_FALSE(GetGenericFactType(true, true, &s)->IsHidden());
    EXPECT_FALSE(GetGenericFactType(false, false, &s)->IsHidden());

    int factType = 0;
    auto *ft = reinterpret_cast<CFactType *>(&factType);
    const int bound = BindSchemaFactTypes(&s, [&](const QString &tag, bool individual, bool attribute) {
        return (tag == QLatin1String("BIRT") && individual && !attribute) ? ft : nullptr;
    });
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(birt->FactType(), ft);
    EXPECT_FALSE(birt->IsHidden());
    EXPECT_EQ(BindCustomFactType(true, false, QStringLiteral("Hobby"), ft, &s), custom);
    EXPECT_FALSE(custom->IsHidden());
    HideUnboundFactTypes(&s);
    EXPECT_FALSE(birt->IsHidden());
    EXPECT_FALSE(custom->IsHidden());

    ClearFactBindings(&s);
    EXPECT_EQ(birt->FactType(), nullptr);
    EXPECT_EQ(custom->FactType(), nullptr);
}

// Catches unknown-tag types made with the wrong class, place or id.
TEST_F(CustomTypesLocal, AddCustomTagType)
{
    CTypeNode *birt = s.IndividualType()->FindChildByTag(QStringLiteral("BIRT"));
    CTypeNode *last = birt->FirstChildType();
    while (last->NextSibling())
        last = last->NextSibling();
    CTypeNode *tag = birt->AddCustomTagType(QStringLiteral("_XYZ"));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Parent(), birt->Target());
    EXPECT_EQ(last->NextSibling(), tag);
    EXPECT_EQ(tag->Position(), last->Position() + 1);
    EXPECT_TRUE(tag->IsCustomTag());
    EXPECT_EQ(tag->ValueType(), kVtText);
    EXPECT_EQ(tag->MaxCount(), -1);
    EXPECT_EQ(tag->GetDescriptionStringId(), 32775);
    EXPECT_EQ(birt->FindChildByTag(QStringLiteral("_XYZ")), tag);
    EXPECT_TRUE(s.CustomTypes().contains(tag));

    CTypeNode *note = s.IndividualType()->FindChildByTag(QStringLiteral("NAME"))->AddCustomTagType(QStringLiteral("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->ValueType(), kVtRichText);
    EXPECT_EQ(note->TextLimit(), 248);
    EXPECT_EQ(note->LineSplit1(), -1);
}

// Catches custom types made after the id range is used up.
TEST(CustomTypes_Ids, RefusedWhenExhausted)
{
    CSchema local;
    ASSERT_TRUE(local.LoadFile(SchemaTest::BuiltSchemaPath()));
    while (!local.CustomIdsExhausted())
        local.TakeCustomTypeId();
    EXPECT_EQ(local.NextCustomTypeId(), 24001);
    CTypeNode *indi = local.IndividualType();
    EXPECT_EQ(indi->AddCustomTagType(QStringLiteral("_ABC")), nullptr);
    EXPECT_EQ(GetFlagsType(&local)->AddCustomFlagType(QStringLiteral("__X"), QStringLiteral("X"), false, false), nullptr);
}

// Catches flag names that give bad tags, and flags made twice.
TEST_F(CustomTypesLocal, FlagTypesByName)
{
    CTypeNode *flags = GetFlagsType(&s);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(GetFirstFlagType(&s)->Tag(), QLatin1String("__LIVING"));
    EXPECT_EQ(FindFlagType(QStringLiteral("private"), true, &s)->TypeId(), TypeId::FlagPrivate);

    bool created = false;
    QString error;
    CTypeNode *a = GetFlagTypeForName(QStringLiteral("Emigrants to Canada"), true, &error, &created, &s);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(a->Tag(), QLatin1String("__EMIGRANTS_TO_"));
    EXPECT_EQ(a->Label(), QLatin1String("Emigrants to Canada"));
    EXPECT_TRUE(a->IsRecordFlag());
    EXPECT_EQ(a->MaxCount(), 1);
    EXPECT_EQ(a->Position(), PrevSibling(flags, a)->Position());
    // Same 13 tag-safe characters: the same flag.
    CTypeNode *b = GetFlagTypeForName(QStringLiteral("Emigrants to Chile"), true, &error, &created, &s);
    EXPECT_EQ(b, a);
    EXPECT_FALSE(created);

    for (const char *bad : {"", " lead", "trail ", "!!"}) {
        error.clear();
        EXPECT_EQ(GetFlagTypeForName(QString::fromLatin1(bad), true, &error, &created, &s), nullptr) << bad;
        EXPECT_EQ(error, QLatin1String("Invalid name"));
    }
    error.clear();
    EXPECT_EQ(GetFlagTypeForName(QStringLiteral("Unknown flag"), false, &error, &created, &s), nullptr);
    EXPECT_TRUE(error.isEmpty());

    EXPECT_EQ(flags->AddCustomFlagType(QStringLiteral("__bad"), QStringLiteral("x"), false, false), nullptr);
    EXPECT_EQ(flags->AddCustomFlagType(QStringLiteral("___"), QStringLiteral("x"), false, false), nullptr);
    // Without the dialog service nothing is made.
    GlobalSchema();
    EXPECT_EQ(FindOrCreateFlagType(QStringLiteral("No such flag"), false, &created, 1), nullptr);
    EXPECT_EQ(FindOrCreateFlagType(QStringLiteral("Living"), true, &created, 0)->TypeId(), TypeId::FlagLiving);
}

// Catches always-included flags read wrongly or entered twice.
TEST(CustomTypes_Flags, LoadCustomFlagTypesFromFile)
{
    const QString path = LindorelTest::homeDir() + QStringLiteral("/flags.qka");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[.index]\r\nCount=5\r\n"
            "[Flag1]\r\nName=Living\r\nTag=__LIVING\r\n"
            "[Flag2]\r\nName=Direct line\r\nTag=__DIRECT_LINE\r\n"
            "[Flag3]\r\nName=\r\nTag=__NONAME\r\n"
            "[Flag4]\r\nName=Bad tag\r\nTag=XY\r\n"
            "[Flag5]\r\nName=Direct line again\r\nTag=__DIRECT_LINE\r\n");
    f.close();
    CSchema local;
    ASSERT_TRUE(local.LoadFile(SchemaTest::BuiltSchemaPath()));
    EXPECT_EQ(LoadCustomFlagTypes(&local, path), 1);
    CTypeNode *direct = GetFlagsType(&local)->FindChildByTag(QStringLiteral("__DIRECT_LINE"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->Label(), QLatin1String("Direct line"));
    EXPECT_FALSE(local.CustomTypes().contains(direct));
    EXPECT_EQ(LoadCustomFlagTypes(&local, LindorelTest::homeDir() + QStringLiteral("/none.qka")), 0);
}

// Catches the note preference hiding citations or missing nested note fields.
TEST(CustomTypes_Switches, ShowNoteSubfieldsAndLicenceTemplate)
{
    CTypeNode *note2 = Indi()->FindChildByTag(QStringLiteral("NOTE2"));
    CTypeNode *link = note2->FindChildById(TypeId::LinkIndi);
    ASSERT_NE(link, nullptr);
    CTypeNode *lkid = link->FindChildById(TypeId::LinkId);
    CTypeNode::ShowNoteSubfields(true);
    EXPECT_FALSE(link->IsHidden());
    EXPECT_FALSE(lkid->IsHidden());
    CTypeNode::ShowNoteSubfields(false);
    EXPECT_TRUE(link->IsHidden());
    EXPECT_TRUE(lkid->IsHidden());
    // Citation fields are not note sub-fields.
    EXPECT_FALSE(Indi()->FindChildById(TypeId::SOUR)->IsHidden());

    CTypeNode *marl = GlobalSchema().FamilyType()->FindChildById(TypeId::MARL);
    SetMarriageLicenceTemplate(nullptr, true);
    EXPECT_EQ(marl->ThirdText(), QLatin1String("[Marriage license obtained] 1[ #1] 2[ in #2]"));
    SetMarriageLicenceTemplate(nullptr, false);
    EXPECT_EQ(marl->ThirdText(), QLatin1String("[Marriage licence obtained] 1[ #1] 2[ in #2]"));
}
