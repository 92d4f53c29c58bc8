#include "core/json.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const char16_t kReply[] = uR"({
  "persons": [
    {"id": "KW7S-VQJ", "display": {"name": "Mary \"Polly\" O'Brien", "gender": "Female",
      "birthDate": "3 May 1850"},
     "names": [{"nameForms": [{"fullText": "Zo\u00eb \ud83d\ude00 Smith\/Jones"}]}]},
    {"id": "L1", "living": false, "score": -1.25e2, "count": 42, "none": null, "ok": true}
  ],
  "relationships": [],
  "Empty": {}
})";

} // namespace

// A nested reply must come apart into the members, elements and kinds callers walk.
TEST(Json, Parse_NestedReply_ReadsPathsKindsAndEscapes)
{
    CJsonObject obj;
    ASSERT_TRUE(obj.Parse(QString::fromUtf16(kReply)));
    ASSERT_EQ(obj.GetMemberCount(), 3);
    EXPECT_EQ(obj.GetMember(0)->GetName(), QStringLiteral("persons"));
    EXPECT_EQ(obj.GetMember(2)->GetName(), QStringLiteral("Empty"));

    QString s;
    EXPECT_TRUE(obj.GetStringAtPath(&s, u"persons[0].id"));
    EXPECT_EQ(s, QStringLiteral("KW7S-VQJ"));
    EXPECT_TRUE(obj.GetStringAtPath(&s, u"Persons[0].DISPLAY.name")); // names ignore case
    EXPECT_EQ(s, QStringLiteral("Mary \"Polly\" O'Brien"));
    EXPECT_TRUE(obj.GetStringAtPath(&s, u"persons[0]\\display\\gender")); // backslash paths
    EXPECT_EQ(s, QStringLiteral("Female"));
    // \u escapes, a surrogate pair and an escaped solidus.
    EXPECT_TRUE(obj.GetStringAtPath(&s, u"persons[0].names[0].nameForms[0].fullText"));
    EXPECT_EQ(s, QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80 Smith/Jones"));

    const CJsonValue *persons = obj.FindPath(u"persons");
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->GetKind(), CJsonValue::Array);
    EXPECT_EQ(persons->GetElementCount(), 2);
    const CJsonValue *second = obj.FindPath(u"persons", 1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->IsObject());
    const CJsonObject *p1 = second->GetObject();
    EXPECT_EQ(p1->FindValue(u"living")->GetKind(), CJsonValue::False);
    EXPECT_EQ(p1->FindValue(u"ok")->GetKind(), CJsonValue::True);
    EXPECT_EQ(p1->FindValue(u"none")->GetKind(), CJsonValue::Null);
    EXPECT_EQ(p1->FindValue(u"score")->GetText(), QStringLiteral("-1.25e2")); // number kept as text
    double d = 0;
    EXPECT_TRUE(p1->GetDouble(u"score", &d));
    EXPECT_DOUBLE_EQ(d, -125.0);
    int n = 0;
    EXPECT_TRUE(p1->GetInt(u"count", &n));
    EXPECT_EQ(n, 42);
    EXPECT_EQ(p1->GetIntDefault(u"id", 7), 7); // a string is no number
    EXPECT_FALSE(p1->GetString(u"count", &s));
    EXPECT_TRUE(s.isEmpty());

    EXPECT_EQ(obj.FindPath(u"persons[2].id"), nullptr);
    EXPECT_EQ(obj.FindPath(u"persons[0].missing"), nullptr);
    EXPECT_EQ(obj.FindPath(u"relationships[0]"), nullptr);
    EXPECT_FALSE(obj.GetStringAtPath(&s, u"persons[0].display"));
    EXPECT_TRUE(obj.FindValue(u"empty")->GetObject()->IsEmpty());
}

