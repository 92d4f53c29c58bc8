// The field chooser's description pane on a data-reference qualifier row:
// what the qualifier gives, not only its label.

#include "model/ui/typetree.h"

#include "model/schema/condition.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/ui/tests/typetreerows.h"
#include "testing/smallfamily.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct QuietSink : CTypeTreeSink
{
    void OnSelChanged(CTypeTree *) override {}
    void OnChosen(CTypeTree *) override {}
};

class QualifierDescriptionSweep : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    QuietSink sink;
    QWidget parent;
};

} // namespace

TEST_F(QualifierDescriptionSweep, QualifierRowsDescribeWhatTheyGive)
{
    const CTypeNode *indi = GetDataTreeSchema()->RecordType(0);
    ASSERT_NE(indi, nullptr);
    auto *tree = new CTypeTree;
    ASSERT_TRUE(tree->Create(Rect(0, 0, 360, 500), &parent, 4, CTypeTree::kShowQualifiers,
                             indi->GetRecordKindMask(), &sink));
    parent.resize(360, 500);
    parent.show();

    const CTypeNode *birth = indi->FindChildById(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    const CTypeNode *date = birth->FindChildById(TypeId::DATE);
    ASSERT_NE(date, nullptr);
    CTreeBoxItem *dateRow = TypeTreeRows::Walk(tree, TypeTreeRows::Top(tree, indi),
                                                {birth->GetDisplayName(), date->GetDisplayName()});
    ASSERT_NE(dateRow, nullptr);
    tree->ExpandItem(dateRow, true, 1);

    // Every qualifier of the date field: its description, never just the label.
    struct Expected
    {
        const char *keyword;
        const char *startsWith;
    };
    const Expected cases[] = {
        {"DAY", "The day of the month, upon which the event occurred."},
        {"YEAR", "The year in which the event occurred."},
        {"ABBREV2", "Dates are displayed in a much abbreviated format"},
        {"XDATETYPE", "Gives information about the type of a date."},
    };
    int qualifierRows = 0;
    for (CTreeBoxItem *c = dateRow->firstChild; c; c = c->nextSibling) {
        if ((c->key & CTypeTree::kKeyClassMask) != CTypeTree::kKeyQualifier)
            continue;
        ++qualifierRows;
        const int id = int(c->key & CTypeTree::kKeyQualifierIdMask);
        QString description;
        tree->GetItemDescription(c, description);
        EXPECT_NE(description, GetDataRefQualifierLabel(id)) << id;
        EXPECT_GT(description.size(), GetDataRefQualifierLabel(id).size()) << id;
        for (const Expected &e : cases)
            if (GetDataRefQualifierName(id) == QLatin1String(e.keyword))
                EXPECT_TRUE(description.startsWith(QLatin1String(e.startsWith))) << description.toStdString();
    }
    EXPECT_GE(qualifierRows, 15);
}
