// A diagram with a language: the scheme lines' referenced fields are worded
// through the context's field-text hook; without one, or when the hook
// declines, the field's own text stands.

#include "diagram/textschemes/texttemplate.h"
#include "testing/diagramfixture.h"



using DiagramTest::DiagramFixture;

namespace {

class LangFieldTextFixture : public DiagramFixture
{
protected:
    void Load()
    {
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ReadGedcomBytes("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                        "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 OCCU Farmer\n1 BIRT\n2 PLAC Leeds\n0 TRLR\n",
                        QStringLiteral("t.ged"), options, &result);
    }
};

} // namespace

TEST_F(LangFieldTextFixture, ReferencedFieldsGoThroughTheLanguageHook)
{
    Load();
    CDataNode *anna = FindIndRecById(1);
    ASSERT_NE(anna, nullptr);
    CTextTemplateLine line;
    QString error;
    ASSERT_TRUE(line.CheckText(QStringLiteral("%INDI.OCCU% in %INDI.BIRT.PLAC%"), error)) << error.toStdString();
    const QString english = line.ExpandAllParts({anna}, 500, false, true);
    EXPECT_EQ(english, QStringLiteral("Farmer in Leeds"));

    struct Case
    {
        const char *what;
        bool translate;      // the hook words the field
        const char *expected;
    };
    const Case cases[] = {{"hook words every field", true, "[Farmer] in [Leeds]"},
                          {"hook declines", false, "Farmer in Leeds"}};
    for (const Case &c : cases) {
        CTextExpandContext context{anna};
        int calls = 0;
        context.fieldText = [&](const CDataNode &field, int size, int, QString *out) {
            ++calls;
            EXPECT_EQ(size, 500);
            if (!c.translate)
                return false;
            QString own;
            field.GetFieldText(own, size, 0);
            *out = QLatin1Char('[') + own + QLatin1Char(']');
            return true;
        };
        EXPECT_EQ(line.ExpandAllParts(context, 500, false, true), QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(calls, 2) << c.what;
    }
}
