// The TMG sentence conversion: the code replacement file's lines, the
// entries' filters, the cap on repeats, role entries, markers for the
// principals, the spacing of codes, language sections and role labels.

#include "import/tmg/importtmg.h"

#include "model/facts/facttype.h"

#include <gtest/gtest.h>

namespace {

TmgImportOptions english(int choice = 1)
{
    TmgImportOptions o;
    o.language = QStringLiteral("ENGLISH");
    o.languageChoice = choice;
    return o;
}

TEST(TmgSentence, CodeMapLines)
{
    const QString file = QStringLiteral(
        "; a comment line that is long enough\n"
        "P \"[M]\" => his mother\n"
        "W  [D] => {date}\n"
        "short=>x\n"            // 8 characters: skipped
        "x \"[A B]\" =>  a b  \n"
        "J \"[W_ROLE_]\" => witnessed by _ROLE_\n"
        "P \"[NOQUOTE => x\n"
        "P \"[Q]\"\n"
        "E [NOARROW] something\n"
        "D \"[L1]\" => {_place}\n");
    const QList<TmgCodeReplacement> list = CImportTmg::ParseCodeReplacements(file);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.at(0).code, QStringLiteral("[M]"));
    EXPECT_EQ(list.at(0).replacement, QStringLiteral("his mother"));
    EXPECT_EQ(list.at(0).sentenceKind, 1);
    EXPECT_EQ(list.at(1).code, QStringLiteral("[D]"));
    EXPECT_EQ(list.at(1).sentenceKind, 2);
    EXPECT_EQ(list.at(2).code, QStringLiteral("[A B]"));
    EXPECT_EQ(list.at(2).replacement, QStringLiteral("a b"));
    EXPECT_EQ(list.at(2).sentenceKind + list.at(2).recordKind + list.at(2).factKind, 0) << "lower case: no filter";
    EXPECT_EQ(list.at(3).code, QStringLiteral("[W"));
    EXPECT_EQ(list.at(3).fullCode, QStringLiteral("[W_ROLE_]"));
    EXPECT_EQ(list.at(3).recordKind, 1);
    EXPECT_TRUE(list.at(4).placeParts);
}

