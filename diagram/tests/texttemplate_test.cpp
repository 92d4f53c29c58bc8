// Text templates: parsing with its messages, the condition prefix, the text
// form, generic and person-box expansion, fonts.

#include "diagram/textschemes/texttemplate.h"

#include "testing/diagramfixture.h"

#include "query/qkdataexpr.h"

using DiagramTest::DiagramFixture;

namespace {

class TemplateFixture : public DiagramFixture
{
protected:
    void LoadText(const QByteArray &ged)
    {
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ReadGedcomBytes(ged, QStringLiteral("t.ged"), options, &result);
    }
    // "I1" has a birth date only; "I2" has nothing.
    void LoadPeople()
    {
        LoadText("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                 "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n"
                 "0 @I2@ INDI\n1 NAME Carl /Dahl/\n1 SEX M\n0 TRLR\n");
    }
    static QString Field(const char *ref, CDataNode *record)
    {
        CQkDataExpr e;
        EXPECT_TRUE(e.ParseDataRef(QString::fromLatin1(ref)));
        return e.GetText(record);
    }
};

} // namespace

// Strict parsing reports the first fault with the line and position; lenient
// parsing takes what it cannot read as literal text.
TEST_F(TemplateFixture, Parse_Faults)
{
    const QString head = QStringLiteral("Error in line %1 of text template.\n\n");
    struct Case
    {
        const char *text;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"%%", 1, "The Data Reference at position 1 is not valid."},
        {"ab %INDI.NAME", 1, "The Data Reference at position 4 is not terminated correctly and is not valid."},
        {"x\n=Foo", 2, "The expression at position 1 is not a valid Function."},
        {"a\\b", 1, "The use of the '\\' character at position 2 is not valid."},
        {"%INDI.NOSUCHTAG%", 1,
         "The expression beginning at position 1 of the template is not a recognised Data Reference."},
        {"{picture}\n{picture}", 2, "You may not have more than one Picture Marker."},
        {"{picture} x", 1,
         "A Picture Marker, \"{picture}\", cannot be combined with any other text.  It can only appear on a line on "
         "its own."},
        {"{if no male} x", 1,
         "You appear to be adding a condition to the line, but the format is not correct.  Conditions appear at the "
         "start of a line, and must follow an exact format.  For example, \"{if male}\" at the start of a line will "
         "ensure that the line only appears when displaying text for males.  Lines beginning with a curly bracket "
         "'{' are always interpreted as special instructions, such as conditions; so if you don't want to add a "
         "condition, but want your text to start with a curly bracket, you should add \"{}\" (a null condition) "
         "before your text.  See Help for more details."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CTextTemplate t;
        QString error;
        int line = 0;
        EXPECT_FALSE(t.Parse(QString::fromUtf8(c.text), error, &line, nullptr, false, true));
        EXPECT_EQ(error, head.arg(c.line) + QString::fromUtf8(c.message));
        EXPECT_EQ(line, c.line - 1);
        EXPECT_EQ(t.GetLineCount(), 0);
        // Leniently every one of them reads.
        if (QByteArray(c.text).contains("no male"))
            continue;
        EXPECT_TRUE(t.Parse(QString::fromUtf8(c.text), error, nullptr, nullptr, true, true));
    }
}