// Written text must parse back to the same document, compact and indented.
TEST(Json, Write_RoundTrip_GivesSameDocument)
{
    CJsonObject obj;
    ASSERT_TRUE(obj.Parse(QString::fromUtf16(kReply)));
    for (bool indented : {false, true}) {
        SCOPED_TRACE(indented);
        const QString text = obj.ToText(indented);
        CJsonObject again;
        ASSERT_TRUE(again.Parse(text)) << text.toStdString();
        EXPECT_EQ(again.ToText(false), obj.ToText(false));
    }
    CJsonObject small;
    small.AddString(QStringLiteral("a"), QStringLiteral("x\"y/\n\x01"));
    small.AddInt(QStringLiteral("n"), 5);
    CJsonValue *arr = small.AddArray(QStringLiteral("list"));
    arr->AppendElement(CJsonValue::MakeBool(true));
    arr->AppendElement(CJsonValue());
    small.AddObject(QStringLiteral("o"))->AddNumber(QStringLiteral("d"), 2.5);
    EXPECT_EQ(small.ToText(), QStringLiteral(R"({"a":"x\"y\/\n\u0001","n":5,"list":[true,null],"o":{"d":2.5}})"));
    EXPECT_EQ(small.ToText(true), QStringLiteral("{\n  \"a\": \"x\\\"y\\/\\n\\u0001\",\n  \"n\": 5,\n"
                                                 "  \"list\": [\n    true,\n    null\n  ],\n"
                                                 "  \"o\": {\n    \"d\": 2.5\n  }\n}"));
}

// Malformed text must give false and leave nothing behind from an earlier parse.
TEST(Json, Parse_Malformed_ReturnsFalseAndLeavesObjectEmpty)
{
    const char16_t *cases[] = {
        u"",
        u"[1,2]",
        u"{\"a\":1",
        u"{\"a\":1,}",
        u"{\"a\" 1}",
        u"{a:1}",
        u"{\"a\":\"unterminated}",
        u"{\"a\":\"bad \\x escape\"}",
        u"{\"a\":\"\\u12G4\"}",
        u"{\"a\":01}",
        u"{\"a\":1.}",
        u"{\"a\":tru}",
        u"{\"a\":\"raw\nline\"}",
        u"{\"a\":1} trailing",
        u"{\"a\":[1,2}",
    };
    for (const char16_t *c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c).toStdString());
        CJsonObject obj;
        obj.AddString(QStringLiteral("old"), QStringLiteral("value"));
        EXPECT_FALSE(obj.Parse(QString::fromUtf16(c)));
        EXPECT_TRUE(obj.IsEmpty());
    }
}

// A hostile reply nested thousands deep must fail cleanly instead of overflowing the stack.
TEST(Json, Parse_DeepNesting_RefusedWithoutCrash)
{
    QString text = QStringLiteral("{\"a\":");
    text += QString(100000, QLatin1Char('['));
    text += QString(100000, QLatin1Char(']'));
    text += QLatin1Char('}');
    CJsonObject obj;
    EXPECT_FALSE(obj.Parse(text));
    EXPECT_TRUE(obj.IsEmpty());
}

// ParseObject reads one object at a cursor and leaves the cursor behind it.
TEST(Json, ParseObject_Cursor_StopsAfterObject)
{
    const QString text = QStringLiteral("  {\"a\":{\"b\":[]}} rest");
    const QChar *cursor = text.constData();
    CJsonObject obj;
    ASSERT_TRUE(obj.ParseObject(&cursor));
    EXPECT_EQ(QStringView(cursor, text.constData() + text.size() - cursor), u" rest");

    const QString bad = QStringLiteral("{\"a\":}");
    cursor = bad.constData();
    EXPECT_FALSE(obj.ParseObject(&cursor));
    EXPECT_EQ(cursor, bad.constData());
    EXPECT_TRUE(obj.IsEmpty());
}

// AddObjectFromText appends only text that parses; the summary member is then reachable by path.
TEST(Json, AddObjectFromText_ParsesOrAppendsNothing)
{
    CJsonObject obj;
    QString father = QStringLiteral("John \"Jack\" Doe");
    JsonEscape(father);
    CJsonObject *added = obj.AddObjectFromText(QStringLiteral("~qk"),
                                               QStringLiteral("{\"father\":\"%1\"}").arg(father));
    ASSERT_NE(added, nullptr);
    QString s;
    EXPECT_TRUE(obj.GetStringAtPath(&s, u"~qk.father"));
    EXPECT_EQ(s, QStringLiteral("John \"Jack\" Doe"));
    EXPECT_EQ(obj.AddObjectFromText(QStringLiteral("x"), u"{oops"), nullptr);
    EXPECT_EQ(obj.GetMemberCount(), 1);
}

