// Text scheme files: both layouts read, the line sections written and read
// back, safe saving, the scheme list and its folders, scheme names.

#include "diagram/textschemes/textschemelist.h"

#include "testing/diagramfixture.h"

#include "core/profile.h"
#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/fsuid.h>
#include <unistd.h>

using DiagramTest::DiagramFixture;

namespace {

// Writes an INI text as a UTF-16LE file with a byte-order mark.
void writeUtf16(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray bytes("\xFF\xFE", 2);
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    for (QChar c : crlf) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    f.write(bytes);
}

// Makes the folder read-only for this thread while it lives; as root the
// file-system identity of the thread is switched to an ordinary user, for
// whom the permissions count.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const QString &root, const QString &folder) : m_folder(folder)
    {
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        QFile::setPermissions(root, open);
        QFile::setPermissions(folder, open & ~QFileDevice::WriteOwner);
        if (::geteuid() == 0)
            m_root = ::setfsuid(65534) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_root)
            ::setfsuid(0);
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString m_folder;
    bool m_root = false;
};

class SchemeFilesTest : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        for (int id : {6, 22, 23})
            QDir().mkpath(Folder(id));
        m_folders.root = m_dir.path();
        SetTextSchemeFolderSink(&m_folders);
    }
    void TearDown() override
    {
        SetTextSchemeFolderSink(nullptr);
        DiagramFixture::TearDown();
    }
    QString Folder(int id) const { return m_dir.path() + QStringLiteral("/f%1").arg(id); }
    // The folders "f<id>" inside the test's folder.
    struct Folders final : CTextSchemeFolderSink
    {
        QString TextSchemeFolder(int folderId) override { return root + QStringLiteral("/f%1").arg(folderId); }
        QString root;
    } m_folders;
    QString File(int id, const QString &name) const { return Folder(id) + u'/' + name + QStringLiteral(".qkt"); }
    static QString Text(const CTextTemplateLine &l)
    {
        QString t;
        l.GetTemplateText(t, true);
        return t;
    }

    QTemporaryDir m_dir;
};

// A version-4 file: every line type, conditions, colours, defaults for
// missing keys, unknown types.
TEST_F(SchemeFilesTest, Version4FileReads)
{
    const QString path = File(22, QStringLiteral("v4"));
    writeUtf16(path, QStringLiteral(
        "[Lindorel Text Scheme]\nVersion=4\nInitial Font=200,0,0,0,700,1,0,0,0,3,2,5,34,Arial\n"
        "Initial Colour={255,y}\nItem count=7\n"
        "[Line 1]\nLabel=Name\nType=text\nTemplate=%INDI.NAME%\nAlign=1\nAnc={1,2}\nDesc={3,0,0}\nRem=1,0,0\n"
        "[Line 2]\nType=gap\nGap Size=60\nProxy={0,0,1}\n"
        "[Line 3]\nType=FONT\nFont=240,0,0,0,400,0,0,0,0,3,2,5,34,Georgia\nCol={128, N}\nAnc={}\n"
        "[Line 4]\nType=BOX\nAnc={0,0,0}\nFlag=Alive\n"
        "[Line 5]\nType=EVNATT\nFact Notes=0\nIndent Para=250\n"
        "[Line 6]\nType=NO_REC\nNo Data Text=Unknown\nGroup=0\nFlag=Private\nFlag State=0\n"
        "[Line 7]\nType=TEXT\nTemplate=\"quoted\" %A\n"));
    CTextTemplate t;
    t.name = QStringLiteral("kept");
    ASSERT_TRUE(t.ReadIni(path));
    EXPECT_EQ(t.name, QStringLiteral("kept"));
    ASSERT_TRUE(t.initialFont);
    EXPECT_EQ(t.initialFont->logFont.lfHeight, 200);
    EXPECT_EQ(t.initialFont->logFont.lfWeight, 700);
    EXPECT_EQ(t.initialFont->colour, ColorRef(255));
    EXPECT_TRUE(t.initialFont->allowOverride);
    ASSERT_EQ(t.GetLineCount(), 7);

    const CTextTemplateLine &name = *t.lines[0];
    EXPECT_EQ(name.type, kLineText);
    EXPECT_EQ(Text(name), QStringLiteral("%INDI.NAME%"));
    EXPECT_EQ(name.align, 1);
    EXPECT_TRUE(name.boxKinds[0].enabled);
    EXPECT_EQ(name.boxKinds[1], (CTextBoxCondition{true, 1, 2, 0}));
    EXPECT_EQ(name.boxKinds[2], (CTextBoxCondition{true, 0, 0, 0}));   // 3 is out of range
    EXPECT_FALSE(name.boxKinds[4].enabled);                           // no brace
    EXPECT_TRUE(name.newLine);

    EXPECT_EQ(t.lines[1]->type, kLineGap);
    EXPECT_EQ(t.lines[1]->gapSize, 60);
    EXPECT_EQ(t.lines[1]->boxKinds[5], (CTextBoxCondition{true, 0, 0, 1}));

    ASSERT_TRUE(t.lines[2]->font);
    EXPECT_EQ(t.lines[2]->font->logFont.lfFaceName, QStringLiteral("Georgia"));
    EXPECT_EQ(t.lines[2]->font->colour, ColorRef(128));
    EXPECT_FALSE(t.lines[2]->font->allowOverride);

    // An unknown type: a picture line, no box kinds and no flag read.
    EXPECT_EQ(t.lines[3]->type, kLinePicture);
    EXPECT_FALSE(t.lines[3]->boxKinds[1].enabled);
    EXPECT_TRUE(t.lines[3]->boxKinds[0].enabled);
    EXPECT_TRUE(t.lines[3]->flagName.isEmpty());

    EXPECT_EQ(t.lines[4]->type, kLineEvAtt);
    EXPECT_FALSE(t.lines[4]->factNotes);
    EXPECT_TRUE(t.lines[4]->factPrivate);
    EXPECT_EQ(t.lines[4]->indentPara, 250);

    EXPECT_EQ(t.lines[5]->type, kLineNoRec);
    EXPECT_EQ(t.lines[5]->noDataText, QStringLiteral("Unknown"));
    EXPECT_FALSE(t.lines[5]->group);
    EXPECT_FALSE(t.lines[5]->flagState);

    // Unreadable template text stays as literal text.
    EXPECT_EQ(t.lines[6]->type, kLineText);
    EXPECT_FALSE(t.lines[6]->items.empty());
}

