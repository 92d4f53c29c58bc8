// A citation copied to the citation clipboard and pasted on another fact
// comes back whole: every kind of value a citation holds (the page, the
// quality in each form the reader keeps, the date recorded, the text from the
// source, notes, media, source-data values, tags of other programs) is
// written under the new fact exactly as under the first, and one undo takes
// the pasted citation away.

#include "gedcomio_fixture.h"

#include "core/json.h"
#include "model/records/autocitation.h"
#include "model/records/filenode.h"
#include "model/records/linking.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"

#include "nodeclass_saver.h"

using namespace GedioTest;

namespace {

// The lines of the citation under the first fact of a kind ("1 BIRT") in the
// written file, from its "2 SOUR" line to the next line at level 2 or less;
// the level digits are kept, line ends read as LF.
std::string CitationLines(const QByteArray &written, const QByteArray &fact)
{
    QByteArray file = written;
    file.replace("\r\n", "\n");
    const qsizetype at = file.indexOf("\n" + fact + "\n");
    if (at < 0)
        return std::string();
    const qsizetype sour = file.indexOf("\n2 SOUR", at + 1);
    if (sour < 0)
        return std::string();
    QByteArray out;
    qsizetype pos = sour + 1;
    bool first = true;
    while (pos < file.size()) {
        const qsizetype end = file.indexOf('\n', pos);
        const QByteArray line = file.mid(pos, end < 0 ? -1 : end - pos + 1);
        if (!first && (line.startsWith("0 ") || line.startsWith("1 ") || line.startsWith("2 ")))
            break;
        out += line;
        first = false;
        if (end < 0)
            break;
        pos = end + 1;
    }
    return out.toStdString();
}

struct CitationCase
{
    const char *name;
    const char *lines;   // below "2 SOUR @S1@"
};

const CitationCase kCases[] = {
    {"page", "3 PAGE Marriages 1891, entry 212\n"},
    {"quality digit 0", "3 QUAY 0\n"},
    {"quality digit 1", "3 QUAY 1\n"},
    {"quality digit 2", "3 QUAY 2\n"},
    {"quality digit 3", "3 QUAY 3\n"},
    {"quality assessment", "3 QUAY Original Primary Direct\n"},
    {"quality assessment of other words", "3 QUAY Derivative Secondary Indirect\n"},
    {"page and quality assessment", "3 PAGE Marriages 1891, entry 212\n3 QUAY Original Primary Direct\n"},
    {"date recorded", "3 DATA\n4 DATE 12 MAR 1891\n"},
    {"date recorded about", "3 DATA\n4 DATE ABT 1891\n"},
    {"date recorded between", "3 DATA\n4 DATE BET 1890 AND 1891\n"},
    {"date recorded from to", "3 DATA\n4 DATE FROM 1890 TO 1891\n"},
    {"date recorded dual year", "3 DATA\n4 DATE 11 FEB 1750/51\n"},
    {"date recorded invalid", "3 DATA\n4 DATE 31 FEB 1891\n"},
    {"date recorded phrase", "3 DATA\n4 DATE (census night)\n"},
    {"text from source", "3 DATA\n4 TEXT Married by banns\n5 CONT in the parish church\n"},
    {"date and two texts", "3 DATA\n4 DATE 1891\n4 TEXT first\n4 TEXT second\n"},
    {"note link", "3 NOTE @N1@\n"},
    {"note in place", "3 NOTE Transcribed by the vicar\n4 CONT from the register\n"},
    {"media link", "3 OBJE @O1@\n"},
    {"media link with lines of another program",
     "3 OBJE @O1@\n4 _FRID 1\n4 _RECT {1,2,3,4}\n4 _EXCL 1\n4 _CAPT Y\n4 _FRAME Entry 212 of the register\n"},
    {"note in rich text", "3 NOTE <b>Banns</b> read three times\n4 _FMT 1\n"},
    {"source data", "3 _SDATA TX-PAGE Register entry 212\n"},
    {"tag of another program", "3 _XYZ kept as it came\n"},
    {"nested tags of another program", "3 _ABC outer\n4 _DEF inner\n"},
    {"everything",
     "3 PAGE Marriages 1891, entry 212\n3 DATA\n4 DATE 12 MAR 1891\n4 TEXT Married by banns\n"
     "3 QUAY Original Primary Direct\n3 OBJE @O1@\n3 NOTE @N1@\n3 _XYZ kept as it came\n"},
};

QByteArray TreeWith(const char *citation)
{
    return QByteArray("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                      "0 @I1@ INDI\n1 NAME Ann /Fenwick/\n1 SEX F\n"
                      "1 BIRT\n2 DATE 3 JAN 1870\n2 SOUR @S1@\n")
           + citation
           + "1 BURI\n2 DATE 9 MAY 1931\n"
             "0 @S1@ SOUR\n1 TITL Parish Register\n"
             "0 @N1@ NOTE Note of the vicar\n"
             "0 @O1@ OBJE\n1 FILE page212.jpg\n2 FORM jpg\n"
             "0 TRLR\n";
}

class CitationCopy : public GedioTestBase, public ::testing::WithParamInterface<CitationCase>
{
protected:
    void SetUp() override
    {
        // The program's own record and field classes (citations, note and
        // media links, frames, source data).
        m_savedClasses.SaveAll(kClasses);
        m_savedLinkSink = &GetGedcomLinkSink();
        RegisterRecordNodeClasses();
        RegisterFileNodeClasses();
        GedioTestBase::SetUp();
        CUndoLog::Clear();
        CUndoLog::SetRecordingOn(true);
    }
    void TearDown() override
    {
        ClearCitationClipboard();
        CUndoLog::Clear();
        GedioTestBase::TearDown();
        m_savedClasses.Restore();
        if (m_savedLinkSink)
            SetGedcomLinkSink(m_savedLinkSink);
    }

