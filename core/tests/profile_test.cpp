#include "core/profile.h"

#include "core/geometry.h"
#include "core/registry.h"

#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>

namespace {

// Readable failures for byte comparisons.
struct Bytes
{
    QByteArray b;
    bool operator==(const Bytes &o) const { return b == o.b; }
    friend void PrintTo(const Bytes &v, std::ostream *os) { *os << '"' << v.b.toPercentEncoding(" =;[]-,.:") .toStdString() << '"'; }
};

QByteArray utf16(const QString &text, bool bom = true)
{
    QByteArray out;
    if (bom)
        out.append("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

class Profile : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString path(const QString &name = "test.ini") const { return dir.filePath(name); }

    QByteArray bytes(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    void put(const QString &file, const QByteArray &data)
    {
        UtFlushProfile(nullptr, file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        UtFlushProfile(nullptr, file);
    }

    QString get(const QString &file, const QString &section, const QString &key,
                const QString &def = "<default>")
    {
        return UtGetProfileString(nullptr, file, section, key, def);
    }
};

// A file built by writes must hold exactly the bytes Windows writes: 8-bit, CR LF,
// new keys at the section's end, new sections at the file's end without a blank line.
TEST_F(Profile, WritesOnNewFile_MatchWindowsBytes)
{
    const QString f = path();
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "App1", "key1", "string1"));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "App1", "key2", "string2"));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "App1", "key3", "string3"));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "App2", "key4", "string4"));
    EXPECT_TRUE(UtWriteProfileInt(nullptr, f, "App3", "key5", -5));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n"
                                   "[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=-5\r\n")});

    EXPECT_TRUE(UtDeleteProfileKey(nullptr, f, "app1", "KEY2"));
    EXPECT_TRUE(UtDeleteProfileKey(nullptr, f, "App1", "key2")); // already gone: no change
    EXPECT_TRUE(UtWriteProfileBool(nullptr, f, "APP1", "Key1", true)); // existing spelling kept
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("[App1]\r\nkey1=1\r\nkey3=string3\r\n"
                                   "[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=-5\r\n")});
    EXPECT_TRUE(UtDeleteProfileSection(nullptr, f, "App1"));
    EXPECT_TRUE(UtDeleteProfileSection(nullptr, f, "App2"));
    EXPECT_TRUE(UtDeleteProfileKey(nullptr, f, "App3", "key5"));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("[App3]\r\n")});
}

// Files the program creates are UTF-16LE with a byte-order mark and keep every character.
TEST_F(Profile, CreateUnicodeIniFile_Utf16BytesAndUnicodeValues)
{
    const QString f = path("facts.qkf");
    EXPECT_TRUE(UtCreateUnicodeIniFile(f, 3, 1));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{utf16("[.index]\r\nVer1=3\r\nVer2=1\r\n")});
    EXPECT_FALSE(UtCreateUnicodeIniFile(f, 4, 0)); // exists and not empty: untouched
    const QString text = QString::fromUtf8("Zoë ☺ Ελλάδα");
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "Fact", "Name", text));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{utf16("[.index]\r\nVer1=3\r\nVer2=1\r\n[Fact]\r\nName=" + text + "\r\n")});
    UtFlushProfile(nullptr, f);
    EXPECT_EQ(get(f, "fact", "name"), text);
    EXPECT_EQ(UtGetProfileInt(nullptr, f, ".index", "Ver1", 0), 3);

    const QString g = path("bare.qkt");
    EXPECT_TRUE(UtCreateUnicodeIniFile(g, 0, 0));
    EXPECT_EQ(Bytes{bytes(g)}, Bytes{QByteArray("\xFF\xFE", 2)});
}

// An edit must change only its own line: comments, blank lines, odd spacing and
// LF-only line ends elsewhere keep their bytes.
TEST_F(Profile, EditExistingFile_OnlyTouchedLinesChange)
{
    const QString f = path();
    put(f, "; header comment\n\n[Main]\n  Width = 10 \n; note\nHeight=20\n\n[Other]\nx=1");
    EXPECT_EQ(UtGetProfileInt(nullptr, f, "main", "width", 0), 10);
    EXPECT_TRUE(UtWriteProfileInt(nullptr, f, "Main", "width", 11));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "Main", "Depth", "3"));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "Other", "y", "2"));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "New", "z", "3"));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("; header comment\n\n[Main]\nWidth=11\n; note\nHeight=20\n"
                                   "Depth=3\r\n\n[Other]\nx=1\r\ny=2\r\n[New]\r\nz=3\r\n")});
}

