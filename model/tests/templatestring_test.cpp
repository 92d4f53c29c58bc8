// Template strings: when a parsed template is kept, and what expansion gives
// with and without one.

#include "model/facts/templatestring.h"

#include <gtest/gtest.h>

namespace {

int g_parses = 0;

// A stand-in for the template engine: "%...%" is an expression, "%BAD" a
// syntax error; expansion shows what it was given.
class FakeEvaluator : public CTemplateEvaluator
{
public:
    bool Parse(const QString &text, QString *error) override
    {
        ++g_parses;
        m_text = text;
        if (text.contains(QStringLiteral("%BAD"))) {
            *error = QStringLiteral("syntax error");
            return false;
        }
        return true;
    }
    bool HasExpression() const override { return m_text.count(QLatin1Char('%')) >= 2; }
    QString Expand(const CTemplateExpandContext &c, int bufferSize, int flag) const override
    {
        QString out = m_text;
        out.replace(QStringLiteral("%LANG%"), c.hasLanguage ? QString::number(c.language) : QStringLiteral("none"));
        out.replace(QStringLiteral("%CTX%"), QString::number(c.context));
        out.replace(QStringLiteral("%FLAG%"), QString::number(flag));
        out.replace(QStringLiteral("%LONG%"), QString(5000, QLatin1Char('x')));
        out.replace(QStringLiteral("%SIZE%"), QString::number(bufferSize));
        return out;
    }

private:
    QString m_text;
};

class FakeEngine final : public CTemplateEvaluatorSink
{
public:
    std::unique_ptr<CTemplateEvaluator> CreateEvaluator() override { return std::make_unique<FakeEvaluator>(); }
};

class TemplateStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTemplateEvaluatorSink(&m_engine);
        g_parses = 0;
    }
    void TearDown() override { SetTemplateEvaluatorSink(nullptr); }

    FakeEngine m_engine;
};

} // namespace

// Catches templates kept for texts that need none, and parse failures that
// lose the text.
TEST_F(TemplateStringTest, TemplateKeptOnlyForParsedExpressions)
{
    struct Case {
        const char *text;
        bool hasTemplate;
    } cases[] = {{"", false}, {"Plain heading", false}, {"50% off", false}, {"%BAD% heading", false},
                 {"Name: %NAME%", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CTemplateString t(QString::fromLatin1(c.text));
        EXPECT_EQ(t.HasTemplate(), c.hasTemplate);
        EXPECT_EQ(t.Text(), QString::fromLatin1(c.text));
        if (!c.hasTemplate)
            EXPECT_EQ(t.Expand(nullptr), QString::fromLatin1(c.text));   // the raw text
    }
}

// Catches the context, language or flag not reaching the engine, and the
// 2048-character limit not applied.
TEST_F(TemplateStringTest, Expand_PassesContextAndLimitsLength)
{
    CTemplateString t;
    t.SetText(QStringLiteral("%LANG%/%CTX%/%FLAG%/%SIZE%"));
    QString out;
    t.Expand(&out, nullptr, 1, 42, 7);
    EXPECT_EQ(out, QStringLiteral("7/42/1/2048"));
    t.SetText(QStringLiteral("%LONG%"));
    EXPECT_EQ(t.Expand(nullptr).size(), 2047);
}

// Catches ExpandTo overrunning the caller's size or keeping a language.
TEST_F(TemplateStringTest, ExpandTo_CutsToSizeMinusOne)
{
    CTemplateString plain(QStringLiteral("abcdefghijklmnopqrst"));
    QString dest = QStringLiteral("untouched");
    plain.ExpandTo(&dest, 10, nullptr, 1, 0);
    EXPECT_EQ(dest, QStringLiteral("abcdefghi"));
    dest = QStringLiteral("untouched");
    plain.ExpandTo(&dest, 0, nullptr, 1, 0);
    EXPECT_EQ(dest, QStringLiteral("untouched"));

    CTemplateString expr(QStringLiteral("%LANG%-%LONG%"));
    expr.ExpandTo(&dest, 6, nullptr, 1, 0);
    EXPECT_EQ(dest, QStringLiteral("none-"));
}

// Catches a template shared between copies, or AssignText keeping a stale one.
TEST_F(TemplateStringTest, CopiesParseAnew_AssignTextDropsTheTemplate)
{
    CTemplateString a(QStringLiteral("%A%"));
    CTemplateString b;
    b = a;
    EXPECT_TRUE(b.HasTemplate());
    EXPECT_NE(a.Template(), b.Template());
    EXPECT_EQ(g_parses, 2);
    b = b;
    EXPECT_EQ(g_parses, 2);

    b.AssignText(QStringLiteral("%B%"));
    EXPECT_FALSE(b.HasTemplate());
    EXPECT_EQ(b.Expand(nullptr), QStringLiteral("%B%"));
    b.Parse();
    EXPECT_TRUE(b.HasTemplate());
    b.AssignText(QString());
    EXPECT_TRUE(b.Text().isEmpty());
    EXPECT_FALSE(b.Text().isNull());
}

// Catches a crash or a lost text when no template engine is registered.
TEST(TemplateStringNoEngine, TextStaysPlain)
{
    SetTemplateEvaluatorSink(nullptr);
    CTemplateString t(QStringLiteral("%INDI.NAME% born"));
    EXPECT_FALSE(t.HasTemplate());
    EXPECT_EQ(t.Expand(nullptr), QStringLiteral("%INDI.NAME% born"));
}
