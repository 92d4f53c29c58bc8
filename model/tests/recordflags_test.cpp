// Tests of record flags: the flag node, the always-included flags file
// "flags.qka" and the custom flag name check.

#include "values_fixture.h"

#include "core/profile.h"
#include "model/schema/customtypes.h"

#include <QDir>

using namespace ValuesTest;

namespace {

QString g_flagsPath;

// The flags file of the test under way.
class TestFlagsFile final : public CCustomTypeSink
{
public:
    bool UsSpelling() override { return false; }
    QString FlagsFilePath() override { return g_flagsPath; }
};

class RecordFlagsTest : public ValuesTestBase
{
protected:
    void SetUp() override
    {
        ValuesTestBase::SetUp();
        static int counter = 0;
        g_flagsPath = LindorelTest::homeDir() + QStringLiteral("/flags%1.qka").arg(++counter);
        QFile::remove(g_flagsPath);
        SetCustomTypeSink(&m_flagsFile);
    }
    void TearDown() override
    {
        SetCustomTypeSink(nullptr);
        ValuesTestBase::TearDown();
    }
    const CTypeNode *FlagType(int typeId) const
    {
        return IndiType(kFlags)->FindChildById(typeId);
    }
    // Adds n custom flag types "__F1".."__Fn" to the file.
    QList<const CTypeNode *> MakeTypes(int n)
    {
        QList<const CTypeNode *> types;
        for (int i = 1; i <= n; ++i) {
            const CTypeNode *t = IndiType(kFlags)->AddCustomFlagType(QStringLiteral("__F%1").arg(i),
                                                                       QStringLiteral("Flag %1").arg(i), false, false);
            EXPECT_NE(t, nullptr);
            types.append(t);
        }
        return types;
    }
    QStringList FileTags()
    {
        QList<CQkFlagEntry> list;
        LoadFlagList(list, m_schema.get());
        QStringList tags;
        for (const CQkFlagEntry &e : list)
            tags.append(e.tag);
        return tags;
    }

    TestFlagsFile m_flagsFile;
};

} // namespace

// Catches a flag node that writes a value of its own, loses its sub-fields or
// counts as empty.
TEST_F(RecordFlagsTest, FlagNode_WriteAndDisplay)
{
    auto *flags = person->AddChildOfType(kFlags);
    ASSERT_NE(flags, nullptr);
    auto *star = dynamic_cast<CFlagNode *>(flags->AddChildOfType(kStar));
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->IsEmpty());
    EXPECT_TRUE(star->SetFromGedcomValue(QStringLiteral("anything")));
    EXPECT_EQ(Written(star, 2), QByteArray("2 __STAR Star Person\r\n"));
    QString out;
    star->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Star Person: Y"));
    EXPECT_TRUE(star->ValueEquals(star));
    EXPECT_FALSE(star->MatchEnumValue(0));
    EXPECT_FALSE(star->CopyValueFrom(star));

    ui.nextKind = CValueEditor::KindFlag;
    CDataCtl *control = star->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ui.editors.back()->redraws, 1);
    EXPECT_TRUE(ui.editors.back()->shown);
    EXPECT_TRUE(star->LoadEditor(control, true, true));
}

// Catches entries read without their numbers or a list built from a missing
// file or path.
TEST_F(RecordFlagsTest, LoadFlagList_ReadsEntries)
{
    QList<CQkFlagEntry> list{CQkFlagEntry(QStringLiteral("stale"), QStringLiteral("__X"), 9)};
    LoadFlagList(list, m_schema.get());
    EXPECT_TRUE(list.isEmpty());   // no file yet

    AddFlagToFile(FlagType(kStar));
    AddFlagToFile(FlagType(kHiddenFlag));
    LoadFlagList(list, m_schema.get());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Star Person"));
    EXPECT_EQ(list[0].tag, QStringLiteral("__STAR"));
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[1].tag, QStringLiteral("__OLDMARK"));
    EXPECT_EQ(list[1].number, 2);

    SetCustomTypeSink(nullptr);   // the default has no flags file
    QString path;
    EXPECT_FALSE(GetFlagsFilePath(path));
    LoadFlagList(list, m_schema.get());
    EXPECT_TRUE(list.isEmpty());
    AddFlagToFile(FlagType(kStar));   // no folder: nothing happens
}

