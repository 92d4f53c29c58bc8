// Custom facts in the file: a fact of a custom fact type is written under the
// general tag ("EVEN" for events, "_ATTR" for attributes) with a TYPE line
// that names its fact type, and that line brings the same fact type back when
// the file is read again. A general fact whose TYPE names no custom fact type
// stays a general fact with its TYPE field.

#include "gedcomio_fixture.h"

#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <vector>

using namespace GedioTest;

namespace {

struct CustomFactCase
{
    const char *what;
    bool individual;
    bool event;
    const char *name;
    const char *written;   // the fact's lines as the file holds them
};

const CustomFactCase kCustomFactCases[] = {
    {"individual event", true, true, "Emigration Permit",
     "1 EVEN\n2 TYPE Emigration Permit\n2 DATE 12 MAY 1923\n2 PLAC Hull\n"},
    {"individual attribute", true, false, "Shoe Size", "1 _ATTR 9\n2 TYPE Shoe Size\n2 DATE 1923\n"},
    {"family event", false, true, "Banns Read", "1 EVEN\n2 TYPE Banns Read\n2 DATE 1925\n2 PLAC Leeds\n"},
    {"family attribute", false, false, "Farm Name", "1 _ATTR Low Moor\n2 TYPE Farm Name\n"},
};

QByteArray CustomFactFileWith(bool individual, const QByteArray &factLines)
{
    QByteArray out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME John /Smith/\n";
    if (individual)
        out += factLines;
    out += "0 @F1@ FAM\n1 HUSB @I1@\n";
    if (!individual)
        out += factLines;
    out += "0 TRLR\n";
    return out;
}

// The text of the first record of the kind (0 individuals, 1 families) as written.
QByteArray CustomFactRecordLines(const QByteArray &file, const QByteArray &head)
{
    const qsizetype at = file.indexOf(head);
    if (at < 0)
        return QByteArray();
    const qsizetype end = file.indexOf("\n0 ", at + head.size());
    return file.mid(at, end < 0 ? -1 : end - at + 1).replace("\r\n", "\n");
}

CDataNode *CustomFactFirstRecord(int kind)
{
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    return root ? root->GetFirstChild() : nullptr;
}

} // namespace

class CustomFactFile : public GedioTestBase
{
protected:
    CTypeNode *MakeCustomType(const CustomFactCase &c)
    {
        return CTypeNode::FindFactType(c.individual, c.event, QString::fromLatin1(c.name), true, m_schema.get());
    }
};

// Catches a custom fact written without the TYPE line that tells it from any
// other custom fact: the fact added to a record is written under the general
// tag with its fact type's name.
TEST_F(CustomFactFile, AddedFactWrittenWithItsType)
{
    for (const CustomFactCase &c : kCustomFactCases) {
        SCOPED_TRACE(c.what);
        ReadBytes(CustomFactFileWith(true, QByteArray()));
        CTypeNode *type = MakeCustomType(c);
        ASSERT_TRUE(type && type->IsCustomFact());
        CDataNode *record = CustomFactFirstRecord(c.individual ? 0 : 1);
        ASSERT_NE(record, nullptr);
        CDataNode *fact = record->AddChild(type);
        ASSERT_NE(fact, nullptr);
        CDataNode *date = fact->AddChildOfType(TypeId::DATE);
        ASSERT_NE(date, nullptr);
        ASSERT_TRUE(date->SetFromGedcomValue(QStringLiteral("1923")));
        const QByteArray written = CustomFactRecordLines(WriteToBytes(), c.individual ? "0 @I1@ INDI" : "0 @F1@ FAM");
        const QByteArray tag = c.event ? "\n1 EVEN\n" : "\n1 _ATTR\n";
        const QByteArray expected = tag + "2 TYPE " + QByteArray(c.name) + "\n2 DATE 1923\n";
        EXPECT_TRUE(written.contains(expected)) << written.toStdString();
    }
}

