// Fact binding: after the schema is built every standard fact type is bound to
// its schema type, custom facts get custom types, project sets win.

#include "model/facts/factbinding.h"

#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tests/facts_testenv.h"
#include "model/tests/schema_testutil.h"

#include <gtest/gtest.h>

using namespace FactsTest;

namespace {

// A schema of its own, built the way start-up builds it: the load reloads the
// fact sets and binds them through the registered services.
class FactBinding : public FactsEnv
{
protected:
    void SetUp() override
    {
        FactsEnv::SetUp();
        RegisterFactSetServices();
        ASSERT_TRUE(m_schema.LoadFile(SchemaTest::BuiltSchemaPath()));
    }

    std::vector<CTypeNode *> Facts() const
    {
        std::vector<CTypeNode *> out;
        for (CTypeNode *rec : {m_schema.IndividualType(), m_schema.FamilyType()}) {
            for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling()) {
                if (c->IsFact())
                    out.push_back(c);
            }
        }
        return out;
    }

    CSchema m_schema;
};

} // namespace

// Catches standard fact types left unbound or bound to the wrong schema type,
// and schema facts that the installed Standard set does not define.
TEST_F(FactBinding, Startup_EveryStandardFactTypeIsBoundToItsSchemaType)
{
    CFactSet *standard = CFactSet::GetFirstStandard();
    ASSERT_NE(standard, nullptr);
    ASSERT_GT(standard->CountFactTypes(), 40);
    for (const auto &ft : standard->FactTypes()) {
        SCOPED_TRACE(ft->Identifier().toStdString());
        CTypeNode *type = ft->BoundTypeNode();
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->Tag(), ft->Tag());
        EXPECT_LT(type->TypeId(), kFirstCustomTypeId);               // a schema type, not a custom one
        EXPECT_EQ(type->FactType(), ft.get());
        EXPECT_EQ(type->IsAttribute(), ft->IsAttribute());
        CTypeNode *rec = ft->IsFamily() ? m_schema.FamilyType() : m_schema.IndividualType();
        const std::vector<CTypeNode *> facts = Facts();
        EXPECT_TRUE(std::find(facts.begin(), facts.end(), type) != facts.end());
        EXPECT_TRUE(rec->HasChildType(type));
        EXPECT_FALSE(type->IsHidden());
        EXPECT_EQ(type->GetDisplayName(), ft->Label());
        EXPECT_EQ(type->GetFactSetName(), QStringLiteral("Standard"));
    }
    for (CTypeNode *type : Facts()) {
        SCOPED_TRACE(type->Tag().toStdString());
        const bool generic = type->TypeId() == TypeId::EVEN || type->TypeId() == TypeId::FACT
                             || type->TypeId() == TypeId::FamGenericAttr;
        EXPECT_EQ(type->FactType() == nullptr, generic);
    }
    EXPECT_FALSE(AnyFactTypeUnbound());
    // The time frames reach the fact order of the schema.
    EXPECT_EQ(m_schema.IndividualType()->FindChildByTag(QStringLiteral("BIRT"))->GetTimeframeRank(), 20);
    EXPECT_EQ(m_schema.IndividualType()->FindChildByTag(QStringLiteral("BURI"))->GetTimeframeRank(), 60);
}

