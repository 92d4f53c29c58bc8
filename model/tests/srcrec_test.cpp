// Source records: display and automatic titles from the template, the title
// marker, citation formats with the generic formats as fallback, source-data
// lookups, duplicates, citation counts and the writer.

#include "mediamixin_fixture.h"
#include "model/tests/fixture_typeids.h"

#include "model/records/linking.h"
#include "model/values/textnode.h"

using namespace MediaTest;

namespace {

using FixtureTypeId::kTitle;
enum : int { kMarker = 3186, kShortTitle = 3001, kSourceData = 3173 };

// A small stand-in for the citation formatter: "{%SOUR.AUTH%}" and
// "{%SOUR.ABBR%}" replaced by the source's fields.
QString FakeFormat(const CSrcRec *source, const QString &format, int, void *)
{
    QString out = format;
    auto field = [source](int id) {
        QString t;
        if (const CDataNode *n = source->FindChild(id))
            n->GetText(t);
        return t;
    };
    out.replace(QStringLiteral("{%SOUR.AUTH%}"), field(3014));
    out.replace(QStringLiteral("{%SOUR.ABBR%}"), field(kShortTitle));
    return out;
}

// The application's side of the citations, with the parts a test scripts.
class ScriptedCitations final : public CSourceCitationSink
{
public:
    QString GenericSourceFormat(int index) override { return QStringLiteral("generic-%1").arg(index); }
    QString FormatCitationText(const CSrcRec *source, const QString &format, int kind, void *context) override
    {
        return FakeFormat(source, format, kind, context);
    }
    QString TranslateMiscText(void *, const QString &text) override { return text; }
    QString EscapeMarkup(const QString &text) override
    {
        return escape ? QStringLiteral("<") + text + QStringLiteral(">") : text;
    }
    const CRecordNode *AutoCitationSource() override { return autoSource; }

