// A Cancel while the reader takes in a part of a large file read on several
// threads: a part of a million-person file holds tens of thousands of
// records, and taking them in on a busy machine took most of a second with no
// look at Cancel.

#include "gedcomio_fixture.h"

#include "model/tree/recordkind.h"

#include <algorithm>

using namespace GedioTest;

namespace PartCancel {

// People only (no links to resolve): each record a few lines.
QByteArray ManyPeople(int n)
{
    QByteArray out("0 HEAD\r\n1 SOUR OTHERPROG\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n");
    for (int i = 1; i <= n; ++i)
        out += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 NAME Ann" + QByteArray::number(i) +
               " /Lee/\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1 MAR 1850\r\n";
    return out + "0 TRLR\r\n";
}

// Answers "cancelled" once the tree holds a person (the first part is being
// taken in: the parts themselves read into lists of their own), and notes the
// most people the tree held at any question.
class CancelOnFirstPerson final : public IGedcomProgress
{
public:
    void SetProgressText(const QString &) override {}
    void SetProgress(qint64, qint64) override {}
    bool IsCancelled() override
    {
        int people = 0;
        if (const CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual)))
            for (const CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
                ++people;
        mostPeople = std::max(mostPeople, people);
        return people > 0;
    }
    int mostPeople = 0;
};

} // namespace PartCancel

class GedcomPartCancel : public GedioTestBase
{
};

// Two parts of 15,000 people each: the Cancel is heard within the first
// 4,096 records taken in, not after the whole part, and nothing stays.
TEST_F(GedcomPartCancel, CancelIsHeardWhileAPartIsTakenIn)
{
    constexpr int kPeople = 30000;
    const QByteArray bytes = PartCancel::ManyPeople(kPeople);
    const QString path = WriteTempFile(QStringLiteral("parts.ged"), bytes);
    GedcomReadOptions options;
    options.reportFolder = TempPath(QString());
    options.foreignFile = true;
    options.readThreads = 2;
    options.readPartBytes = bytes.size() / 2;
    PartCancel::CancelOnFirstPerson progress;
    GedcomReadResult result;
    ReadGedcomFile(path, options, &result, &progress);
    EXPECT_EQ(result.status, 4);
    EXPECT_TRUE(result.cancelled);
    EXPECT_GT(progress.mostPeople, 0);
    EXPECT_LE(progress.mostPeople, 4096) << "the Cancel waited for the whole part";
    for (int k = 0; k < kRecordKindCount; ++k) {
        const CDataNode *root = CDataNode::GetRecordRoot(k);
        EXPECT_TRUE(!root || !root->GetFirstChild()) << k;
    }

    // Read again without a Cancel: the file is whole.
    GedcomReadResult again;
    ReadGedcomFile(path, options, &again, nullptr);
    EXPECT_EQ(again.status, 0) << again.errorText.toStdString();
    EXPECT_GT(again.partsRead, 0);
    EXPECT_EQ(again.recordCounts[int(RecordKind::Individual)], kPeople);
}