// Catches a custom fact without a custom type id, not found again by its tag,
// or given a second type when bound again.
TEST_F(FactBinding, CustomFact_GetsACustomTypeAndIsFoundByTag)
{
    CFactType *ft = CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("My Fact!"), false, false);
    ASSERT_NE(ft, nullptr);
    EXPECT_EQ(ft->Tag(), QStringLiteral("EVEN-MY_FACT"));
    BindFactTypesToSchema(&m_schema);
    CTypeNode *type = ft->BoundTypeNode();
    ASSERT_NE(type, nullptr);
    EXPECT_GE(type->TypeId(), kFirstCustomTypeId);
    EXPECT_EQ(type->Tag(), QStringLiteral("EVEN-MY_FACT"));
    EXPECT_EQ(type->GetGedcomTag(), QStringLiteral("EVEN"));
    EXPECT_EQ(type->FactType(), ft);
    EXPECT_FALSE(type->IsHidden());
    EXPECT_EQ(CFactType::Find(QStringLiteral("even-my_fact"), false, false), ft);
    EXPECT_EQ(m_schema.IndividualType()->FindChildByTag(QStringLiteral("EVEN-MY_FACT")), type);

    CFactType *attr = CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("Blood Group"), true, true);
    const int nextId = m_schema.NextCustomTypeId();
    BindFactTypesToSchema(&m_schema);
    EXPECT_EQ(ft->BoundTypeNode(), type);                                 // the same type again
    ASSERT_NE(attr->BoundTypeNode(), nullptr);
    EXPECT_EQ(attr->BoundTypeNode()->TypeId(), nextId);
    EXPECT_EQ(attr->BoundTypeNode()->GetGedcomTag(), QStringLiteral("_ATTR"));
    EXPECT_EQ(m_schema.NextCustomTypeId(), nextId + 1);
}

// Catches the Standard definition winning over the open project's.
TEST_F(FactBinding, ProjectSets_BindInPlaceOfTheStandardOnes)
{
    OpenProject();
    CFactType *mine = CreateCustomFactType(QStringLiteral("Book"), true, QStringLiteral("Birth"), false, false);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->SetProperties(QStringLiteral("Entry into the world"), QString(), mine->Template(),
                                    QString(), false, QString(), QString()));
    BindFactTypesToSchema(&m_schema);
    CTypeNode *birth = m_schema.IndividualType()->FindChildByTag(QStringLiteral("BIRT"));
    EXPECT_EQ(birth->FactType(), mine);
    EXPECT_EQ(birth->GetDisplayName(), QStringLiteral("Entry into the world"));
    EXPECT_EQ(birth->GetFactSetName(), QStringLiteral("Book"));
    // The Standard BIRT is not preferred, so it gets no custom type either.
    EXPECT_EQ(CFactSet::GetFirstStandard()->FindByTag(QStringLiteral("BIRT"), false, false)->BoundTypeNode(), nullptr);

    CloseProject();
    FreeProjectSets();
    BindFactTypesToSchema(&m_schema);
    EXPECT_EQ(birth->FactType(), CFactSet::GetFirstStandard()->FindByTag(QStringLiteral("BIRT"), false, false));
    EXPECT_EQ(birth->GetDisplayName(), QStringLiteral("Birth"));
}

// Catches unbound facts left offered to the user after a reset.
TEST_F(FactBinding, HideUnboundFactTypes_HidesWhatNoFactTypeDefines)
{
    CFactType *ft = CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("Voyage"), false, false);
    BindFactTypesToSchema(&m_schema);
    CTypeNode *custom = ft->BoundTypeNode();
    ASSERT_NE(custom, nullptr);

    // Both definitions disappear (the custom one deleted, the standard one
    // gone from the user's set).
    bool setDeleted = false;
    DeleteFactType(ft, &setDeleted);
    CFactSet *standard = CFactSet::GetFirstStandard();
    std::unique_ptr<CFactType> engagement =
        standard->Unlink(standard->FindByTag(QStringLiteral("ENGA"), true, false));
    BindFactTypesToSchema(&m_schema);
    HideUnboundFactTypes(&m_schema);
    EXPECT_TRUE(custom->IsHidden());
    EXPECT_TRUE(m_schema.FamilyType()->FindChildByTag(QStringLiteral("ENGA"))->IsHidden());
    EXPECT_FALSE(m_schema.FamilyType()->FindChildByTag(QStringLiteral("MARR"))->IsHidden());
    EXPECT_FALSE(m_schema.IndividualType()->FindChildById(TypeId::EVEN)->IsHidden());
}