    static constexpr const char *kClasses[] = {
        "CIndRec",   "CFamRec",   "CAssocNode", "CAssocFamcNode", "CAssocChilNode", "CFileNode",
        "CFormatNode", "CKeywordsNode", "CNumberNode", "CAutoTitleNode", "CRectNode", "CObjNode",
        "CBlobNode", "CNoteRec",  "CObjRec",    "CSrcRec", "CWitnessLinkNode", "CMediaAnnotLinkNode",
        "CAssocNoteNode", "CCitationNode", "CPlaRec", "CRepRec", "CResNoteRec", "CSrtRec",
        "CFieldDefNode", "CSdFieldNode"};
    SavedNodeClasses m_savedClasses;
    CGedcomLinkSink *m_savedLinkSink = nullptr;
};

TEST_P(CitationCopy, PastedCitationIsWrittenAsTheCopiedOne)
{
    const CitationCase &c = GetParam();
    ReadBytes(TreeWith(c.lines));
    const QByteArray before = WriteToBytes();
    const std::string copied = CitationLines(before, "1 BIRT");
    ASSERT_EQ(copied, std::string("2 SOUR @S1@\n") + c.lines) << "the reader kept the citation as it came";

    auto *person = FindRecordById(0, 1);
    ASSERT_NE(person, nullptr);
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    CDataNode *burial = person->FindChild(TypeId::BURI);
    ASSERT_TRUE(birth && burial);

    ClearCitationClipboard();
    AppendCitationJson(GetCitationClipboard(), birth->FindChild(TypeId::SOUR));
    ASSERT_TRUE(CitationClipboardHasOne());
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *pasted = burial->AddChildOfType(TypeId::SOUR);
        ASSERT_NE(pasted, nullptr);
        EXPECT_TRUE(AutoCitation::LoadNodeFromJson(pasted, *GetCitationClipboard().GetElement(0)->GetObject()));
    }
    CDataNode::BroadcastAndCommit();

    const QByteArray after = WriteToBytes();
    EXPECT_EQ(CitationLines(after, "1 BURI"), copied);
    EXPECT_EQ(CitationLines(after, "1 BIRT"), copied);

    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(WriteToBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryValueKind, CitationCopy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CitationCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
