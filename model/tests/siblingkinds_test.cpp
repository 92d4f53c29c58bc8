// Sibling kinds read from a file: full siblings share both birth parents; a
// child adopted by the father (an ADOP fact naming the family with "ADOP
// HUSB") and a step-child of the father ("_FREL Step") are half siblings of the
// birth children through the mother; children of the father whose mother is
// unknown are neither full nor half siblings of anyone.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <map>

using namespace GedioTest;

namespace {

class SiblingKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
        GedcomReadOptions options;
        options.writeReport = false;
        GedcomReadResult result;
        ASSERT_EQ(ReadGedcomFile(FixturePath(QStringLiteral("sibling_kinds.ged")), options, &result), 0);
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
            m_people[static_cast<CRecordNode *>(r)->GetRecordId()] = dynamic_cast<CIndRec *>(r);
        ClearRelCaches(true, false);
    }
    void TearDown() override
    {
        ClearRelCaches(true, false);
        FreeDataModel();
    }
    std::string Say(int root, int other) { return DescribeRelationship(m_people[root], m_people[other], 0).toStdString(); }

    NullSink m_sink;
    std::map<int, CIndRec *> m_people;
};

// I1 Jago = I2 Wenna (F1): I3 Kitto, I4 Morwenna (birth), I5 Piran (adopted by
// Jago), I6 Tressa (Jago's step-daughter); I1 Jago alone (F2): I7 Colan, I8 Demelza.
TEST_F(SiblingKinds, AdoptionStepAndUnknownParent)
{
    const struct
    {
        int root, other;
        const char *words;
    } cases[] = {
        {3, 4, "sister"},        // both birth parents shared
        {4, 3, "brother"},
        {3, 5, "half brother"},  // adopted by the father: the mother only by birth
        {5, 3, "half brother"},
        {3, 6, "half sister"},   // the father's step-daughter
        {6, 4, "half sister"},
        {7, 8, "sister"},        // the mother unknown: not half
        {3, 7, "brother"},       // one side's mother unknown: not half
        {7, 4, "sister"},
        {1, 5, "son"},
        {1, 6, "daughter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.root) + " -> " + std::to_string(c.other));
        EXPECT_EQ(Say(c.root, c.other), c.words);
    }
    // Adopted and step-child: no blood to the father.
    EXPECT_FALSE(HasRelationshipOfKind(m_people[1], m_people[5], 0));
    EXPECT_FALSE(HasRelationshipOfKind(m_people[1], m_people[6], 0));
    EXPECT_TRUE(HasRelationshipOfKind(m_people[2], m_people[5], 0));
    // The individual's own answer agrees: the adopting father is no birth parent.
    auto *f1 = dynamic_cast<const CFamRec *>(CDataNode::GetRecordRoot(1)->GetFirstChild());
    ASSERT_NE(f1, nullptr);
    bool fatherBirth = true, motherBirth = false;
    m_people[5]->GetParentsBirthFlags(f1, &fatherBirth, &motherBirth);
    EXPECT_FALSE(fatherBirth);
    EXPECT_TRUE(motherBirth);
}

} // namespace
