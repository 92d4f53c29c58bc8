// Expressions and data references in narrative sentence templates: the
// principals and the witness of a fact answer PRIN, PRIN2 and WITN, as the
// person the sentence is told about decides.

#include "sources/exprsinks.h"

#include "model/datamodel.h"
#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"

#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

namespace {

const char kWitnessed[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Walter /Hale/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Nora /Field/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cy /Fern/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1905\n"
    "2 _SENT {%CUR_PRIN.NAME%} married {%CUR_PRIN2.NAME%} <{date}>\n"
    "2 _WITN @I3@\n3 ROLE Witness\n3 _SENT {individual} saw {%CUR_PRIN.NAME%} marry {=Text(%CUR_PRIN2.NAME%)}\n"
    "0 TRLR\n";

class SentenceExpressions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kWitnessed), QStringLiteral("witnessed.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override { RegisterSentenceExpressions(); }
    void TearDown() override { UnregisterSentenceExpressions(); }

    static CIndRec *Person(int index)
    {
        CDataNode *p = CDataNode::GetRecordRoot(0)->GetFirstChild();
        for (int i = 0; p && i < index; ++i)
            p = p->GetNextSibling();
        return dynamic_cast<CIndRec *>(p);
    }
    static CDataNode *Marriage()
    {
        CDataNode *family = CDataNode::GetRecordRoot(1)->GetFirstChild();
        return family ? family->FindChildByTag(QStringLiteral("MARR")) : nullptr;
    }
};

TEST_F(SentenceExpressions, PrincipalsFollowThePersonToldAbout)
{
    CDataNode *marriage = Marriage();
    ASSERT_NE(marriage, nullptr);
    CDataNode *witness = marriage->FindChild(RecTypeId::WitnessLink);
    ASSERT_NE(witness, nullptr);
    // Told about the wife: she is the first principal, her husband the second.
    EXPECT_EQ(FactSentence(marriage, Person(1)).toStdString(), "Nora FIELD married Walter HALE in 1905.");
    EXPECT_EQ(FactSentence(marriage, Person(0)).toStdString(), "Walter HALE married Nora FIELD in 1905.");
    // Told about the witness, who is neither: the first partner comes first.
    EXPECT_EQ(FactSentence(witness, Person(2)).toStdString(), "Cy FERN saw Walter HALE marry Nora FIELD.");
    // Without the evaluator the codes give nothing.
    UnregisterSentenceExpressions();
    EXPECT_EQ(FactSentence(witness, Person(2)).toStdString(), "Cy FERN saw marry.");
}

} // namespace