// A definition file in the form Windows keeps it: edits touch only their own lines.
TEST_F(Profile, GoldenFile_EditedUtf16FactSet)
{
    const QString f = path("facts.qkf");
    ASSERT_TRUE(QFile::copy(LindorelTest::dataDir() + "/profile/factset-utf16.qkf", f));
    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(get(f, "Text-Birth-Note", "Line1"), QString::fromUtf8("n;Première ligne;"));
    QString note;
    UtGetProfileText(nullptr, f, "Birth", "Note", &note, true);
    EXPECT_EQ(note, QString::fromUtf8("Première ligne\ndeuxième"));

    EXPECT_TRUE(UtWriteProfileInt(nullptr, f, ".index", "Ver2", 2));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "birth", "LABEL", QString::fromUtf8("Naissance ☺")));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "Birth", "Colour", "255,0,0"));
    EXPECT_TRUE(UtWriteProfileText(nullptr, f, "Birth", "Note", "One line only"));
    EXPECT_TRUE(UtWriteProfileString(nullptr, f, "Death", "Label", "Death"));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{bytes(LindorelTest::dataDir() + "/profile/factset-utf16-edited.qkf")});
}

// Reading follows the Windows rules for blanks, quotes, case, duplicates and comments.
TEST_F(Profile, ReadRules_Table)
{
    const QString f = path();
    put(f, "[S]\r\n"
           "plain=value\r\n"
           "spaced =   padded value \t\r\n"
           "dq=\"quoted\"\r\n"
           "sq='single'\r\n"
           "mixed=\"half'\r\n"
           "inner=a \"b\" c\r\n"
           "lone=\"\r\n"
           "empty=\r\n"
           "dup=first\r\n"
           "DUP=second\r\n"
           ";hidden=comment\r\n"
           "noequals\r\n"
           "[ S ]\r\n"
           "plain=second section\r\n"
           "[Sp ace]\r\n"
           "k=v\r\n");
    struct Case { const char *section; const char *key; QString expected; };
    const Case cases[] = {
        {"S", "plain", "value"},         {"s", "PLAIN", "value"},
        {" S ", " plain ", "value"},     {"S", "spaced", "padded value"},
        {"S", "dq", "quoted"},           {"S", "sq", "single"},
        {"S", "mixed", "\"half'"},       {"S", "inner", "a \"b\" c"},
        {"S", "lone", "\""},             {"S", "empty", ""},
        {"S", "dup", "first"},           {"S", ";hidden", "<default>"},
        {"S", "noequals", "<default>"},  {"S", "missing", "<default>"},
        {"Missing", "plain", "<default>"}, {"Sp ace", "k", "v"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(get(f, c.section, c.key), c.expected);
    }
    // The default loses trailing blanks, as Windows strips them.
    EXPECT_EQ(get(f, "S", "missing", " dflt  "), QString(" dflt"));
    EXPECT_EQ(get(path("nofile.ini"), "S", "plain", "d"), QString("d"));
    EXPECT_EQ(UtGetProfileSectionNames(f), (QStringList{"S", "S", "Sp ace"}));
    EXPECT_EQ(UtGetProfileKeyNames(f, "s"),
              (QStringList{"plain", "spaced", "dq", "sq", "mixed", "inner", "lone", "empty",
                           "dup", "DUP"}));
}

// Integers are read as GetPrivateProfileInt reads them.
TEST_F(Profile, GetProfileInt_Table)
{
    const QString f = path();
    put(f, "[N]\r\na=42\r\nb=  -7\r\nc=0x1F\r\nd=abc\r\ne=\r\nf=12abc\r\ng=+3\r\n"
           "h=4294967295\r\ni=\"9\"\r\n");
    struct Case { const char *key; int expected; };
    const Case cases[] = {{"a", 42}, {"b", -7}, {"c", 31}, {"d", 0}, {"e", 99}, {"f", 12},
                          {"g", 3},  {"h", -1}, {"i", 9},  {"zz", 99}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(UtGetProfileInt(nullptr, f, "N", c.key, 99), c.expected);
    }
    EXPECT_EQ(UtGetProfileUInt(nullptr, f, "N", "h", 0), 4294967295u);
}

// Booleans: only 1 is true; BoolIfSet reports whether 0 or 1 is stored.
TEST_F(Profile, Bools_Table)
{
    const QString f = path();
    put(f, "[B]\r\none=1\r\nzero=0\r\ntwo=2\r\nword=TRUE\r\n");
    EXPECT_TRUE(UtGetProfileBool(nullptr, f, "B", "one", false));
    EXPECT_FALSE(UtGetProfileBool(nullptr, f, "B", "two", true));
    EXPECT_FALSE(UtGetProfileBool(nullptr, f, "B", "word", true));
    EXPECT_TRUE(UtGetProfileBool(nullptr, f, "B", "missing", true));
    bool out = true;
    EXPECT_TRUE(UtGetProfileBoolIfSet(nullptr, f, "B", "zero", &out));
    EXPECT_FALSE(out);
    EXPECT_TRUE(UtGetProfileBoolIfSet(nullptr, f, "B", "one", &out));
    EXPECT_TRUE(out);
    out = true;
    EXPECT_FALSE(UtGetProfileBoolIfSet(nullptr, f, "B", "two", &out));
    EXPECT_FALSE(out);
    out = true;
    EXPECT_FALSE(UtGetProfileBoolIfSet(nullptr, f, "B", "missing", &out));
    EXPECT_FALSE(out);
}

// A value that begins with a quote must read back unchanged (the writer wraps it).
TEST_F(Profile, QuotedValues_RoundTrip)
{
    const QString f = path();
    const QString values[] = {"\"quoted\"", "'single'", "\"open", "'", "plain \"mid\"", ""};
    int i = 0;
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        const QString key = QString("k%1").arg(i++);
        ASSERT_TRUE(UtWriteProfileString(nullptr, f, "Q", key, v));
        UtFlushProfile(nullptr, f);
        EXPECT_EQ(get(f, "Q", key), v);
    }
    EXPECT_TRUE(bytes(f).contains("k0=\"\"quoted\"\"\r\n"));
    EXPECT_TRUE(bytes(f).contains("k5=\r\n"));
}