    bool escape = false;
    const CRecordNode *autoSource = nullptr;
};

// Source-data fields named by their text: "a" is the text field "Page",
// any other the name field "Person".
class NamedDataFields final : public CSourceTemplateSink
{
public:
    bool WriteChildrenWithTemplateCopy(const CSrcRec *, GedcomStream &, int, const CDataNode **) override
    {
        return false;
    }
    bool SourceDataFieldInfo(const CDataNode *f, int *kind, QString *name) override
    {
        QString t;
        f->GetText(t);
        *kind = t == QLatin1String("a") ? 0 : 1;
        *name = t == QLatin1String("a") ? QStringLiteral("Page") : QStringLiteral("Person");
        return true;
    }
    bool TemplatesMatch(void *, const CRecordNode *mine, const CRecordNode *theirs) override
    {
        return mine == theirs;
    }
};

class SourceTest : public MediaSourceTest
{
protected:
    void SetUp() override
    {
        MediaSourceTest::SetUp();
        UseRecordClasses();
        SetSourceCitationSink(&citations);
    }
    void TearDown() override
    {
        SetSourceCitationSink(nullptr);
        SetSourceTemplateSink(nullptr);
        CSrcRec::preferShortTitle = false;
        MediaSourceTest::TearDown();
    }
    CSrcRec *Source(int index = 0)
    {
        CDataNode *n = First(kSourceKind);
        for (int i = 0; n && i < index; ++i)
            n = n->GetNextSibling();
        return dynamic_cast<CSrcRec *>(n);
    }
    static QString Title(const CSrcRec *s)
    {
        auto *t = dynamic_cast<const CEditMultiNode *>(s->FindChild(kTitle));
        return t ? t->GetValue() : QString();
    }
    ScriptedCitations citations;
};

const char kTemplated[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @T1@ _SRCT\n1 NAME Census Return\n1 TITL {%SOUR.AUTH%}, {%SOUR.ABBR%}\n1 _FOOT foot\n"
    "0 @T2@ _SRCT\n1 NAME Empty Title\n"
    "0 @S1@ SOUR\n1 AUTH Smith\n1 ABBR Census\n1 _SRCT @T1@\n"
    "0 @S2@ SOUR\n1 TITL Kept\n1 _SRCT @T2@\n"
    "0 @S3@ SOUR\n1 TITL Loose\n"
    "0 TRLR\n";

} // namespace

// Display text: short title when preferred and present, else title, else
// "[untitled]".
TEST_F(SourceTest, SrcRec_DisplayText_Table)
{
    Read(QStringLiteral("0 HEAD\n0 @S1@ SOUR\n0 @S2@ SOUR\n1 ABBR Short\n0 @S3@ SOUR\n1 TITL Long\n1 ABBR Short\n0 TRLR\n"));
    const struct {
        int index;
        bool prefer;
        const char *text;
    } cases[] = {{0, true, "[untitled]"}, {1, true, "Short"}, {1, false, "[untitled]"},
                 {2, true, "Short"},      {2, false, "Long"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index * 10 + c.prefer);
        CSrcRec::preferShortTitle = c.prefer;
        QString out;
        Source(c.index)->GetDisplayText(out, 0);
        EXPECT_EQ(out, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(Source(0)->GetTitleOrUntitled(), QStringLiteral("[untitled]"));
    EXPECT_EQ(Source(1)->GetShortTitleText(false), QStringLiteral("Short"));
}

// The automatic title follows the template; a hand-typed title stays until
// the title is made automatic again; an empty title format never changes it.
TEST_F(SourceTest, SrcRec_AutoTitle_Lifecycle)
{
    Read(QString::fromUtf8(kTemplated));
    CSrcRec *s1 = Source(0);
    CSrcRec *s2 = Source(1);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s1->GetTemplate(), nullptr);
    EXPECT_TRUE(s1->HasAutoTitle());
    s1->UpdateAutoTitle();
    EXPECT_EQ(Title(s1), QStringLiteral("Smith, Census"));

    s1->SetTitle(false, true);   // typed by hand from now on
    EXPECT_FALSE(s1->HasAutoTitle());
    s1->FindChild(kShortTitle)->SetTextValue(QStringLiteral("Census 1881"));
    s1->UpdateAutoTitle();
    EXPECT_EQ(Title(s1), QStringLiteral("Smith, Census"));
    s1->SetTitle(true, true);
    EXPECT_EQ(Title(s1), QStringLiteral("Smith, Census 1881"));
    EXPECT_EQ(s1->FindChild(kTitle)->FindChild(kMarker), nullptr);

    EXPECT_FALSE(s2->HasAutoTitle());
    s2->UpdateAutoTitle();
    EXPECT_EQ(Title(s2), QStringLiteral("Kept"));
    QString format;
    EXPECT_FALSE(Source(2)->GetTemplateTitleFormat(format, false));
    EXPECT_TRUE(Source(2)->GetTemplateTitleFormat(format, true));
    EXPECT_EQ(format, QStringLiteral("(not applicable)"));
}

// Undoing the hand-typed marker restores the automatic title state.
TEST_F(SourceTest, SrcRec_SetTitle_IsOneUndoStep)
{
    Read(QString::fromUtf8(kTemplated));
    CSrcRec *s1 = Source(0);
    s1->UpdateAutoTitle();
    CDataNode::BroadcastAndCommit();
    CUndoLog::SetMaxLevels(50);
    CUndoLog::Clear();
    CUndoLog::Reset();
    s1->SetTitle(false, true);
    EXPECT_FALSE(s1->HasAutoTitle());
    ASSERT_TRUE(CUndoLog::GetUndoText());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    CUndoLog::Undo();
    EXPECT_TRUE(s1->HasAutoTitle());
}

// The old marker (2, sub-kind 0) is dropped and the title rebuilt; a title
// typed by hand (marker 0) is never overwritten by the upgrade.
TEST_F(SourceTest, SrcRec_UpgradeTitleMarker)
{
    QString text = QString::fromUtf8(kTemplated);
    text.replace(QStringLiteral("0 @S1@ SOUR\n"), QStringLiteral("0 @S1@ SOUR\n1 TITL old\n2 _AUTO 2\n"));
    text.replace(QStringLiteral("0 TRLR\n"), QStringLiteral("0 @S4@ SOUR\n1 TITL Mine\n2 _AUTO 0\n1 AUTH X\n1 _SRCT @T1@\n0 TRLR\n"));
    Read(text);
    CSrcRec *s1 = Source(0);
    CSrcRec *s4 = Source(3);
    ASSERT_NE(s4, nullptr);
    s1->UpgradeTitleMarker();
    s4->UpgradeTitleMarker();
    EXPECT_EQ(Title(s1), QStringLiteral("Smith, Census"));
    EXPECT_EQ(s1->FindChild(kTitle)->FindChild(kMarker), nullptr);
    EXPECT_EQ(Title(s4), QStringLiteral("Mine"));
    ASSERT_NE(s4->FindChild(kTitle)->FindChild(kMarker), nullptr);
    // The marker writes back as read.
    EXPECT_TRUE(Write(s4).contains(QStringLiteral("2 _AUTO 0")));
}

// Citation formats come from the template (empty when it lacks the field) or,
// without template, from the generic format of the same kind.
TEST_F(SourceTest, SrcRec_CitationFormats_Table)
{
    Read(QString::fromUtf8(kTemplated));
    const struct {
        int source;
        const char *foot;
        const char *shortFoot;
        const char *bibl;
    } cases[] = {{0, "foot", "", ""}, {1, "", "", ""}, {2, "generic-0", "generic-1", "generic-2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        CSrcRec *s = Source(c.source);
        EXPECT_EQ(s->GetFootnoteFormat(), QString::fromUtf8(c.foot));
        EXPECT_EQ(s->GetShortFootnoteFormat(), QString::fromUtf8(c.shortFoot));
        EXPECT_EQ(s->GetBibliographyFormat(), QString::fromUtf8(c.bibl));
    }
    QString bibl;
    citations.escape = true;
    Source(0)->GetBibliographyText(bibl, nullptr);
    EXPECT_EQ(bibl, QStringLiteral("<(no text)>"));
}

// Keys are two letters, "-" and the field name (any case); short keys fail.
TEST_F(SourceTest, SrcRec_FindDataFieldByKey)
{
    Read(QStringLiteral("0 HEAD\n0 @S1@ SOUR\n1 _SDATA a\n1 _SDATA b\n0 TRLR\n"));
    CSrcRec *s = Source(0);
    NamedDataFields fields;
    SetSourceTemplateSink(&fields);
    CDataNode *a = s->FindChild(kSourceData);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s->FindDataFieldByKey(QStringLiteral("TX-Page")), a);
    EXPECT_EQ(s->FindDataFieldByKey(QStringLiteral("TX-PAGE")), a);
    EXPECT_EQ(s->FindDataFieldByKey(QStringLiteral("NM-person")), s->FindChild(kSourceData, a));
    EXPECT_EQ(s->FindDataFieldByKey(QStringLiteral("NM-Page")), nullptr);
    EXPECT_EQ(s->FindDataFieldByKey(QStringLiteral("TX-")), nullptr);
}

// Same title, different short titles, no author: 200 - 50.
TEST_F(SourceTest, SrcRec_MatchScore)
{
    Read(QStringLiteral("0 HEAD\n0 @S1@ SOUR\n1 TITL T\n1 ABBR a\n0 @S2@ SOUR\n1 TITL T\n1 ABBR b\n"
                        "0 @S3@ SOUR\n1 TITL T\n1 _SRCT @T1@\n0 @T1@ _SRCT\n0 TRLR\n"));
    EXPECT_EQ(Source(0)->GetMatchScore(Source(1), nullptr), 150);
    EXPECT_EQ(Source(0)->GetMatchScore(Source(2), nullptr), -10000);   // one has a template
    EXPECT_EQ(Source(2)->GetMatchScore(Source(0), nullptr), -10000);
}

// The file's automatic citation does not count (and never below 0).
TEST_F(SourceTest, SrcRec_CitationCountLessAutoCitation)
{
    Read(QStringLiteral("0 HEAD\n0 @S1@ SOUR\n1 TITL T\n0 TRLR\n"));
    CSrcRec *s = Source(0);
    s->AddLinkCount(1);   // one citation points at it
    EXPECT_EQ(s->GetCitationCount(), 1);
    citations.autoSource = s;
    EXPECT_EQ(s->GetCitationCount(), 0);
    s->AddLinkCount(-1);
    EXPECT_EQ(s->GetCitationCount(), 0);
    EXPECT_EQ(CSrcRec::FindByTitle(QStringLiteral("t")), s);
    EXPECT_EQ(CSrcRec::FindByTitle(QString()), nullptr);
}

// Filters: title by mode, template name and source type at word starts.
TEST_F(SourceTest, SrcRec_MatchesFilter_Table)
{
    Read(QString::fromUtf8(kTemplated));
    CSrcRec *s2 = Source(1);
    const struct {
        const char *title;
        const char *tpl;
        int mode;
        bool match;
    } cases[] = {{"Ke", "", 0, true},  {"ept", "", 0, false}, {"ept", "", 2, true},
                 {"", "Title", 0, true}, {"", "itle", 0, false}, {"", "Census", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title + std::string("/") + c.tpl);
        EXPECT_EQ(s2->MatchesFilter(QString::fromUtf8(c.title), QString::fromUtf8(c.tpl), QString(), false, c.mode),
                  c.match);
    }
}

// Writing: head line, children, then the change stamp.
TEST_F(SourceTest, SrcRec_Write)
{
    Read(QStringLiteral("0 HEAD\n0 @S7@ SOUR\n1 TITL A title\n1 CHAN\n2 DATE 1 JAN 2020\n0 TRLR\n"));
    CSrcRec *s = Source(0);
    s->SetChangeTime(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3)));
    const QStringList expected({QStringLiteral("0 @S7@ SOUR"), QStringLiteral("1 TITL A title"),
                                QStringLiteral("1 CHAN"), QStringLiteral("2 DATE 1 JAN 2020"),
                                QStringLiteral("3 TIME 01:02:03")});
    EXPECT_EQ(Write(s), expected);
    // An export that copies template fields, without the template code
    // registered, writes the fields as they are.
    RecordExportOptions o;
    o.running = true;
    o.rewriting = true;
    o.sourceRecordsOption = 1;
    RecordExportScope scope(o);
    EXPECT_EQ(Write(s), expected);
}