TEST_F(SchemeFilesTest, NotASchemeOrEmpty)
{
    CTextTemplate t;
    const QString none = File(22, QStringLiteral("none"));
    writeUtf16(none, QStringLiteral("[Other]\nVersion=4\n"));
    EXPECT_FALSE(t.ReadIni(none));
    EXPECT_EQ(t.GetLineCount(), 0);
    EXPECT_FALSE(t.ReadIni(File(22, QStringLiteral("missing"))));

    const QString empty = File(22, QStringLiteral("empty"));
    writeUtf16(empty, QStringLiteral("[Lindorel Text Scheme]\nVersion=4\nItem count=0\n"));
    ASSERT_TRUE(t.ReadIni(empty));
    EXPECT_EQ(t.GetLineCount(), 0);
    ASSERT_TRUE(t.initialFont);
    EXPECT_EQ(t.initialFont->logFont.lfFaceName, QStringLiteral("Tahoma"));

    // An absurd count costs nothing: only the lines the file can hold are made.
    const QString huge = File(22, QStringLiteral("huge"));
    writeUtf16(huge, QStringLiteral("[Lindorel Text Scheme]\nVersion=4\nItem count=2000000000\n"));
    ASSERT_TRUE(t.ReadIni(huge));
    EXPECT_LT(t.GetLineCount(), 10);
}