// A value holding line breaks must not split the file into new keys or sections.
TEST_F(Profile, ValueWithLineBreaks_CannotInjectLines)
{
    const QString f = path();
    ASSERT_TRUE(UtWriteProfileString(nullptr, f, "S", "k", "a\r\n[Evil]\nx=1"));
    UtFlushProfile(nullptr, f);
    EXPECT_EQ(UtGetProfileSectionNames(f), QStringList{"S"});
    EXPECT_EQ(get(f, "S", "k"), QString("a  [Evil] x=1"));
}

// Multi-line texts: pieces at breaks and after 80 characters, flags, surplus lines removed.
TEST_F(Profile, TextSections_WriteLayoutAndRoundTrip)
{
    const QString f = path();
    const QString long90 = QString(85, 'a') + "bbbbb";
    const QString text = "first\r\n\r\nthird\n\rfourth ends with blank \r" + long90 + "\nx";
    ASSERT_TRUE(UtWriteProfileText(nullptr, f, "Rep", "Note", text));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("[Text-Rep-Note]\r\nLine1=n;first;\r\nLine2=n;;\r\nLine3=n;third;\r\n"
                         "Line4=n;fourth ends with blank ;\r\nLine5=0;")
                  + QByteArray(80, 'a') + ";\r\nLine6=n;aaaaabbbbb;\r\nLine7=0;x;\r\nCount=7\r\n"});
    QString out;
    UtGetProfileText(nullptr, f, "Rep", "Note", &out, true);
    EXPECT_EQ(out, "first\n\nthird\nfourth ends with blank \n" + long90 + "\nx");
    UtGetProfileTextLines(nullptr, f, "Rep", "Note", "ignored", &out, false);
    EXPECT_EQ(out, "first\r\n\r\nthird\r\nfourth ends with blank \r\n" + long90 + "\r\nx");

    ASSERT_TRUE(UtWriteProfileText(nullptr, f, "Rep", "Note", "short\n"));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("[Text-Rep-Note]\r\nLine1=n;short;\r\nCount=1\r\n")});
    UtGetProfileText(nullptr, f, "Rep", "Note", &out, false);
    EXPECT_EQ(out, QString("short\r\n"));

    EXPECT_TRUE(UtDeleteProfileText(nullptr, f, "Rep", "Note"));
    UtGetProfileText(nullptr, f, "Rep", "Note", &out, false);
    EXPECT_TRUE(out.isEmpty());
}

