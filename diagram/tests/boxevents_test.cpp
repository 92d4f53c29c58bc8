// The event list and the no-record text of person boxes: one paragraph per
// fact (label, the spouse of a marriage, date, value and place, a closing
// full stop), the fact's notes and address as they are asked for, private
// facts only when allowed; nothing for a box without a person.

#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"
#include "diagram/textschemes/texttemplate.h"

#include "personbox_fixture.h"

#include <gtest/gtest.h>

namespace {

class BoxEventsFixture : public PersonBoxFixture
{
protected:
    // Person 1 (born with a date, a place and a note; a private occupation;
    // a residence with an address) married to person 2.
    void LoadCouple()
    {
        DiagramTest::Ged g;
        const int husband = g.AddPerson(0);
        const int wife = g.AddPerson(1);
        const int fam = g.AddFamily(husband, wife);
        g.people[size_t(husband)].extra = "1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Leeds\n2 NOTE Born at home\n"
                                          "1 OCCU Weaver\n2 _FLGS\n3 _PRIVATE\n"
                                          "1 RESI\n2 ADDR 4 Mill Lane\n"
                                          "1 DEAT Y\n";
        g.families[size_t(fam)].extra = "1 MARR\n2 DATE 1875\n";
        Load(g);
    }
    std::vector<QString> Events(const CTextTemplateLine &line)
    {
        auto g = BuildPerson(kKindDescendants, 1, 0, 1);
        std::vector<RtBoxTextPara> out;
        m_boxes->WriteEventsText(*g->mainTree->rootBox, line, nullptr, 7, out);
        std::vector<QString> texts;
        for (const RtBoxTextPara &p : out)
            texts.push_back(p.text);
        if (!out.empty()) {
            EXPECT_EQ(out.front().gapBefore, 7);   // the gap before the list only
            EXPECT_EQ(out.back().gapBefore, out.size() > 1 ? 0 : 7);
        }
        return texts;
    }
};

bool Has(const std::vector<QString> &texts, const QString &want)
{
    for (const QString &t : texts)
        if (t == want)
            return true;
    return false;
}

bool Mentions(const std::vector<QString> &texts, const QString &part)
{
    for (const QString &t : texts)
        if (t.contains(part))
            return true;
    return false;
}

} // namespace