// Catches a custom fact read back as a general "Custom Event" (or as
// uncategorised data): the TYPE line names the fact type, the fact is of that
// type, holds no TYPE field of its own, and is written again as it was read.
TEST_F(CustomFactFile, ReadBackAsTheSameFactType)
{
    for (const CustomFactCase &c : kCustomFactCases) {
        SCOPED_TRACE(c.what);
        CTypeNode *type = MakeCustomType(c);
        ASSERT_NE(type, nullptr);
        const QByteArray input = CustomFactFileWith(c.individual, c.written);
        const GedcomReadResult r = ReadBytes(input);
        ASSERT_NE(r.status, 4);
        CDataNode *record = CustomFactFirstRecord(c.individual ? 0 : 1);
        ASSERT_NE(record, nullptr);
        std::vector<CDataNode *> custom;
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
            if (n->GetFieldType() == type)
                custom.push_back(n);
        ASSERT_EQ(custom.size(), 1u);
        EXPECT_EQ(custom.front()->FindChild(TypeId::TYPE), nullptr);
        const QByteArray first = WriteToBytes();
        const QByteArray head = c.individual ? "0 @I1@ INDI" : "0 @F1@ FAM";
        EXPECT_TRUE(CustomFactRecordLines(first, head).contains(c.written)) << first.toStdString();
        ReadBytes(first);
        EXPECT_EQ(WriteToBytes(), first);
    }
}

// Catches a general fact from another program turned into something else: a
// TYPE that names no custom fact type leaves a general fact with its TYPE.
TEST_F(CustomFactFile, UnknownTypeStaysAGeneralFact)
{
    const QByteArray lines = "1 EVEN\n2 TYPE Ordination\n2 DATE 1930\n";
    ReadBytes(CustomFactFileWith(true, lines));
    CDataNode *person = CustomFactFirstRecord(0);
    ASSERT_NE(person, nullptr);
    CDataNode *even = person->FindChild(TypeId::EVEN);
    ASSERT_NE(even, nullptr);
    CDataNode *type = even->FindChild(TypeId::TYPE);
    ASSERT_NE(type, nullptr);
    QString text;
    type->GetText(text);
    EXPECT_EQ(text, QStringLiteral("Ordination"));
    EXPECT_TRUE(CustomFactRecordLines(WriteToBytes(), "0 @I1@ INDI").contains(lines));
}

// Catches facts of a file read before its fact types were loaded (a
// project's own fact sets come after its file) staying general facts: once
// the type is known, the facts that name it take it, and are written as read.
TEST_F(CustomFactFile, FactTypesLoadedAfterTheFile_AdoptedByTheirFacts)
{
    for (const CustomFactCase &c : kCustomFactCases) {
        SCOPED_TRACE(c.what);
        const QByteArray input = CustomFactFileWith(c.individual, c.written);
        ReadBytes(input);
        CDataNode *record = CustomFactFirstRecord(c.individual ? 0 : 1);
        ASSERT_NE(record, nullptr);
        CTypeNode *type = MakeCustomType(c);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(AdoptCustomFactTypes(), 1);
        const CTypeNode *general = GetGenericFactType(c.individual, c.event, m_schema.get());
        ASSERT_NE(general, nullptr);
        int adopted = 0;
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
            EXPECT_NE(n->GetTypeId(), general->TypeId()) << "still a general fact";
            if (n->GetFieldType() == type) {
                ++adopted;
                EXPECT_EQ(n->FindChild(TypeId::TYPE), nullptr);
            }
        }
        EXPECT_EQ(adopted, 1);
        const QByteArray head = c.individual ? "0 @I1@ INDI" : "0 @F1@ FAM";
        EXPECT_TRUE(CustomFactRecordLines(WriteToBytes(), head).contains(c.written));
        EXPECT_EQ(AdoptCustomFactTypes(), 0);
    }
}