// Catches a count from a file driving a loop or an allocation unchecked: a
// two-line file saying "Count=2000000000" hung the reader for over 50 s.
// A count is held to what the file can hold; the lines there are read by
// their numbers, in order, whatever their order in the file.
TEST_F(Profile, Counts_HeldToWhatTheFileHolds)
{
    const QString f = path("huge.ini");
    ASSERT_TRUE(QFile::copy(LindorelTest::dataDir() + "/profile/huge-text-count.ini", f));
    UtFlushProfile(nullptr, f);
    EXPECT_LE(UtGetProfileCount(nullptr, f, "Text-Note-Body", "Count", 0), 2);
    QString out = "x";
    UtGetProfileText(nullptr, f, "Note", "Body", &out, true);
    EXPECT_TRUE(out.isEmpty());

    const struct
    {
        const char *file;
        int count;         // UtGetProfileCount, default 7
        const char *text;  // UtGetProfileText with LF breaks
    } cases[] = {
        {"[Text-A-B]\r\nLine1=n;one;\r\nLine2=0;two;\r\nCount=2000000000\r\n", 4, "one\ntwo"},
        {"[Text-A-B]\r\nLine3=0;three;\r\nLine1=n;one;\r\nCount=3\r\n", 3, "one\nthree"},
        {"[Text-A-B]\r\nLine1=n;one;\r\nLine2=0;two;\r\nCount=1\r\n", 1, "one\n"},
        {"[Text-A-B]\r\nLine1=n;one;\r\nCount=-5\r\n", 0, ""},
        {"[Text-A-B]\r\nLine1=n;one;\r\nLine01=0;no;\r\nCount=2\r\n", 2, "one\n"},
        {"[Text-A-B]\r\nLine1=n;one;\r\n", 2, ""},   // no count: the default, held to the file too; no text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString g = path("case.ini");
        put(g, c.file);
        EXPECT_EQ(UtGetProfileCount(nullptr, g, "Text-A-B", "Count", 7), c.count);
        UtGetProfileText(nullptr, g, "A", "B", &out, true);
        EXPECT_EQ(out, QString::fromUtf8(c.text));
    }
}

// Stored lines without the ";" form are skipped; blanks after the closing ";" are not text.
TEST_F(Profile, TextSections_ReadToleratesBadLines)
{
    const QString f = path();
    put(f, "[Text-A-B]\r\nCount=4\r\nLine1=n;one;  \r\nLine2=bad\r\nLine3=0;two\r\nLine4=0;\r\n");
    QString out;
    UtGetProfileText(nullptr, f, "A", "B", &out, true);
    EXPECT_EQ(out, QString("one\ntwo"));
}

// 8-bit files stay 8-bit in code page 1252; a character they cannot hold turns
// the file into UTF-16 instead of becoming "?".
TEST_F(Profile, AnsiFile_KeptAnsi_UnlessCharacterWouldBeLost)
{
    const QString f = path();
    put(f, "[S]\r\nname=Caf\xE9 \x80\r\n");
    EXPECT_EQ(get(f, "S", "name"), QString::fromUtf8("Café €"));
    ASSERT_TRUE(UtWriteProfileString(nullptr, f, "S", "other", QString::fromUtf8("naïve")));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{QByteArray("[S]\r\nname=Caf\xE9 \x80\r\nother=na\xEFve\r\n")});
    ASSERT_TRUE(UtWriteProfileString(nullptr, f, "S", "greek", QString::fromUtf8("Ω")));
    EXPECT_EQ(Bytes{bytes(f)}, Bytes{utf16(QString::fromUtf8("[S]\r\nname=Café €\r\nother=naïve\r\ngreek=Ω\r\n"))});
    UtFlushProfile(nullptr, f);
    EXPECT_EQ(get(f, "S", "greek"), QString::fromUtf8("Ω"));
}