// A version-1 file: one template per box kind; kinds without their own take
// the default kind's lines, each copy enabled for its kind only with the
// prefix's conditions; a kind whose text does not parse falls back too.
TEST_F(SchemeFilesTest, Version1FileReads)
{
    const QString path = File(22, QStringLiteral("v1"));
    writeUtf16(path, QStringLiteral(
        "[Lindorel Text Scheme]\nVersion=1\n"
        "[Box Type Default]\nLine count=2\nLine 1=%INDI.NAME%\nLine 2={if female} b. %INDI.BIRT.DATE%\n"
        "[Box Type Spouse]\nLine count=1\nLine 1={if no spouses & duplicates} m. %FAM.MARR.DATE%\n"
        "[Box Type Proxy]\nLine count=1\nLine 1=%%\n"));
    CTextTemplate t;
    ASSERT_TRUE(t.ReadIni(path));
    ASSERT_TRUE(t.initialFont);
    EXPECT_TRUE(t.initialFont->allowOverride);
    // Ancestor 2, descendant 2, spouse 1, remarriage 2, proxy 2 (fallback).
    ASSERT_EQ(t.GetLineCount(), 9);
    const int kindOf[] = {1, 1, 2, 2, 3, 4, 4, 5, 5};
    for (int i = 0; i < 9; ++i) {
        const CTextTemplateLine &l = *t.lines[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_FALSE(l.boxKinds[0].enabled);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(l.boxKinds[size_t(k)].enabled, k == kindOf[i]);
    }
    EXPECT_EQ(t.lines[1]->boxKinds[1].sex, 2);
    EXPECT_EQ(Text(*t.lines[1]), QStringLiteral(" b. %INDI.BIRT.DATE%"));
    EXPECT_EQ(t.lines[4]->boxKinds[3], (CTextBoxCondition{true, 0, 2, 1}));
    EXPECT_TRUE(Text(*t.lines[4]).endsWith(QStringLiteral("MARR.DATE%"))) << Text(*t.lines[4]).toStdString();

    // The builder wants exactly six templates.
    CTextTemplate b;
    EXPECT_FALSE(b.BuildFromBoxTemplates({nullptr, nullptr}));
}

// Every line type written and read back equal; the text written beginning
// with a double quote survives.
TEST_F(SchemeFilesTest, SaveAndReadBack)
{
    CTextTemplate t = CTextTemplate::DefaultScheme();
    t.initialFont->colour = Rgb(0, 0, 128);
    CTextTemplateLine quoted;
    QString error;
    quoted.CheckText(QStringLiteral("\"Born\" %INDI.BIRT.DATE%"), error, nullptr, true);
    quoted.boxKinds[3] = {true, 2, 1, 2};
    quoted.flagName = QStringLiteral("Alive");
    quoted.flagState = false;
    quoted.forceLine = true;
    quoted.noDataText = QStringLiteral("?");
    t.AddLine(quoted);
    t.AddGapLine(75);
    t.AddPictureLine();
    CTextTemplateLine ev;
    ev.type = kLineEvAtt;
    ev.factSpecials = false;
    ev.indentOther = 250;
    ev.boxKinds[2].enabled = true;
    t.AddLine(ev);
    CTextTemplateLine norec;
    norec.SetNoRecordText(QStringLiteral("No record"));
    norec.group = false;
    t.AddLine(norec);

    const QString path = File(23, QStringLiteral("round"));
    ASSERT_TRUE(t.Save(path));
    CTextTemplate back;
    ASSERT_TRUE(back.ReadIni(path));
    EXPECT_GT(back.fileTime, 0);
    ASSERT_EQ(back.GetLineCount(), t.GetLineCount());
    EXPECT_EQ(back.initialFont->colour, t.initialFont->colour);
    for (int i = 0; i < t.GetLineCount(); ++i) {
        SCOPED_TRACE(i);
        const CTextTemplateLine &a = *t.lines[size_t(i)], &b = *back.lines[size_t(i)];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(Text(a), Text(b));
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(a.boxKinds[size_t(k)], b.boxKinds[size_t(k)]);
        EXPECT_EQ(a.flagName, b.flagName);
        EXPECT_EQ(a.flagState, b.flagState);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.align, b.align);
        EXPECT_EQ(a.gapSize, b.gapSize);
        EXPECT_EQ(a.factSpecials, b.factSpecials);
        EXPECT_EQ(a.indentOther, b.indentOther);
        EXPECT_EQ(a.noDataText, b.noDataText);
        EXPECT_EQ(a.forceLine, b.forceLine);
        EXPECT_EQ(bool(a.font), bool(b.font));
        if (a.font && b.font)
            EXPECT_EQ(a.font->GetDescription(), b.font->GetDescription());
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(Folder(23)).entryList(QDir::Files), QStringList({QStringLiteral("round.qkt")}));

    // A line of no type cannot be written: the save fails and the old file stays.
    CTextTemplate bad = t;
    bad.AddLine(CTextTemplateLine());
    CUtMessageScript script;
    EXPECT_FALSE(bad.Save(path));
    EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("Unable to save text scheme changes")}));
    CTextTemplate again;
    ASSERT_TRUE(again.ReadIni(path));
    EXPECT_EQ(again.GetLineCount(), t.GetLineCount());
    EXPECT_EQ(QDir(Folder(23)).entryList(QDir::Files).size(), 1);
}