// AddString stores the same document whether the caller escaped the text or asked for escaping.
TEST(Json, AddString_EscapeFlag_SameDocument)
{
    const QString plain = QStringLiteral("C:\\new \"file\"\t/");
    CJsonObject a;
    a.AddString(QStringLiteral("v"), plain, true);
    CJsonObject b;
    b.AddString(QStringLiteral("v"), JsonEscaped(plain), false);
    EXPECT_EQ(a.ToText(), b.ToText());
    QString s;
    EXPECT_TRUE(b.GetString(u"V", &s));
    EXPECT_EQ(s, plain);
    EXPECT_EQ(a.FindMember(u"V"), &*a.begin());
}

// JsonEscape/JsonUnescape: the exact escape forms, and malformed escapes left alone.
TEST(Json, EscapeUnescape_Table)
{
    struct Case { const char16_t *plain; const char16_t *escaped; };
    const Case cases[] = {
        {u"plain", u"plain"},
        {u"a\"b\\c/d", u"a\\\"b\\\\c\\/d"},
        {u"\b\f\n\r\t", u"\\b\\f\\n\\r\\t"},
        {u"\x01\x1F", u"\\u0001\\u001F"},
        {u"\u00e9\U0001F600", u"\u00e9\U0001F600"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.escaped).toStdString());
        QString s = QString::fromUtf16(c.plain);
        JsonEscape(s);
        EXPECT_EQ(s, QString::fromUtf16(c.escaped));
        JsonUnescape(s);
        EXPECT_EQ(s, QString::fromUtf16(c.plain));
    }
    QString s = QStringLiteral("\\ud83d\\ude00 \\u00E9 \\q \\u12 end\\");
    JsonUnescape(s);
    EXPECT_EQ(s, QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9 \\q \\u12 end\\"));
}

// Copies are deep: changing a copy leaves the original untouched.
TEST(Json, Copy_IsDeep)
{
    CJsonObject a;
    ASSERT_TRUE(a.Parse(u"{\"o\":{\"k\":[1]}}"));
    CJsonObject b = a;
    b.FindMember(u"o")->GetValue().GetObject()->AddBool(QStringLiteral("x"), false);
    EXPECT_EQ(a.ToText(), QStringLiteral("{\"o\":{\"k\":[1]}}"));
    EXPECT_EQ(b.ToText(), QStringLiteral("{\"o\":{\"k\":[1],\"x\":false}}"));
}

// A top-level array (the source clipboard, store lists) parses as a value.
TEST(Json, ValueParse_Array_HasElements)
{
    CJsonValue v;
    ASSERT_TRUE(v.Parse(u" [{\"title\":{\"rendered\":\"T\"}}] "));
    EXPECT_TRUE(v.HasSingleElement());
    const CJsonValue *t = v.GetElement(0)->FindPath(u"title\\rendered", QLatin1Char('\\'));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetString(), QStringLiteral("T"));
    EXPECT_FALSE(v.Parse(u"[1,]"));
    EXPECT_TRUE(v.IsNull());
}

// Numbers read as _wtoi/_wtof read their text: leading part only, saturating ints.
TEST(Json, NumberReading_LikeWtoiWtof)
{
    struct Case { const char16_t *text; int i; double d; };
    const Case cases[] = {
        {u"3.7", 3, 3.7},
        {u"-12", -12, -12.0},
        {u"1e3", 1, 1000.0},
        {u"99999999999", INT_MAX, 99999999999.0},
        {u"-99999999999", INT_MIN, -99999999999.0},
        {u"0", 0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        CJsonObject obj;
        ASSERT_TRUE(obj.Parse(QStringLiteral("{\"n\":%1}").arg(QString::fromUtf16(c.text))));
        EXPECT_EQ(obj.GetIntDefault(u"n", 42), c.i);
        double d = -1;
        EXPECT_TRUE(obj.GetDouble(u"N", &d));
        EXPECT_DOUBLE_EQ(d, c.d);
    }
    CJsonObject obj;
    ASSERT_TRUE(obj.Parse(u"{\"list\":[\"a\",\"b\"]}"));
    QString s;
    EXPECT_TRUE(obj.GetStringAtPath(&s, u"list", 1)); // index picks the array element
    EXPECT_EQ(s, QStringLiteral("b"));
    EXPECT_FALSE(obj.GetStringAtPath(&s, u"list", 2));
    EXPECT_EQ(obj.GetIntDefault(u"missing", 42), 42);
}
