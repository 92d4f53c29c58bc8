// The JSON text of an individual.

#include "model/records/indjson.h"

#include "core/json.h"
#include "model/records/indrec.h"

#include "familyfixture.h"

#include <gtest/gtest.h>

namespace {

class IndJsonTest : public FamilyTest::RecordsTest
{
};

// Exactly the id, the names, the sex and an empty fact array, in field order.
TEST_F(IndJsonTest, NoFacts_MembersInOrder)
{
    CIndRec *a = Person(QStringLiteral("John /Smith/"), kSexMale, QStringLiteral("1850"));
    a->SetRecordId(7);
    CDataNode::BroadcastAndCommit();
    QString out;
    WriteIndividualJson(a, out, true);
    EXPECT_EQ(out, QStringLiteral("{\"Individual Id\":7,\"Name\":\"John \\/Smith\\/\",\"Sex\":\"Male\",\"Facts\":[]}"));
}

// Several names, none, and a quote in a name.
TEST_F(IndJsonTest, NamesEscapedAndRepeated)
{
    auto *bare = dynamic_cast<CIndRec *>(IndividualsRoot()->AddChild());
    ASSERT_NE(bare, nullptr);
    bare->DeleteFieldsOfType(RecTypeId::Name);   // a new record comes with empty NAME and SEX fields
    bare->DeleteFieldsOfType(RecTypeId::Sex);
    CIndRec *many = Person(QStringLiteral("Ann \"Nan\" /Lee/"), kSexFemale);
    CDataNode *second = many->AddChildOfType(RecTypeId::Name);
    ASSERT_NE(second, nullptr);
    second->SetTextValue(QStringLiteral("Anne /Lee/"));
    CDataNode::BroadcastAndCommit();
    QString out;
    WriteIndividualJson(bare, out, true);
    EXPECT_EQ(out, QStringLiteral("{\"Individual Id\":%1,\"Facts\":[]}").arg(bare->GetRecordId())) << out.toStdString();
    out.clear();
    WriteIndividualJson(many, out, true);
    EXPECT_TRUE(out.contains(QStringLiteral("\"Name\":\"Ann \\\"Nan\\\" \\/Lee\\/\""))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\"Name\":\"Anne \\/Lee\\/\""))) << out.toStdString();
    EXPECT_LT(out.indexOf(QStringLiteral("Ann \\\"")), out.indexOf(QStringLiteral("Anne")));
}

// Facts are objects with their date; family links and other fields are left out.
TEST_F(IndJsonTest, WithFacts_ParsesAsJson)
{
    FamilyTest::Family f = BuildFamily();
    QString out;
    WriteIndividualJson(f.george, out, false);
    EXPECT_FALSE(out.contains(QStringLiteral("FAMS")));
    EXPECT_TRUE(out.contains(QStringLiteral("\"Date\":\""))) << out.toStdString();
    CJsonObject parsed;
    ASSERT_TRUE(parsed.Parse(out)) << out.toStdString();
    EXPECT_NE(parsed.FindPath(QStringLiteral("Facts[0].Type")), nullptr) << out.toStdString();
}

} // namespace
