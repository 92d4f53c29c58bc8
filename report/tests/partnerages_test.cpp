// The partners' ages of a family fact's sentence ({their ages}): what is
// recorded under the fact's HUSB and WIFE parts, worded with he/she, and the
// names (and computed ages) of partners linked the same way.

#include "model/datamodel.h"
#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

namespace {

const char kAgesGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Tom /Reed/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1850\n1 FAMS @F1@\n1 FAMS @F3@\n"
    "0 @I2@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1856\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "0 @I3@ INDI\n1 NAME Sam /Cole/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1870\n1 FAMS @F2@\n1 FAMS @F4@\n"
    "0 @I4@ INDI\n1 NAME Max /Hart/\n1 SEX M\n1 BIRT\n2 DATE 1 MAR 1875\n1 FAMS @F4@\n"
    // Both ages recorded, one with its qualifier.
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1 JUN 1880\n2 HUSB\n3 AGE 30y\n2 WIFE\n3 AGE <25y\n"
    // Only the wife's age.
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 ENGA\n2 DATE 1890\n2 WIFE\n3 AGE 34y\n"
    // Nothing recorded: a husband and a wife are not computed.
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 ENGA\n2 DATE 1 JUN 1879\n"
    // Two husbands: named, and computed from their births.
    "0 @F4@ FAM\n1 HUSB @I3@\n1 HUSB @I4@\n1 MARR\n2 DATE 1 JUN 1900\n2 HUSB\n3 AGE CHILD\n"
    "0 TRLR\n";

class PartnerAgesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kAgesGedcom), QStringLiteral("ages.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    static const CDataNode *Fact(int family, int typeId)
    {
        const CRecordNode *record = FindRecordById(int(RecordKind::Family), family);
        return record ? record->FindChild(typeId) : nullptr;
    }
};

}   // namespace

TEST_F(PartnerAgesTest, TheirAgesTellWhatIsRecordedAndNameLikeLinkedPartners)
{
    const int enga = TypeId::ENGA;
    const struct
    {
        const char *name;
        int family;
        int typeId;
        const char *phrase;
    } cases[] = {
        {"both recorded, a qualifier worded", 1, RecTypeId::Marr, "when he was 30 and she was under 25"},
        {"one side alone, no and", 2, enga, "when she was 34"},
        {"nothing recorded, husband and wife not computed", 3, enga, ""},
        {"two husbands: named, the second computed", 4, RecTypeId::Marr,
         "when Sam COLE was a child and Max HART was 25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CDataNode *fact = Fact(c.family, c.typeId);
        ASSERT_TRUE(fact);
        EXPECT_EQ(PartnerAgesPhrase(*fact, true).toStdString(), std::string(c.phrase));
    }
    // Without computing, the two husbands' unrecorded age is left out.
    EXPECT_EQ(PartnerAgesPhrase(*Fact(4, RecTypeId::Marr), false), QStringLiteral("when Sam COLE was a child"));
    // The marriage template's {their ages} ends the sentence.
    EXPECT_EQ(FactSentence(Fact(1, RecTypeId::Marr), nullptr),
              QStringLiteral("Tom REED and Ann LEE were married on 1 June 1880 when he was 30 and she was under 25."));
    // A family fact told without ages keeps no blank for them.
    EXPECT_EQ(FactSentence(Fact(3, enga), nullptr), QStringLiteral("Tom REED and Ann LEE became engaged on 1 June 1879."));
}