// Malformed files load what they can and never crash.
TEST_F(Profile, MalformedFiles_LoadWhatTheyCan)
{
    const QString f = path();
    // Odd byte count in UTF-16: the stray last byte is dropped.
    QByteArray odd = utf16("[S]\r\nk=v\r\n");
    odd.append('\x41');
    put(f, odd);
    EXPECT_EQ(get(f, "S", "k"), QString("v"));

    const char messy[] = "garbage\r\nk=before any section\r\n[unclosed\r\nk=1\r\n\0\0=\r\n]]]\r\n"
                         "[S]\r\n=novalue\r\nk=2\r\n";
    put(f, QByteArray(messy, sizeof(messy) - 1));
    EXPECT_EQ(get(f, "S", "k"), QString("2"));
    EXPECT_EQ(get(f, "unclosed", "k"), QString("1"));
    EXPECT_EQ(get(f, "S", ""), QString("novalue"));
    // Writing keeps the garbage as it was.
    ASSERT_TRUE(UtWriteProfileString(nullptr, f, "S", "k", "3"));
    EXPECT_TRUE(bytes(f).startsWith("garbage\r\nk=before any section\r\n[unclosed\r\n"));

    put(f, QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(get(f, "S", "k"), QString("<default>"));
    put(f, QByteArray("\xFF", 1));
    EXPECT_EQ(get(f, "S", "k"), QString("<default>"));
}

// UtEnsureUnicodeIniFile converts 8-bit files in place and leaves UTF-16 alone.
TEST_F(Profile, EnsureUnicodeIniFile_Table)
{
    const QString missing = path("missing.ini");
    EXPECT_TRUE(UtEnsureUnicodeIniFile(missing));
    EXPECT_EQ(Bytes{bytes(missing)}, Bytes{QByteArray("\xFF\xFE", 2)});

    const QString ansi = path("ansi.ini");
    put(ansi, "[S]\r\nk=Caf\xE9\nj=1\r\n");
    EXPECT_EQ(get(ansi, "S", "k"), QString::fromUtf8("Café")); // cached as 8-bit
    EXPECT_TRUE(UtEnsureUnicodeIniFile(ansi));
    EXPECT_EQ(Bytes{bytes(ansi)}, Bytes{utf16(QString::fromUtf8("[S]\r\nk=Café\nj=1\r\n"))});
    ASSERT_TRUE(UtWriteProfileString(nullptr, ansi, "S", "u", QString::fromUtf8("☺")));
    EXPECT_EQ(Bytes{bytes(ansi)}, Bytes{utf16(QString::fromUtf8("[S]\r\nk=Café\nj=1\r\nu=☺\r\n"))});

    const QByteArray u16 = utf16("[S]\r\nk=v\r\n");
    put(ansi, u16);
    EXPECT_TRUE(UtEnsureUnicodeIniFile(ansi));
    EXPECT_EQ(Bytes{bytes(ansi)}, Bytes{u16});
    EXPECT_FALSE(UtEnsureUnicodeIniFile(dir.path())); // a folder
}

// Changes made by someone else to the file must be seen by the next read.
TEST_F(Profile, Cache_SeesOutsideChanges)
{
    const QString f = path();
    ASSERT_TRUE(UtWriteProfileString(nullptr, f, "S", "k", "ours"));
    EXPECT_EQ(get(f, "S", "k"), QString("ours"));
    {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("[S]\r\nk=theirs, longer\r\n");
    }
    EXPECT_EQ(get(f, "S", "k"), QString("theirs, longer"));
}

// A write that cannot reach the disk must fail and leave nothing half-made.
TEST_F(Profile, WriteFailures_ReportedAndNoFolderMade)
{
    const QString inMissingFolder = dir.filePath("nofolder/test.ini");
    EXPECT_FALSE(UtWriteProfileString(nullptr, inMissingFolder, "S", "k", "v"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nofolder")));
    EXPECT_EQ(get(inMissingFolder, "S", "k"), QString("<default>"));
    EXPECT_FALSE(UtWriteProfileString(nullptr, QString(), "S", "k", "v"));
}

// The fault: the file was rewritten through a temporary file of a fixed name
// (never synced), so a link left at that name had the write land in another
// file. The save goes through a fresh temporary file beside the target,
// synced and renamed: the other file stays as it was, the target keeps its
// mode and nothing is left beside it.
TEST_F(Profile, Save_FreshTemporaryFileKeepsModeAndLeavesNothing)
{
    const QString file = path("safe.ini");
    put(file, "[S]\r\nk=old\r\n");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QString victim = path("victim.txt");
    put(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, file + QStringLiteral(".~qkini")));
    EXPECT_TRUE(UtWriteProfileString(nullptr, file, "S", "k", "new"));
    UtFlushProfile(nullptr, file);
    EXPECT_EQ(bytes(victim), QByteArray("keep me"));
    EXPECT_EQ(get(file, "S", "k"), QString("new"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    QFile::remove(file + QStringLiteral(".~qkini"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{QStringLiteral("safe.ini"), QStringLiteral("victim.txt")}));
}

// A read-only file must not be replaced behind the user's back.
TEST_F(Profile, WriteToReadOnlyFile_Fails)
{
    const QString ro = path("ro.ini");
    put(ro, "[S]\r\nk=old\r\n");
    QFile::setPermissions(ro, QFile::ReadOwner);
    EXPECT_FALSE(UtWriteProfileString(nullptr, ro, "S", "k", "new"));
    EXPECT_EQ(get(ro, "S", "k"), QString("old"));
}

// Fonts, times and legacy lengths use their text forms.
TEST_F(Profile, TypedValues_FontTimeLegacyLength)
{
    const QString f = path();
    LogFont font;
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfFaceName = "Tahoma";
    ASSERT_TRUE(UtWriteProfileLogFont(nullptr, f, "F", "Box", font));
    EXPECT_TRUE(bytes(f).contains("Box=-13,0,0,0,700,0,0,0,0,0,0,0,0,Tahoma\r\n"));
    LogFont read;
    EXPECT_TRUE(UtGetProfileLogFont(nullptr, f, "F", "Box", "", &read));
    EXPECT_EQ(read, font);
    EXPECT_FALSE(UtGetProfileLogFont(nullptr, f, "F", "Missing",
                                     "200,0,0,0,400,0,0,0,0,3,2,1,34,Arial", &read));
    EXPECT_EQ(read.lfFaceName, QString("Arial"));
    EXPECT_EQ(read.lfHeight, 200);

    const QDateTime t(QDate(2021, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(UtWriteProfileTime(nullptr, f, "T", "When", t));
    EXPECT_TRUE(bytes(f).contains("When=2021-3-4 5:6:7\r\n"));
    QDateTime back;
    EXPECT_TRUE(UtGetProfileTime(nullptr, f, "T", "When", 2000, &back));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(UtGetProfileTime(nullptr, f, "T", "Missing", 1999, &back));
    EXPECT_EQ(back.date(), QDate(1999, 1, 1));

    put(f, "[L]\r\n_Margin=1250\r\nGap=30\r\n");
    EXPECT_EQ(UtGetProfileLegacyLength(nullptr, f, "L", "_Margin", 0), 1250);
    EXPECT_EQ(UtGetProfileLegacyLength(nullptr, f, "L", "_Gap", 0), 300);
    EXPECT_EQ(UtGetProfileLegacyLength(nullptr, f, "L", "_None", 254), 250);
}

// An old-form length too large for thousandths (a damaged or hand-edited file)
// saturates instead of overflowing when it is scaled by ten.
TEST_F(Profile, LegacyLength_HugeOldValue_Saturates)
{
    const QString f = path();
    put(f, "[L]\r\nBig=276447231\r\nSmall=-276447231\r\n");
    EXPECT_EQ(UtGetProfileLegacyLength(nullptr, f, "L", "_Big", 0), INT_MAX);
    EXPECT_EQ(UtGetProfileLegacyLength(nullptr, f, "L", "_Small", 0), INT_MIN);
    EXPECT_EQ(UtGetProfileLegacyLength(nullptr, f, "L", "_None", INT_MAX), INT_MAX);
}

// With the application profile the values live in the registry, typed as MFC stores them.
TEST_F(Profile, AppProfile_UsesRegistry)
{
    const UtAppProfile app{"Software\\Brindlemoth\\Lindorel\\2.0\\ProfileTest"};
    ASSERT_TRUE(UtWriteProfileInt(&app, "ignored.ini", "Sec", "Count", 5));
    ASSERT_TRUE(UtWriteProfileString(&app, "ignored.ini", "Sec", "Name", "Fred"));
    ASSERT_TRUE(UtWriteProfileBool(&app, QString(), "Sec", "Flag", true));
    CRegKey key;
    ASSERT_TRUE(key.Open(RegHive::CurrentUser, app.registryKey + "\\Sec"));
    EXPECT_EQ(key.ValueType("Count"), RegType::Dword);
    EXPECT_EQ(key.ValueType("Name"), RegType::Sz);
    EXPECT_EQ(key.ValueType("Flag"), RegType::Dword);
    EXPECT_EQ(UtGetProfileInt(&app, QString(), "Sec", "Count", 0), 5);
    EXPECT_EQ(UtGetProfileInt(&app, QString(), "Sec", "Name", 7), 7);
    EXPECT_TRUE(UtGetProfileBool(&app, QString(), "Sec", "Flag", false));
    EXPECT_EQ(UtGetProfileString(&app, QString(), "Sec", "Name", ""), QString("Fred"));
    EXPECT_EQ(UtGetProfileStringBuf(&app, QString(), "Sec", "Name", "dflt", 5), QString("Fred"));
    EXPECT_EQ(UtGetProfileStringBuf(&app, QString(), "Sec", "Name", "abc", 4), QString("abc"));
    EXPECT_EQ(UtGetProfileStringBuf(&app, QString(), "Sec", "Name", "dflt", 4), QString());
    EXPECT_FALSE(QFileInfo::exists("ignored.ini"));

    ASSERT_TRUE(UtWriteProfileText(&app, QString(), "Sec", "Memo", "a\nb"));
    QString out;
    UtGetProfileText(&app, QString(), "Sec", "Memo", &out, true);
    EXPECT_EQ(out, QString("a\nb"));
    EXPECT_TRUE(UtDeleteProfileSection(&app, QString(), "Sec"));
    EXPECT_FALSE(UtRegKeyExists(RegHive::CurrentUser, app.registryKey + "\\Sec"));
    key.Close();
    CRegKey root;
    ASSERT_TRUE(root.Open(RegHive::CurrentUser, "Software\\Brindlemoth\\Lindorel\\2.0"));
    root.RecurseDeleteKey("ProfileTest");
}

// A batch writes the file once at its end; reads meanwhile see the pending values.
TEST_F(Profile, Batch_DefersWritesUntilOutermostEnd)
{
    const QString f = path();
    {
        CUtProfileBatch outer(f);
        {
            CUtProfileBatch inner(f);
            for (int i = 0; i < 200; ++i)
                ASSERT_TRUE(UtWriteProfileInt(nullptr, f, "S", QString("k%1").arg(i), i));
            EXPECT_TRUE(UtDeleteProfileKey(nullptr, f, "S", "k0"));
        }
        EXPECT_FALSE(QFileInfo::exists(f)); // the inner end does not write
        EXPECT_EQ(UtGetProfileInt(nullptr, f, "S", "k199", -1), 199);
    }
    ASSERT_TRUE(QFileInfo::exists(f));
    UtFlushProfile(nullptr, f);
    EXPECT_EQ(UtGetProfileInt(nullptr, f, "S", "k0", -1), -1);
    EXPECT_EQ(UtGetProfileInt(nullptr, f, "S", "k150", -1), 150);
    EXPECT_TRUE(Bytes{bytes(f)}.b.startsWith("[S]\r\nk1=1\r\nk2=2\r\n"));

    // Commit writes early; a batch on a folder that does not exist reports the failure.
    {
        CUtProfileBatch batch(f);
        UtWriteProfileString(nullptr, f, "S", "late", "x");
        EXPECT_TRUE(batch.Commit());
        UtFlushProfile(nullptr, f);
        EXPECT_EQ(get(f, "S", "late"), QString("x"));
    }
    const QString bad = dir.filePath("none/x.ini");
    CUtProfileBatch failing(bad);
    UtWriteProfileString(nullptr, bad, "S", "k", "v");
    EXPECT_FALSE(failing.Commit());
    EXPECT_EQ(get(bad, "S", "k"), QString("<default>"));
}

// A fixed buffer cuts file values to size - 1 characters.
TEST_F(Profile, StringBuf_CutsFileValues)
{
    const QString f = path();
    put(f, "[S]\r\nk=abcdefgh\r\n");
    EXPECT_EQ(UtGetProfileStringBuf(nullptr, f, "S", "k", "", 5), QString("abcd"));
    EXPECT_EQ(UtGetProfileStringBuf(nullptr, f, "S", "k", "", 100), QString("abcdefgh"));
    EXPECT_EQ(UtGetProfileStringBuf(nullptr, f, "S", "x", "default", 4), QString("def"));
}

} // namespace