TEST_F(BoxEventsFixture, EventListAsTheLineAsks)
{
    LoadCouple();
    struct Case {
        const char *name;
        bool privateFacts, notes, addrs;
        bool occupation, note, address;
    };
    const Case cases[] = {
        {"everything", true, true, true, true, true, true},
        {"no private facts", false, true, true, false, true, true},
        {"no notes", true, false, true, true, false, true},
        {"no addresses", true, true, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CTextTemplateLine line;
        line.type = kLineEvAtt;
        line.factPrivate = c.privateFacts;
        line.factNotes = c.notes;
        line.factAddrs = c.addrs;
        const std::vector<QString> texts = Events(line);
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(Mentions(texts, QStringLiteral("1850")));
        EXPECT_TRUE(Mentions(texts, QStringLiteral("Leeds")));
        EXPECT_EQ(Mentions(texts, QStringLiteral("Weaver")), c.occupation);
        EXPECT_EQ(Has(texts, QStringLiteral("Born at home.")), c.note);
        EXPECT_EQ(Has(texts, QStringLiteral("4 Mill Lane.")), c.address);
        // The marriage names the spouse; an event without date or place
        // is its label and a full stop; an event's "Y" is not shown.
        EXPECT_TRUE(Has(texts, QStringLiteral("Marriage Person N2 1875.")));
        EXPECT_TRUE(Has(texts, QStringLiteral("Death.")));
        EXPECT_TRUE(Has(texts, QStringLiteral("Birth 3 March 1850, Leeds.")));
        for (const QString &t : texts)
            EXPECT_TRUE(t.endsWith(u'.')) << t.toStdString();
    }
}

TEST_F(BoxEventsFixture, NoRecordText)
{
    LoadCouple();
    auto g = BuildPerson(kKindDescendants, 1, 0, 1);
    CTextTemplateLine line;
    line.type = kLineNoRec;
    line.noDataText = QStringLiteral("Unknown");
    std::vector<RtBoxTextPara> out;
    m_boxes->WriteNoRecordText(*g->mainTree->rootBox, line, nullptr, 0, out);
    EXPECT_TRUE(out.empty()) << "a box with a record writes nothing";
    // A family box without a person: the text, once.
    CRtNodeFam empty(g->mainTree.get(), 0);
    m_boxes->WriteNoRecordText(empty, line, nullptr, 3, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, QStringLiteral("Unknown"));
    EXPECT_EQ(out[0].gapBefore, 3);
    line.noDataText.clear();
    m_boxes->WriteNoRecordText(empty, line, nullptr, 0, out);
    EXPECT_EQ(out.size(), 1u);
    // The event list of a box without a person is empty.
    line.type = kLineEvAtt;
    std::vector<RtBoxTextPara> events;
    m_boxes->WriteEventsText(empty, line, nullptr, 0, events);
    EXPECT_TRUE(events.empty());
}

// A fact's special details (age, cause, ...) follow its line as a paragraph
// of their own when asked for; the fact's line takes the scheme line's three
// indents, its details, notes and address the "other" indent throughout.
TEST_F(BoxEventsFixture, SpecialDetailsAndIndents)
{
    DiagramTest::Ged g;
    const int person = g.AddPerson(0);
    g.people[size_t(person)].extra = "1 DEAT\n2 DATE 1921\n2 CAUS Fever\n2 AGE 71\n2 NOTE At sea\n";
    Load(g);
    auto tree = BuildPerson(kKindDescendants, 1, 0, 0);
    for (bool specials : {true, false}) {
        SCOPED_TRACE(specials);
        CTextTemplateLine line;
        line.type = kLineEvAtt;
        line.factSpecials = specials;
        line.indentInitialScaled = 30;
        line.indentParaScaled = 20;
        line.indentOtherScaled = 50;
        std::vector<RtBoxTextPara> out;
        m_boxes->WriteEventsText(*tree->mainTree->rootBox, line, nullptr, 0, out);
        ASSERT_EQ(out.size(), specials ? 3u : 2u);
        EXPECT_TRUE(out[0].text.contains(QStringLiteral("1921")));
        EXPECT_EQ(out[0].indentFirst, 30);
        EXPECT_EQ(out[0].indentBreak, 20);
        EXPECT_EQ(out[0].indentWrapped, 50);
        if (specials) {
            const QString &d = out[1].text;
            EXPECT_TRUE(d.contains(QStringLiteral("Fever")) && d.contains(QStringLiteral("71"))) << d.toStdString();
            EXPECT_TRUE(d.endsWith(u'.'));
        }
        EXPECT_EQ(out.back().text, QStringLiteral("At sea."));
        for (size_t i = 1; i < out.size(); ++i) {
            EXPECT_EQ(out[i].indentFirst, 50);
            EXPECT_EQ(out[i].indentWrapped, 50);
        }
    }
}

// Indents take room from the line they start: the first line's indent
// widens a one-line paragraph by as much; a wrapped line's indent makes a
// long paragraph wrap onto more lines in the same width.
TEST_F(BoxEventsFixture, IndentsTakeRoomInTheBox)
{
    RtBoxTextPara plain;
    plain.text = QStringLiteral("Short");
    const QSize base = m_boxes->LayoutText({plain}, QRect(0, 0, 2000, 100000), nullptr);
    RtBoxTextPara first = plain;
    first.indentFirst = 40;
    first.indentWrapped = 500;   // no wrapped line: no effect
    const QSize indented = m_boxes->LayoutText({first}, QRect(0, 0, 2000, 100000), nullptr);
    EXPECT_EQ(indented.width(), base.width() + 40);
    EXPECT_EQ(indented.height(), base.height());

    RtBoxTextPara longPara;
    longPara.text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen");
    const int width = base.width() * 4;
    const QSize narrow = m_boxes->LayoutText({longPara}, QRect(0, 0, width, 100000), nullptr);
    longPara.indentWrapped = width / 2;
    const QSize deep = m_boxes->LayoutText({longPara}, QRect(0, 0, width, 100000), nullptr);
    EXPECT_GT(narrow.height(), base.height());   // it wraps at all
    EXPECT_GT(deep.height(), narrow.height());
    EXPECT_LE(deep.width(), width);
}