TEST(TmgSentence, ConversionCases)
{
    struct Case
    {
        const char *name;
        const char *map;
        const char *in;
        bool witness;
        bool family;
        int sentenceCase;
        const char *out;
    };
    const Case cases[] = {
        {"principal-only entry in a principal's sentence", "P \"[M]\" => his mother", "[P] met [M]", false, false, 1,
         "[P] met his mother"},
        {"principal-only entry in a witness's sentence", "P \"[M]\" => his mother", "[W] met [M]", true, false, 1,
         "[W] met [M]"},
        {"family-only entry on an individual fact", "F \"[PO]\" => {spouse/her/him}", "[P] and [PO]", false, false, 1,
         "[P] and [PO]"},
        {"markers of case 1", "- \"[P]\" => {%_P_%} and {%_PO_%}", "[P]", false, true, 1,
         "{%CUR_PRIN%} and {%CUR_PRIN2%}"},
        {"markers of case 2, principal", "- \"[P]\" => {%_P_%}/{%_P1_%}", "[P]", false, false, 2,
         "{%CUR_PRIN%}/{%CUR_PRIN2%}"},
        {"case 3: the second principal", "- \"[P2]\" => {%_P2_.NAME:SURNAME%}", "[P2]", false, false, 3,
         "{=FieldText(Witness(%FACT%,\"Principal 2\"),'INDI.NAME:SURNAME')}"},
        {"no case: markers stay", "- \"[P]\" => {%_P_%}", "[P]", false, false, 0, "{%_P_%}"},
        {"codes are spaced first", "- \"[D]\" => {date}", "born[D]was", false, false, 1, "born {date} was"},
        {"role entry without a label source or event", "- \"[W_ROLE_]\" => witnessed by _ROLE_", "[W00002]", true,
         false, 1, "witnessed by "},
        {"a role entry whose suffix is missing ends", "- \"[W_ROLE_]\" => by _ROLE_", "[W00002 and more", true, false,
         1, "[W00002 and more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CImportTmg importer;
        importer.SetOptionsForTest(english());
        const QList<TmgCodeReplacement> list = CImportTmg::ParseCodeReplacements(QString::fromLatin1(c.map));
        ASSERT_EQ(list.size(), 1);
        QString s = QString::fromLatin1(c.in);
        importer.ConvertSentence(s, list, c.witness, c.sentenceCase == 3, c.family, false, c.sentenceCase, 0, nullptr,
                                 nullptr);
        EXPECT_EQ(s, QString::fromLatin1(c.out));
    }
}

TEST(TmgSentence, EntryHoldingItsOwnCodeStopsAfterFiftyRepeats)
{
    CImportTmg importer;
    const QList<TmgCodeReplacement> list = CImportTmg::ParseCodeReplacements(QStringLiteral("- \"[X]\" => a[X]"));
    QString s = QStringLiteral("[X]");
    importer.ConvertSentence(s, list, false, false, false, false, 1, 0, nullptr, nullptr);
    EXPECT_EQ(s.count(QLatin1Char('a')), 50);
    EXPECT_TRUE(s.endsWith(QStringLiteral("[X]")));
}

TEST(TmgSentence, RoleLabelsFromTheLabelSource)
{
    const QString tmg = QStringLiteral("[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness"
                                       "[L=FRENCH]Temoin[:LABELS][L=ENGLISH][R=00001]A[R=00002]B");
    EXPECT_EQ(CImportTmg::FindRoleLabel(tmg, QStringLiteral("00002"), QStringLiteral("[L=ENGLISH]")),
              QStringLiteral("Witness"));
    EXPECT_EQ(CImportTmg::FindRoleLabel(tmg, QStringLiteral("00002"), QStringLiteral("[L=FRENCH]")),
              QStringLiteral("Temoin"));
    EXPECT_EQ(CImportTmg::FindRoleLabel(tmg, QStringLiteral("00003"), QStringLiteral("[L=ENGLISH]")), QString());
    EXPECT_EQ(CImportTmg::FindRoleLabel(tmg, QStringLiteral("00001"), QStringLiteral("[L=FRENCH]")), QString())
        << "the French tag lies in the next block";
    CImportTmg importer;
    importer.SetOptionsForTest(english());
    const QList<TmgCodeReplacement> list =
        CImportTmg::ParseCodeReplacements(QStringLiteral("- \"[W_ROLE_]\" => witnessed by _ROLE_"));
    QString s = QStringLiteral("[W00002]");
    const QStringList languages = {QStringLiteral("[L=GERMAN]"), QStringLiteral("[L=ENGLISH]")};
    importer.ConvertSentence(s, list, true, false, false, false, 1, 0, &tmg, &languages);
    EXPECT_EQ(s, QStringLiteral("witnessed by Witness"));
}

TEST(TmgSentence, SpacingLanguagesAndCodes)
{
    struct Spacing
    {
        const char *in, *out;
    };
    const Spacing spacing[] = {
        {"born[:CR:][D]", "born[:CR:][D]"}, {"text[D]was", "text [D] was"}, {"[D].", "[D]."},
        {"a [b", "a [b"},                   {"(x)<y>z", "(x) <y> z"},       {"{[P]}", "{[P]}"},
    };
    for (const Spacing &c : spacing) {
        SCOPED_TRACE(c.in);
        QString s = QString::fromLatin1(c.in);
        for (int i = 0; i < 100 && CImportTmg::SpaceOutCodes(s); ++i) {
        }
        EXPECT_EQ(s, QString::fromLatin1(c.out));
    }
    CImportTmg importer;
    importer.SetOptionsForTest(english(2));
    QString s = QStringLiteral("[L=FRENCH]Il est né[L=ENGLISH]He was born");
    importer.SelectLanguageSection(s);
    EXPECT_EQ(s, QStringLiteral("He was born"));
    s = QStringLiteral("[L=FRENCH]Il est né");
    importer.SelectLanguageSection(s);
    EXPECT_EQ(s, QString()) << "no listed language";

    EXPECT_TRUE(CImportTmg::HasPrincipal2Codes(QStringLiteral("[P] married [PO]")));
    EXPECT_TRUE(CImportTmg::HasPrincipal2Codes(QStringLiteral("[P] with [P2]")));
    EXPECT_FALSE(CImportTmg::HasPrincipal2Codes(QStringLiteral("[P2] alone at the start")));
    EXPECT_FALSE(CImportTmg::HasPrincipal2Codes(QStringLiteral("[P] was born [D]")));

    QString c = QStringLiteral("[C=1]  [P] was born");
    CImportTmg::StripLeadingCTag(c);
    EXPECT_EQ(c, QStringLiteral("[P] was born"));
    c = QStringLiteral("[C=1 no close");
    CImportTmg::StripLeadingCTag(c);
    EXPECT_EQ(c, QStringLiteral("[C=1 no close"));

    QString p2 = QStringLiteral("{%_P_%}");
    CImportTmg::ResolveMarkers(p2, 3, true, true);
    EXPECT_EQ(p2, QStringLiteral("{=Witness(%FACT%,\"Principal 2\")}"));
    QString po = QStringLiteral("{%_PO_%}");
    CImportTmg::ResolveMarkers(po, 3, true, true);
    EXPECT_EQ(po, QStringLiteral("{%CUR_PRIN%}"));
}

TEST(TmgSentence, DefaultSentencesGiveTemplatesAndRoles)
{
    struct Case
    {
        const char *name;
        const char *tmg;
        bool family;
        const char *label;       // the fact type's label
        const char *principal;   // the template
        const char *roles;       // "name=template;..."
    };
    const Case cases[] = {
        {"labels and sentences", "[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[:LABELS]"
                                 "[L=ENGLISH][R=00001]A[R=00002]B",
         false, "Birth", "A", "Witness=B"},
        {"a role without a label in the listed languages",
         "[LABELS:][RL=00001][L=ENGLISH]P[RL=00002][L=FRENCH]Temoin[:LABELS][L=ENGLISH][R=00001]A[R=00002]B", false,
         "Birth", "A", ""},
        {"the second principal of an individual tag type",
         "[LABELS:][RL=00001][L=ENGLISH]P[:LABELS][L=ENGLISH][R=00001][C=1]  [P] met [P2]", false, "Meeting",
         "[P] met [P2]", "Principal 2=[P] met [P2]"},
        {"a family tag type never gets the second principal",
         "[LABELS:][RL=00001][L=ENGLISH]P[:LABELS][L=ENGLISH][R=00001][P] met [P2]", true, "Marriage", "[P] met [P2]",
         ""},
        {"a principal block without a label takes the fact type's",
         "[LABELS:][RL=00001][L=GERMAN]X[:LABELS][L=ENGLISH][R=00001]A", false, "Birth", "A", ""},
        {"no label markers", "[L=ENGLISH][R=00001]A", false, "Birth", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CImportTmg importer;
        TmgImportOptions o;
        o.language = QStringLiteral("ENGLISH");
        o.languageChoice = 1;
        o.tagTypeMode = 2;
        importer.SetOptionsForTest(o);
        CFactType type(nullptr, false, QStringLiteral("EVEN-X"), c.family, false);
        type.SetLabel(QString::fromLatin1(c.label));
        importer.ConvertDefaultSentences({}, &type, QString::fromLatin1(c.tmg), importer.LanguageList(true), c.family,
                                         false);
        EXPECT_EQ(type.Template(), QString::fromLatin1(c.principal));
        QStringList roles;
        for (int i = 0; i < type.RoleCount(); ++i)
            roles << type.RoleAt(i)->name + QLatin1Char('=') + type.RoleAt(i)->sentence;
        EXPECT_EQ(roles.join(u';'), QString::fromLatin1(c.roles));
    }
}

} // namespace
