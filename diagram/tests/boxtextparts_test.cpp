// The text lines of person boxes: private passages of notes shown only as
// the diagram's options say, and a group whose first line names a witness
// repeated once per witness.

#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/textschemes/texttemplate.h"
#include "query/qkdataexpr.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"

#include "personbox_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class BoxTextPartsFixture : public PersonBoxFixture
{
protected:
    // Person 1 with a note holding a private passage and a census with two
    // witnesses (persons 2 and 3).
    void LoadPeople()
    {
        DiagramTest::Ged g;
        const int main = g.AddPerson(0);
        const int first = g.AddPerson(0);
        const int second = g.AddPerson(1);
        g.people[size_t(main)].extra = "1 NOTE Kind [[owed money]] and tall\n"
                                       "1 CENS\n2 DATE 1881\n2 _WITN @I" + QByteArray::number(first) +
                                       "@\n2 _WITN @I" + QByteArray::number(second) + "@\n";
        Load(g);
    }
    void UseScheme(const char *text)
    {
        QString error;
        ASSERT_TRUE(m_scheme.Parse(QString::fromUtf8(text), error, nullptr, nullptr, false, true)) << error.toStdString();
        for (auto &line : m_scheme.lines)
            line->type = kLineText;
    }
    std::vector<QString> Texts(const CTreeOpts *options)
    {
        auto g = BuildPerson(kKindDescendants, 1, 0, 1);
        std::vector<QString> texts;
        for (const RtBoxTextPara &p : m_boxes->BoxText(*g->mainTree->rootBox, options))
            if (!p.picture)
                texts.push_back(p.text.simplified());
        return texts;
    }
};

} // namespace

