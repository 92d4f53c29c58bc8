// The import walk's index of FamilySearch Ids gives the answers of the scan
// over every Individual: ids compared without case, an Individual that
// existed before the run ahead of an earlier one that did not, deleted
// records never, none for an unknown id.

#include "familysearch/fsimportwalk.h"
#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"

#include <gtest/gtest.h>

namespace FsIdIndex {

class FsIdIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
    }
    void TearDown() override { FreeDataModel(); }
    static CIndRec *Add(const char *id, bool existedBefore)
    {
        auto *ind = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
        EXPECT_NE(ind, nullptr);
        if (!ind)
            return nullptr;
        SetFamilySearchId(ind, QString::fromLatin1(id));
        if (existedBefore)
            ind->SetFlag(kFsExistedBefore);
        return ind;
    }
};

TEST_F(FsIdIndexTest, AnswersAsTheScanDoes)
{
    CIndRec *newFirst = Add("KW7S-1", false);
    CIndRec *old = Add("kw7s-1", true);
    CIndRec *onlyNew = Add("LZ2X-9", false);
    CIndRec *gone = Add("GONE-1", true);
    // Deleted, not yet committed: still in the list with its mark.
    CDataNode::GetRecordRoot(0)->DeleteChild(gone);

    CFsImportWalk walk;
    const struct
    {
        const char *id;
        CIndRec *expected;
        bool existed;
    } cases[] = {
        {"KW7S-1", old, true},        // the one that existed before, though later
        {"Kw7S-1", old, true},        // any case
        {"lz2x-9", onlyNew, false},
        {"GONE-1", nullptr, false},   // deleted
        {"NONE-0", nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        bool scanExisted = false, indexExisted = true;
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(CFsImportWalk::FindIndividualByFsId(id, &scanExisted), c.expected);
        EXPECT_EQ(walk.FindIndexedIndividual(id, &indexExisted), c.expected);
        EXPECT_EQ(scanExisted, c.existed);
        EXPECT_EQ(indexExisted, c.existed);
    }
    (void)newFirst;
}

} // namespace FsIdIndex