// Saving into a folder that cannot be written: the message, the old file as
// it was, the edited scheme still in the list and still marked for saving.
TEST_F(SchemeFilesTest, SaveIntoReadOnlyFolderLosesNothing)
{
    CTextTemplate original = CTextTemplate::DefaultScheme();
    ASSERT_TRUE(original.Save(File(23, QStringLiteral("Mine"))));
    const QByteArray before = [&] {
        QFile f(File(23, QStringLiteral("Mine")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    CTextSchemeList list;
    FindTextSchemeFiles(list);
    CTextSchemeEntry *mine = list.Find(QStringLiteral("Mine"), TextSchemeCustom);
    ASSERT_TRUE(mine);
    mine->AddGapLine(99);
    mine->modified = true;

    CUtMessageScript script;
    {
        ReadOnlyFolder readOnly(m_dir.path(), Folder(23));
        EXPECT_FALSE(list.SaveChanges());
    }
    EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("Unable to save text scheme changes")}));
    QFile f(File(23, QStringLiteral("Mine")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    ASSERT_EQ(list.Find(QStringLiteral("Mine"), TextSchemeCustom), mine);
    EXPECT_EQ(mine->GetLineCount(), original.GetLineCount() + 1);
    EXPECT_TRUE(mine->modified);
    // Once the folder can be written the next save keeps the changes.
    EXPECT_TRUE(list.SaveChanges());
    CTextTemplate back;
    ASSERT_TRUE(back.ReadIni(File(23, QStringLiteral("Mine"))));
    EXPECT_EQ(back.GetLineCount(), original.GetLineCount() + 1);
}

// Filling the list: installed schemes are copied into the working folder
// once; customs come first; Find by kind; deleted customs lose their files,
// deleted standards survive.
TEST_F(SchemeFilesTest, ListFillsFindsAndSaves)
{
    CTextTemplate t = CTextTemplate::DefaultScheme();
    ASSERT_TRUE(t.Save(File(6, GetDefaultTextSchemeName())));
    ASSERT_TRUE(t.Save(File(6, QStringLiteral("Name Only"))));
    ASSERT_TRUE(t.Save(File(23, GetDefaultTextSchemeName())));
    writeUtf16(File(23, QStringLiteral("Broken")), QStringLiteral("[x]\n"));

    CTextSchemeList list;
    EXPECT_TRUE(FindTextSchemeFiles(list));
    EXPECT_TRUE(QFileInfo::exists(File(22, QStringLiteral("Name Only"))));
    ASSERT_EQ(list.Count(), 3);
    QStringList shown;
    for (const auto &e : list.Entries())
        shown << GetTextSchemeDisplayName(*e);
    EXPECT_EQ(shown, QStringList({QStringLiteral("Birth, Marr, Death (custom)"), QStringLiteral("Name Only"),
                                  QStringLiteral("Birth, Marr, Death")}));
    CTextSchemeEntry *custom = list.Find(QStringLiteral("birth, marr, death"), TextSchemeAny);
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->standard);
    CTextSchemeEntry *standard = list.FindDefault();
    ASSERT_TRUE(standard);
    EXPECT_TRUE(standard->standard);

    custom->deleted = true;
    standard->deleted = true;
    EXPECT_TRUE(list.SaveChanges());
    EXPECT_FALSE(QFileInfo::exists(File(23, GetDefaultTextSchemeName())));
    EXPECT_TRUE(QFileInfo::exists(File(22, GetDefaultTextSchemeName())));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(standard->deleted);

    // A deep copy of the list keeps the order and owns its own entries.
    CTextSchemeList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Entries()[0]->name, list.Entries()[0]->name);
    EXPECT_NE(copy.Entries()[0].get(), list.Entries()[0].get());

    // Restore Defaults reads the installed copy back.
    standard->lines.clear();
    EXPECT_TRUE(standard->ReloadStandard());
    EXPECT_EQ(standard->GetLineCount(), t.GetLineCount());
    EXPECT_TRUE(standard->modified);
    EXPECT_FALSE(custom == nullptr);
}