// Catches a removal that leaves a gap, keeps the last section or removes one
// of the first two entries.
TEST_F(RecordFlagsTest, SyncFlagType_AddAndRemove)
{
    const QList<const CTypeNode *> t = MakeTypes(4);
    for (const CTypeNode *type : t)
        SyncFlagType(type, true, m_schema.get());
    SyncFlagType(t[1], true, m_schema.get());   // already there: no duplicate
    EXPECT_EQ(FileTags(), (QStringList{"__F1", "__F2", "__F3", "__F4"}));

    SyncFlagType(t[0], false, m_schema.get());
    SyncFlagType(t[1], false, m_schema.get());
    EXPECT_EQ(FileTags().size(), 4);   // the first two stay

    SyncFlagType(t[2], false, m_schema.get());
    EXPECT_EQ(FileTags(), (QStringList{"__F1", "__F2", "__F4"}));
    EXPECT_TRUE(UtGetProfileString(nullptr, g_flagsPath, QStringLiteral("Flag4"), QStringLiteral("Tag"),
                                   QString())
                    .isEmpty());
    EXPECT_EQ(UtGetProfileString(nullptr, g_flagsPath, QStringLiteral("Flag3"), QStringLiteral("Name"),
                                 QString()),
              QStringLiteral("Flag 4"));
}

// Catches built-in or non-flag types entering the file.
TEST_F(RecordFlagsTest, SyncFlagType_IgnoresBuiltInAndOtherTypes)
{
    SyncFlagType(FlagType(kLiving), true, m_schema.get());
    SyncFlagType(FlagType(kPrivate), true, m_schema.get());
    SyncFlagType(IndiType(kTitle), true, m_schema.get());
    SyncFlagType(nullptr, true, m_schema.get());
    EXPECT_TRUE(FileTags().isEmpty());
}

// Catches a stale list (the file changed meanwhile) corrupting the file.
TEST_F(RecordFlagsTest, RemoveFlagFromFile_StaleListRefused)
{
    const QList<const CTypeNode *> t = MakeTypes(3);
    for (const CTypeNode *type : t)
        AddFlagToFile(type);
    QList<CQkFlagEntry> list;
    LoadFlagList(list, m_schema.get());
    list.removeLast();
    RemoveFlagFromFile(list, 0);
    EXPECT_EQ(FileTags().size(), 3);
    LoadFlagList(list, m_schema.get());
    RemoveFlagFromFile(list, 3);   // out of range
    RemoveFlagFromFile(list, -1);
    EXPECT_EQ(FileTags().size(), 3);
    RemoveFlagFromFile(list, 0);
    EXPECT_EQ(FileTags(), (QStringList{"__F2", "__F3"}));
}

// Catches a damaged count that would allocate a huge list.
TEST_F(RecordFlagsTest, LoadFlagList_AbsurdCountIgnored)
{
    UtWriteProfileInt(nullptr, g_flagsPath, QStringLiteral(".index"), QStringLiteral("Count"), 2000000000);
    EXPECT_TRUE(FileTags().isEmpty());
    UtWriteProfileInt(nullptr, g_flagsPath, QStringLiteral(".index"), QStringLiteral("Count"), -3);
    EXPECT_TRUE(FileTags().isEmpty());
    AddFlagToFile(FlagType(kStar));   // a negative count restarts at 1
    EXPECT_EQ(FileTags(), QStringList{"__STAR"});
}

// Catches the custom flag name rules: emptiness, length, colon, validity,
// names in use, similar tags and hidden flags offered for reuse.
TEST_F(RecordFlagsTest, CheckCustomFlagName_Table)
{
    const struct {
        QString name;
        bool ok;
        const char *messageStart;
        const char *tag;
    } cases[] = {
        {QString(), false, "You must supply a flag name", ""},
        {QString(237, u'a'), true, "", "__AAAAAAAAAAAAA"},
        {QString(238, u'a'), false, "Flag name is too long.  Maximum number of characters allowed is 237.", ""},
        {QStringLiteral("Checked:  "), false, "Name must not end with a colon.", ""},
        {QStringLiteral("!?!"), false, "Name is not a valid flag name.", ""},
        {QStringLiteral("  living "), false, "The name you have entered is already in use.", ""},
        {QStringLiteral("Star"), false, "Name is too similar to an existing flag name.", ""},
        {QStringLiteral("Research Done"), true, "", "__RESEARCH_DONE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        QString name = c.name;
        const CFlagNameCheck r = CheckCustomFlagName(name, false, m_schema.get());
        EXPECT_EQ(r.ok, c.ok);
        if (*c.messageStart)
            EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.messageStart))) << r.message.toStdString();
        else
            EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
        if (c.ok)
            EXPECT_EQ(r.tag, QString::fromUtf8(c.tag));
    }
    QString silent;
    EXPECT_TRUE(CheckCustomFlagName(silent, true, m_schema.get()).message.isEmpty());

    QString hidden = QStringLiteral("Old-Mark");
    const CFlagNameCheck reuse = CheckCustomFlagName(hidden, false, m_schema.get());
    EXPECT_TRUE(reuse.ok);
    EXPECT_EQ(reuse.reuseType, FlagType(kHiddenFlag));

    QString fresh = QStringLiteral("Old Mark");
    EXPECT_EQ(CheckCustomFlagName(fresh, false, m_schema.get()).reuseType, nullptr);
}