// A function that asks for a value (a prompt) is refused where nobody is
// asked: the scheme editor's lines; templates that allow prompts take it.
TEST_F(TemplateFixture, CheckText_PromptsOnlyWhereAllowed)
{
    const QString refused = QStringLiteral(
        "This function expression contains a prompt (for data entry).  Prompts cannot be used in this context.");
    struct Case
    {
        const char *text;
        bool prompt;
    };
    const Case cases[] = {
        {"Ahnentafel: =AhnentafelNumber([\"<root>\"],%INDI%,1)", true},
        {"=Text([\"Who?\"])", true},
        {"Ahnentafel: =AhnentafelNumber(%CUR_DGM_ROOT%,%INDI%,31)", false},
        {"%INDI.NAME%", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CTextTemplateLine line;
        QString error;
        int pos = -2, end = -2;
        EXPECT_EQ(line.CheckText(QString::fromUtf8(c.text), error, &pos, false, false, &end, false), !c.prompt);
        if (c.prompt) {
            EXPECT_EQ(error, refused);
            EXPECT_TRUE(line.items.empty());
            EXPECT_GE(pos, 0);
            EXPECT_GT(end, pos);
        }
        EXPECT_TRUE(line.CheckText(QString::fromUtf8(c.text), error, nullptr, false, false, nullptr, true))
            << error.toStdString();
        EXPECT_FALSE(line.items.empty());
    }
}

TEST_F(TemplateFixture, Parse_TokenLimits)
{
    CTextTemplate t;
    QString error;
    // A data reference of 500 characters reads (and then fails to compile);
    // one of 501 is too long.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(t.Parse(u'%' + QString(501, u'A') + u'%', error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("The Data Reference at position 1 is too long and is not valid.")));
    EXPECT_FALSE(t.Parse(u'%' + QString(500, u'A') + u'%', error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a recognised Data Reference")));
    // Sixteen items: the first fifteen are kept, without a message.
    QString many;
    for (int i = 0; i < 8; ++i)
        many += QStringLiteral("x%INDI.NAME%");
    ASSERT_TRUE(t.Parse(many, error));
    EXPECT_EQ(t.lines[0]->items.size(), 15u);
}

TEST_F(TemplateFixture, Parse_LinesAndConditions)
{
    CTextTemplate t;
    QString error;
    ASSERT_TRUE(t.Parse(QStringLiteral("a\r\n"), error));
    EXPECT_EQ(t.GetLineCount(), 1);
    ASSERT_TRUE(t.Parse(QStringLiteral("a\n\nb"), error));
    EXPECT_EQ(t.GetLineCount(), 3);
    EXPECT_TRUE(t.lines[1]->items.empty());

    ASSERT_TRUE(t.Parse(QStringLiteral("{}{abc}"), error, nullptr, nullptr, false, true));
    ASSERT_EQ(t.lines[0]->items.size(), 1u);
    EXPECT_EQ(t.lines[0]->items[0].text, QStringLiteral("{abc}"));
    ASSERT_TRUE(t.Parse(QStringLiteral("{if no spouses}"), error, nullptr, nullptr, false, true));
    EXPECT_EQ(t.lines[0]->boxKinds[0].spouses, 2);
    // Two sexes: strict fails, lenient keeps the last.
    EXPECT_FALSE(t.Parse(QStringLiteral("{if male & female} x"), error, nullptr, nullptr, false, true));
    ASSERT_TRUE(t.Parse(QStringLiteral("{if male & female} x"), error, nullptr, nullptr, true, true));
    EXPECT_EQ(t.lines[0]->boxKinds[0].sex, 2);
}

// The text form: the condition prefix ends in "} " (the blank after "}" is
// the line's own text when read back), literals escape "%", "=" and "\\",
// and a text that begins with "{" keeps the null condition in front of it.
TEST_F(TemplateFixture, TextForm)
{
    struct Case
    {
        const char *text;
        const char *form;
    };
    const Case cases[] = {
        {"{if male & no spouses}Born %INDI.BIRT.DATE%\\n100\\% \\= sure \\\\",
         "{if male & no spouses} Born %INDI.BIRT.DATE%\\n100\\% \\= sure \\\\"},
        {"{ if no duplicates }x", "{if no duplicates} x"},
        {"{picture}", "{picture}"},
        {"{}{x}", "{}{x}"},
        {"{}{}y", "{}{}y"},
        {"=Name()", "=Name()"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CTextTemplateLine line;
        QString error;
        ASSERT_TRUE(line.CheckText(QString::fromUtf8(c.text), error, nullptr, false, true)) << error.toStdString();
        QString back;
        line.GetTemplateText(back);
        EXPECT_EQ(back.toStdString(), std::string(c.form));
        // Read back, the form gives the same items.
        CTextTemplateLine again;
        ASSERT_TRUE(again.CheckText(back, error, nullptr, false, true));
        QString twice;
        again.GetTemplateText(twice, true);
        QString plain;
        line.GetTemplateText(plain, true);
        if (line.boxKinds[0].sex == 0 && line.boxKinds[0].spouses == 0 && line.boxKinds[0].duplicates == 0)
            EXPECT_EQ(twice, plain);
    }
}

TEST_F(TemplateFixture, Expand_MissingValuesDropTheirText)
{
    LoadPeople();
    CDataNode *anna = FindIndRecById(1);
    CDataNode *carl = FindIndRecById(2);
    ASSERT_TRUE(anna && carl);
    const QString date = Field("INDI.BIRT.DATE", anna);
    ASSERT_FALSE(date.isEmpty());
    CTextTemplate t;
    QString error;
    ASSERT_TRUE(t.Parse(QStringLiteral("Born %INDI.BIRT.DATE% in %INDI.BIRT.PLAC%"), error)) << error.toStdString();
    EXPECT_EQ(t.Expand(anna), QStringLiteral("Born ") + date);
    EXPECT_EQ(t.Expand(carl), QString());
    EXPECT_EQ(t.Expand(carl, true), QStringLiteral("Born  in "));

    // A missing value between two line breaks leaves no empty line.
    ASSERT_TRUE(t.Parse(QStringLiteral("%INDI.NAME%\\n%INDI.BIRT.PLAC%\\n%INDI.SEX%"), error));
    EXPECT_EQ(t.Expand(anna), Field("INDI.NAME", anna) + u'\n' + Field("INDI.SEX", anna));

    // Lines join with line feeds; a line that writes nothing adds nothing.
    ASSERT_TRUE(t.Parse(QStringLiteral("%INDI.NAME%\n\nb. %INDI.BIRT.DATE%\n{if male}M"), error, nullptr, nullptr,
                        false, true));
    EXPECT_EQ(t.Expand(anna), Field("INDI.NAME", anna) + QStringLiteral("\nb. ") + date);
    EXPECT_EQ(t.Expand(carl), Field("INDI.NAME", carl) + QStringLiteral("\nM"));
}

TEST_F(TemplateFixture, ExpandForBox_LongLiteralEndsInEllipsis)
{
    CTextTemplateLine line;
    QString error;
    ASSERT_TRUE(line.CheckText(QStringLiteral("abcdefghijklmnop"), error));
    EXPECT_EQ(line.ExpandForBox(nullptr, 10), QStringLiteral("abcdef..."));
    EXPECT_EQ(line.ExpandForBox(nullptr, 1), QString());
}

// The box's expansion in pieces: a long note comes in parts of its own, with
// private passages left out or shown as the diagram's options say; what
// stands before it is kept even when the note is written by a later call.
TEST_F(TemplateFixture, ExpandPart_LongTextInPartsAndPrivatePassages)
{
    QByteArray words;
    for (int i = 0; i < 150; ++i)
        words += "word" + QByteArray::number(i) + ' ';
    LoadText("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
             "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE Kind [[owed money]] and tall\n"
             "0 @I2@ INDI\n1 NAME Carl /Dahl/\n1 NOTE [[only private]]\n"
             "0 @I3@ INDI\n1 NAME Eva /Falk/\n1 NOTE " + words.trimmed() + "\n0 TRLR\n");
    CDataNode *anna = FindIndRecById(1);
    CDataNode *carl = FindIndRecById(2);
    CDataNode *eva = FindIndRecById(3);
    ASSERT_TRUE(anna && carl && eva);

    CTextTemplateLine line;
    QString error;
    ASSERT_TRUE(line.CheckText(QStringLiteral("Note: %INDI.NOTE2%!"), error)) << error.toStdString();

    struct Case
    {
        bool includePrivate, removeBrackets;
        const char *annaText;
    };
    const Case cases[] = {
        {false, true, "Note: Kind and tall !"},
        {false, false, "Note: Kind and tall !"},
        {true, true, "Note: Kind owed money and tall !"},
        {true, false, "Note: Kind [[owed money]] and tall !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.annaText);
        EXPECT_EQ(line.ExpandAllParts({anna}, 500, c.includePrivate, c.removeBrackets).simplified(),
                  QString::fromUtf8(c.annaText));
    }
    // A note with nothing to show counts as missing: the run of literals
    // around it goes; shown, the private passage is the note.
    EXPECT_EQ(line.ExpandAllParts({carl}, 500, false, true), QString());
    EXPECT_EQ(line.ExpandAllParts({carl}, 500, true, true).simplified(), QStringLiteral("Note: only private !"));

    // The first call stops before the note and keeps "Note: "; then the note
    // comes in parts no longer than the buffer, resuming where it stopped.
    CTextExpandState state;
    QString piece;
    ASSERT_TRUE(line.ExpandPart({eva}, piece, 100, state, false, true));
    EXPECT_EQ(piece, QStringLiteral("Note: "));
    EXPECT_EQ(state.itemIndex, 1);
    QString joined;
    int parts = 0;
    while (state.itemIndex == 1) {
        ASSERT_TRUE(line.ExpandPart({eva}, piece, 100, state, false, true));
        EXPECT_LE(piece.size(), 99);
        EXPECT_FALSE(piece.isEmpty());
        joined += piece + u' ';
        ++parts;
        ASSERT_LT(parts, 200);
    }
    EXPECT_GT(parts, 1);
    EXPECT_EQ(joined.simplified(), QString::fromLatin1(words).simplified());
    ASSERT_TRUE(line.ExpandPart({eva}, piece, 100, state, false, true));
    EXPECT_EQ(piece, QStringLiteral("!"));
    EXPECT_EQ(state.itemIndex, -1);
    EXPECT_FALSE(line.ExpandPart({eva}, piece, 100, state, false, true));
}

// Without a long text, the pieces are the line's whole expansion, with the
// run rules and the ellipsis of an overflowing literal.
TEST_F(TemplateFixture, ExpandPart_PlainLineAsWholeExpansion)
{
    LoadPeople();
    CDataNode *anna = FindIndRecById(1);
    CDataNode *carl = FindIndRecById(2);
    CTextTemplateLine line;
    QString error;
    ASSERT_TRUE(line.CheckText(QStringLiteral("Born %INDI.BIRT.DATE% in %INDI.BIRT.PLAC%"), error));
    for (CDataNode *who : {anna, carl}) {
        EXPECT_EQ(line.ExpandAllParts({who}, 500, false, true), line.ExpandForBox(who, 500));
    }
    // A reference that finds nothing in the record is tried on the second.
    EXPECT_EQ(line.ExpandAllParts({carl, anna}, 500, false, true), QStringLiteral("Born ") + Field("INDI.BIRT.DATE", anna));

    ASSERT_TRUE(line.CheckText(QStringLiteral("abcdefghijklmnop"), error));
    CTextExpandState state;
    QString piece;
    ASSERT_TRUE(line.ExpandPart({nullptr}, piece, 10, state, false, true));
    EXPECT_EQ(piece, QStringLiteral("abcdef..."));
    EXPECT_EQ(state.itemIndex, -1);
    state = {};
    EXPECT_FALSE(line.ExpandPart({nullptr}, piece, 1, state, false, true));
}

TEST_F(TemplateFixture, Fonts_DescriptionAndMetrics)
{
    CTextFont f;
    EXPECT_EQ(f.GetDescription(), QStringLiteral("Tahoma, 8 pt; text colour is Black"));
    f.logFont.lfWeight = 700;
    f.colour = Rgb(1, 2, 3);
    f.allowOverride = true;
    EXPECT_EQ(f.GetDescription(true), QStringLiteral("Tahoma, 8 pt, bold; text color is a custom color (allow override)"));
    // 8 pt at 300 units per inch is about 33 units high.
    f.Prepare(300);
    EXPECT_GT(f.lineHeight, 25);
    EXPECT_LT(f.lineHeight, 60);
    // Copies are deep and carry no prepared font.
    CTextTemplate a = CTextTemplate::DefaultScheme();
    a.PrepareFonts(300);
    CTextTemplate b(a);
    EXPECT_FALSE(b.fontsPrepared);
    EXPECT_EQ(b.GetLineCount(), a.GetLineCount());
    EXPECT_NE(b.GetNextExpr(nullptr), a.GetNextExpr(nullptr));
    EXPECT_EQ(b.GetNextExpr(nullptr)->GetStoredText(), a.GetNextExpr(nullptr)->GetStoredText());
}
