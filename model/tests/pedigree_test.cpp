// The pedigree list of the installed schema against the relationship code:
// the value read from a FAMC link's PEDI / _PEDI word must be the index the
// individual record's letters, kinds and birth flags expect, and setting the
// letters must write the same word back under the same tag.

#include "familyfixture.h"

#include "model/values/enumnode.h"
#include "model/gedcom/gedcomreader.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/recordids.h"
#include "model/schema/typenode.h"
#include "testing/testenv.h"

#include <QBuffer>
#include <QFile>

namespace {

using namespace FamilyTest;

struct PediRow
{
    int value;
    const char *tag;
    const char *word;
    const char *letters;   // as GetChildRelationship gives them
    int fatherKind;
    int motherKind;
    bool fatherBirth;
    bool motherBirth;
};

// One row per child of the fixture file (child i carries value i).
const PediRow kRows[] = {
    {0, "PEDI", "adopted", "a", kKindAdopted, kKindAdopted, false, false},
    {1, "_PEDI", "adopted_father", "a-", kKindAdopted, kKindNone, false, true},
    {2, "_PEDI", "adopted_mother", "-a", kKindNone, kKindAdopted, true, false},
    {3, "PEDI", "birth", "b", kKindBirth, kKindBirth, true, true},
    {4, "_PEDI", "birth_father", "b-", kKindBirth, kKindNone, true, true},
    {5, "_PEDI", "birth_mother", "-b", kKindNone, kKindBirth, true, true},
    {6, "_PEDI", "de_facto", "d", kKindDeFacto, kKindDeFacto, false, false},
    {7, "_PEDI", "de_facto_father", "d-", kKindDeFacto, kKindNone, false, true},
    {8, "_PEDI", "de_facto_mother", "-d", kKindNone, kKindDeFacto, true, false},
    {9, "PEDI", "foster", "f", kKindFoster, kKindFoster, false, false},
    {10, "_PEDI", "foster_father", "f-", kKindFoster, kKindNone, false, true},
    {11, "_PEDI", "foster_mother", "-f", kKindNone, kKindFoster, true, false},
    {12, "_PEDI", "illegitimate", "i", kKindIllegitimate, kKindIllegitimate, true, true},
    {13, "PEDI", "sealing", "l", kKindSealing, kKindSealing, false, false},
    {14, "_PEDI", "step", "s", kKindStep, kKindStep, false, false},
    {15, "_PEDI", "step_father", "s-", kKindStep, kKindNone, false, true},
    {16, "_PEDI", "step_mother", "-s", kKindNone, kKindStep, true, false},
};

class PedigreeTest : public RecordsTest
{
protected:
    static QByteArray Written(const CDataNode *node)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        stream.openWrite(&buffer, GedcomCharset::Utf8, false);
        node->WriteGedcom(stream, 2);
        stream.close();
        return buffer.data();
    }

    static QList<CEnumNode *> PedigreeNodes(CIndRec *child, CFamRec *family)
    {
        QList<CEnumNode *> out;
        CDataNode *link = child->FindParentFamilyLink(family);
        for (CDataNode *n = link ? link->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
            if (n->GetTypeId() == RecTypeId::Pedi)
                if (auto *e = dynamic_cast<CEnumNode *>(n))
                    out.append(e);
        return out;
    }
};

} // namespace

// Catches a schema pedigree list in another order than the relationship code
// reads it: a word read from a file lands on the wrong value, so an adopted
// child counts as a birth child (or the reverse), and illegitimate children
// lose their birth parents. The fixture writes each word under the tag our own
// writer uses, so a "_PEDI" line that the reader did not take for the pedigree
// field (the link then reads as a birth link) fails here too.
TEST_F(PedigreeTest, ReadFromFile_ValueLettersKindsAndBirthFlagsMatchTable)
{
    QFile file(LindorelTest::dataDir() + QStringLiteral("/pedigree.ged"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    GedcomReadOptions options;
    GedcomReadResult result;
    ASSERT_EQ(ReadGedcomBytes(file.readAll(), QStringLiteral("pedigree.ged"), options, &result), 0);
    CFamRec *family = AsFamRec(FindRecordById(1, 1));
    ASSERT_NE(family, nullptr);

    for (const PediRow &row : kRows) {
        SCOPED_TRACE(row.word);
        CIndRec *child = AsIndRec(FindRecordById(0, row.value + 3));
        ASSERT_NE(child, nullptr);
        const QList<CEnumNode *> pedi = PedigreeNodes(child, family);
        ASSERT_EQ(pedi.size(), 1);
        EXPECT_EQ(pedi.front()->GetIndex(), row.value);
        EXPECT_EQ(pedi.front()->GetFieldType()->GetEnumValueText(row.value, false), QLatin1String(row.word));

        QString letters;
        EXPECT_EQ(child->GetChildRelationship(family, &letters), row.value != kPediBirth);
        EXPECT_EQ(letters, QLatin1String(row.letters));

        int fatherKind = -1;
        int motherKind = -1;
        EXPECT_EQ(child->GetPedigreeKinds(nullptr, &fatherKind, &motherKind), family);
        EXPECT_EQ(fatherKind, row.fatherKind);
        EXPECT_EQ(motherKind, row.motherKind);

        bool fatherBirth = false;
        bool motherBirth = false;
        child->GetParentsBirthFlags(family, &fatherBirth, &motherBirth);
        EXPECT_EQ(fatherBirth, row.fatherBirth);
        EXPECT_EQ(motherBirth, row.motherBirth);
    }
}

// Catches letters that set another value than the one they were read from,
// or a value written under the wrong tag or word (a file read back would then
// change the relationship).
TEST_F(PedigreeTest, SetLetters_WritesTheTableWordUnderItsTag)
{
    Family f = BuildFamily();
    CFamRec *family = f.fGeorgeMary;
    CIndRec *child = f.albert;
    for (const PediRow &row : kRows) {
        SCOPED_TRACE(row.word);
        // Birth is the absence of a pedigree field; the table's birth row is
        // written only when read from a file.
        if (row.value == kPediBirth)
            continue;
        ASSERT_TRUE(child->SetChildRelationship(family, QString::fromLatin1(row.letters), false));
        const QList<CEnumNode *> pedi = PedigreeNodes(child, family);
        ASSERT_EQ(pedi.size(), 1);
        EXPECT_EQ(pedi.front()->GetIndex(), row.value);
        EXPECT_EQ(Written(pedi.front()), QByteArray("2 ") + row.tag + " " + row.word + "\r\n");
        QString letters;
        child->GetChildRelationship(family, &letters);
        EXPECT_EQ(letters, QLatin1String(row.letters));
    }
}