TEST_F(BoxTextPartsFixture, PrivatePassagesFollowTheOptions)
{
    LoadPeople();
    UseScheme("%INDI.NOTE2%");
    CTreeOpts options;
    struct Case
    {
        bool include, removeBrackets;
        const char *text;
    };
    const Case cases[] = {
        {false, true, "Kind and tall"},
        {true, true, "Kind owed money and tall"},
        {true, false, "Kind [[owed money]] and tall"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        options.incPrivateNotes = c.include;
        options.removeBrackets = c.removeBrackets;
        EXPECT_EQ(Texts(&options), std::vector<QString>{QString::fromUtf8(c.text)});
    }
    // Without options the private passage stays out.
    EXPECT_EQ(Texts(nullptr), std::vector<QString>{QStringLiteral("Kind and tall")});
}

TEST_F(BoxTextPartsFixture, WitnessGroupRepeatsPerWitness)
{
    LoadPeople();
    CQkDataExpr expr;
    if (!expr.ParseDataRef(QStringLiteral("INDI.CENS._WITN>NAME")))
        GTEST_SKIP() << "no witness reference in this schema";
    UseScheme("W: %INDI.CENS._WITN>NAME%\nafter");
    const auto texts = Texts(nullptr);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].startsWith(u"W: ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(u"W: ")) << texts[1].toStdString();
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_EQ(texts[2], QStringLiteral("after"));
}

namespace {

// A scheme line's settings beyond its text: in its own group or not, an
// alternative, a forced line with its no-data text.
struct LineSetup
{
    const char *text;
    bool group = true;
    bool alternative = false;
    bool forceLine = false;
    const char *noData = "";
};

} // namespace

// An alternative line is written exactly when the text line before it
// applied and wrote nothing; a forced line's no-data text counts as nothing
// written, and a group whose empty first line is forced is still dropped.
TEST_F(BoxTextPartsFixture, AlternativesAndForcedLinesFollowWhatWasWritten)
{
    LoadPeople();
    struct Case
    {
        const char *name;
        std::vector<LineSetup> lines;
        std::vector<const char *> texts;
    };
    const char *const empty = "%INDI.OCCU%";
    const char *const note = "%INDI.NOTE2%";
    const Case cases[] = {
        {"first empty", {{empty}, {"alt", true, true}}, {"alt"}},
        {"line empty, same group", {{note}, {empty, false}, {"alt", false, true}}, {"Kind and tall", "alt"}},
        {"first writes", {{note}, {"alt", true, true}}, {"Kind and tall"}},
        {"line writes, same group", {{empty, true, false, true}, {"alt", true, true}, {note, false}, {"alt2", false, true}},
         {"", "alt", "Kind and tall"}},
        {"first does not apply", {{"{if female} %INDI.NOTE2%"}, {"alt", true, true}}, {}},
        {"line does not apply, same group", {{note}, {"{if female} %INDI.NOTE2%", false}, {"alt", false, true}},
         {"Kind and tall"}},
        {"chain", {{empty}, {empty, true, true}, {"c", true, true}}, {"c"}},
        {"chain stops at the first written", {{empty}, {"b", true, true}, {"c", true, true}}, {"b"}},
        {"forced line counts as empty", {{empty, true, false, true, "none"}, {"alt", true, true}}, {"none", "alt"}},
        {"forced head drops its group", {{empty, true, false, true, "none"}, {"rest", false}}, {"none"}},
        {"empty head drops its group", {{empty}, {"rest", false}, {"next"}}, {"next"}},
        {"head with data keeps its group", {{note}, {"rest", false}}, {"Kind and tall", "rest"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        for (const LineSetup &l : c.lines)
            text += QString::fromUtf8(l.text) + u'\n';
        text.chop(1);
        UseScheme(text.toUtf8().constData());
        ASSERT_EQ(m_scheme.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            CTextTemplateLine &line = *m_scheme.lines[i];
            line.group = c.lines[i].group;
            line.alternative = c.lines[i].alternative;
            line.forceLine = c.lines[i].forceLine;
            line.noDataText = QString::fromUtf8(c.lines[i].noData);
        }
        std::vector<QString> expected;
        for (const char *t : c.texts)
            expected.push_back(QString::fromUtf8(t));
        EXPECT_EQ(Texts(nullptr), expected);
    }
}

// The spouses and duplicates conditions of a line follow how the diagram
// shows spouses; a line tied to a flag the record cannot have shows only
// when its flag state is off.
TEST_F(BoxTextPartsFixture, SpouseDuplicateAndFlagConditions)
{
    LoadPeople();
    struct Case
    {
        int spouseOption;
        bool duplicatesWithSpouses;
        std::vector<QString> texts;
    };
    const Case cases[] = {
        {2, false, {QStringLiteral("S"), QStringLiteral("ND")}},
        {2, true, {QStringLiteral("S"), QStringLiteral("D")}},
        {1, false, {QStringLiteral("N"), QStringLiteral("D")}},
        {1, true, {QStringLiteral("N"), QStringLiteral("D")}},
    };
    CTreeOpts options;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spouseOption * 10 + int(c.duplicatesWithSpouses));
        UseScheme("{if spouses} S\n{if no spouses} N\n{if duplicates} D\n{if no duplicates} ND");
        options.spouseOption = c.spouseOption;
        options.useDuplicatesWithSpouses = c.duplicatesWithSpouses;
        EXPECT_EQ(Texts(&options), c.texts);
    }
    for (const bool state : {true, false}) {
        SCOPED_TRACE(state);
        UseScheme("flagged\nplain");
        m_scheme.lines[0]->flagName = QStringLiteral("No Such Flag Anywhere");
        m_scheme.lines[0]->flagState = state;
        std::vector<QString> expected;
        if (!state)
            expected.push_back(QStringLiteral("flagged"));
        expected.push_back(QStringLiteral("plain"));
        EXPECT_EQ(Texts(nullptr), expected);
    }
    // A flag the person has: the line shows when its state is on.
    CTypeNode *tall = GetFlagTypeForName(QStringLiteral("Tall"), true, nullptr, nullptr);
    ASSERT_NE(tall, nullptr);
    CIndRec *person = Ind(1);
    ASSERT_NE(person, nullptr);
    CDataNode *flags = person->FindChild(RecTypeId::Flags);
    if (!flags)
        flags = person->AddChildOfType(RecTypeId::Flags);
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(flags->AddChild(tall), nullptr);
    for (const bool state : {true, false}) {
        SCOPED_TRACE(state);
        UseScheme("flagged\nplain");
        m_scheme.lines[0]->flagName = QStringLiteral("Tall");
        m_scheme.lines[0]->flagState = state;
        std::vector<QString> expected;
        if (state)
            expected.push_back(QStringLiteral("flagged"));
        expected.push_back(QStringLiteral("plain"));
        EXPECT_EQ(Texts(nullptr), expected);
    }
}

// The shipped "Full Details" scheme writes a marriage once: in the spouse box
// when spouses have boxes of their own, in the person's box when the spouse
// is shown as a duplicate.
TEST_F(BoxTextPartsFixture, ShippedSchemeWritesTheMarriageOnce)
{
    DiagramTest::Ged g;
    const int husband = g.AddPerson(0);
    const int wife = g.AddPerson(1);
    const int family = g.AddFamily(husband, wife);
    g.families[size_t(family)].extra = "1 MARR\n2 DATE 1900\n";
    Load(g);
    // A copy: reading a scheme may rewrite its file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("Full Details.qkt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_ICONS_SOURCE "/../textschemes/Full Details.qkt"), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(m_scheme.ReadIni(copy));
    m_boxes = std::make_unique<CRtPersonBoxes>(&m_scheme, 300);
    SetRtBoxMeasurer(m_boxes.get());
    auto marriages = [this](const CRtNode *box) {
        int count = 0;
        for (const RtBoxTextPara &p : m_boxes->BoxText(*box, &m_options))
            count += p.text.startsWith(QStringLiteral("m. ")) ? 1 : 0;
        return count;
    };
    auto group = BuildPerson(kKindDescendants, husband, 0, 1);
    const CRtNode *own = nullptr;
    const CRtNode *spouse = nullptr;
    for (const CRtNode *n : group->VisibleBoxes()) {
        if (n->GetRecord() == Ind(husband) && n->GetBoxKind() == kBoxFamily)
            own = n;
        if (n->GetRecord() == Ind(wife) && n->GetBoxKind() == kBoxSpouse)
            spouse = n;
    }
    ASSERT_TRUE(own && spouse);
    m_options.spouseOption = 2;
    m_options.useDuplicatesWithSpouses = 0;
    EXPECT_EQ(marriages(own), 0);
    EXPECT_EQ(marriages(spouse), 1);
    m_options.spouseOption = 1;
    EXPECT_EQ(marriages(own), 1);
}
