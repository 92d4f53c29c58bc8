// The text lines of person boxes: private passages of notes shown only as
// the diagram's options say, and a group whose first line names a witness
// repeated once per witness.

#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/textschemes/texttemplate.h"
#include "query/qkdataexpr.h"

#include "personbox_fixture.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(m_scheme.Parse(QString::fromUtf8(text), error)) << error.toStdString();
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