TEST(SchemeNames, DisplayNamesParse)
{
    const struct { const char *display; const char *name; int kind; } cases[] = {
        {"Birth, Marr, Death (custom)", "Birth, Marr, Death", TextSchemeCustom},
        {"Birth, Marr, Death", "Birth, Marr, Death", TextSchemeStandard},
        {"X (Custom)", "X (Custom)", TextSchemeStandard},
        {" (custom)", "", TextSchemeCustom},
    };
    for (const auto &c : cases) {
        QString name;
        int kind = 0;
        ParseTextSchemeName(QString::fromUtf8(c.display), name, kind);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.display;
        EXPECT_EQ(kind, c.kind) << c.display;
        EXPECT_EQ(FormatTextSchemeName(name, kind), QString::fromUtf8(c.display));
    }
}

// The line operations of the editor and the editor's column texts.
TEST_F(SchemeFilesTest, LinesMoveCloneRemoveDescribe)
{
    CTextTemplate t = CTextTemplate::DefaultScheme();
    const int n = t.GetLineCount();
    CTextTemplateLine *last = t.lines.back().get();
    CTextTemplateLine *first = t.lines.front().get();
    t.MoveLine(last, nullptr);
    EXPECT_EQ(t.lines.front().get(), last);
    t.MoveLine(last, first);
    EXPECT_EQ(t.lines[1].get(), last);
    CTextTemplateLine stranger;
    t.MoveLine(&stranger, nullptr);
    EXPECT_EQ(t.InsertCopyAfter(&stranger), nullptr);
    CTextTemplateLine *copy = t.InsertCopyAfter(last);
    ASSERT_TRUE(copy);
    EXPECT_EQ(t.lines[2].get(), copy);
    EXPECT_EQ(t.GetLineCount(), n + 1);
    t.RemoveLine(copy);
    EXPECT_EQ(t.GetLineCount(), n);

    EXPECT_EQ(first->Describe(0, false), QStringLiteral("<font = Tahoma, 8 pt, bold; text colour is Black (allow override)>"));
    EXPECT_EQ(last->Describe(0, true), QStringLiteral("d. %INDI.DEAT.DATE%"));
    EXPECT_EQ(last->Describe(1, false), QStringLiteral("All"));
    EXPECT_EQ(last->Describe(2, false), QStringLiteral("-"));
    CTextTemplateLine l;
    l.type = kLineText;
    l.label = QStringLiteral("Name");
    l.boxKinds[1] = {true, 1, 0, 0};
    l.boxKinds[4].enabled = true;
    EXPECT_EQ(l.Describe(0, false), QStringLiteral("Name"));
    EXPECT_EQ(l.Describe(0, true), QStringLiteral("<no template>"));
    EXPECT_EQ(l.Describe(1, false), QStringLiteral("Anc., Remarriage"));
    EXPECT_EQ(l.Describe(2, false), QStringLiteral("Yes"));
    l.boxKinds[1].sex = 0;
    l.flagName = QStringLiteral("Alive");
    EXPECT_EQ(l.Describe(2, false), QStringLiteral("Flag only"));
    l.alternative = true;
    EXPECT_EQ(l.Describe(2, false), QStringLiteral("(alt.)"));
    CTextTemplateLine norec;
    norec.SetNoRecordText(QStringLiteral("Unknown"));
    EXPECT_EQ(norec.Describe(0, false), QStringLiteral("<'no record' text>"));
    EXPECT_EQ(norec.Describe(0, true), QStringLiteral("Unknown"));
}

TEST(SchemeColours, TextForms)
{
    const struct { const char *text; quint32 colour; bool over; } cases[] = {
        {"{255,y}", 255, true}, {"255", 0, false}, {"  { 65280 , N}", 65280, false}, {"{16711680}", 16711680, false},
        {"{1,  Y}", 1, true},
    };
    for (const auto &c : cases) {
        CTextColour col;
        col.FromText(QString::fromLatin1(c.text));
        EXPECT_EQ(quint32(col.colour), c.colour) << c.text;
        EXPECT_EQ(col.allowOverride, c.over) << c.text;
    }
    CTextColour c{true, 4294967295u};
    EXPECT_EQ(c.ToText(), QStringLiteral("{4294967295,Y}"));
}

} // namespace
