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
