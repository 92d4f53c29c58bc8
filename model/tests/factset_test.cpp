// Fact set files and the list of fact sets: reading, writing byte for byte,
// damaged files, order, project sets, creation and deletion, the upgrade.

#include "model/facts/factset.h"

#include "model/facts/facttype.h"
#include "model/tests/facts_testenv.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace FactsTest;

namespace {

class FactSetFile : public FactsEnv
{
protected:
    // A copy of a file in the test's folder (loading may convert it).
    QString Copy(const QString &from, const QString &name)
    {
        const QString to = Path(name);
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(from, to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        UtFlushProfile(nullptr, to);
        return to;
    }
};

using FactSetList = FactSetFile;

QStringList Names(bool project)
{
    QStringList out;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        if (s->IsProject() == project)
            out << s->Name();
    }
    return out;
}

int LinesDiffering(const QString &a, const QString &b)
{
    const QStringList la = a.split(QStringLiteral("\r\n")), lb = b.split(QStringLiteral("\r\n"));
    if (la.size() != lb.size())
        return -1;
    int n = 0;
    for (int i = 0; i < la.size(); ++i)
        n += la[i] != lb[i];
    return n;
}

} // namespace

// Catches a reader/writer pair that changes a file it only read, and edits
// that touch more than the edited line.
TEST_F(FactSetFile, StandardSet_ReadEditSave_RoundTripsByteForByte)
{
    const QString file = Copy(BuiltStandardPath(), QStringLiteral("Standard.qkf"));
    const QByteArray original = ReadBytes(file);
    ASSERT_TRUE(original.startsWith("\xFF\xFE"));
    ASSERT_FALSE(ReadUtf16(file).isNull());
    EXPECT_TRUE(ReadUtf16(file).contains(QStringLiteral("\r\n[FCT-BIRT-IE]\r\nName=Birth\r\n")));

    CFactSet set(QStringLiteral("Standard"), false, false);
    ASSERT_TRUE(set.Load(QString(), file, QString()));
    EXPECT_TRUE(set.LoadProblems().isEmpty()) << set.LoadProblems().join('\n').toStdString();
    ASSERT_GE(set.CountFactTypes(), 40);
    ASSERT_TRUE(set.WriteIndex());
    for (const auto &ft : set.FactTypes())
        ASSERT_TRUE(ft->Save());
    EXPECT_EQ(ReadBytes(file), original);

    CFactType *marr = set.FindByTag(QStringLiteral("marr"), true, false);
    ASSERT_NE(marr, nullptr);
    const QString label = marr->Label();
    ASSERT_TRUE(marr->SetProperties(QStringLiteral("Wedding"), marr->Abbreviation(), marr->Template(),
                                    marr->AutoNote(), marr->IsHidden(), marr->SummaryTemplate(),
                                    marr->RecordsTemplate()));
    const QString edited = ReadUtf16(file);
    EXPECT_EQ(LinesDiffering(edited, QString::fromUtf16(reinterpret_cast<const char16_t *>(original.constData() + 2),
                                                        (original.size() - 2) / 2)),
              1);
    EXPECT_TRUE(edited.contains(QStringLiteral("\r\nLabel=Wedding\r\n")));

    CFactSet again(QStringLiteral("Standard"), false, false);
    ASSERT_TRUE(again.Load(QString(), file, QString()));
    EXPECT_EQ(again.FindByTag(QStringLiteral("MARR"), true, false)->Label(), QStringLiteral("Wedding"));

    ASSERT_TRUE(marr->SetProperties(label, marr->Abbreviation(), marr->Template(), marr->AutoNote(),
                                    marr->IsHidden(), marr->SummaryTemplate(), marr->RecordsTemplate()));
    EXPECT_EQ(ReadBytes(file), original);
}

// Catches a set written in another form than the file format's (order of keys
// and sections, value forms, encoding, line ends).
TEST_F(FactSetFile, NewSet_WrittenInTheFileFormat)
{
    ASSERT_NE(CreateFactSet(QStringLiteral("Golden"), false), nullptr);
    CFactType *ft = CreateCustomFactType(QStringLiteral("Golden"), false, QStringLiteral("Ship Voyage"), false, false);
    ASSERT_NE(ft, nullptr);
    ft->AddRole(QStringLiteral("Captain"), QStringLiteral("Captained"), QStringLiteral("{individual} was captain"));
    ft->SetAutoNote(QStringLiteral("Ship:\nPort: 'Leith'"));
    ft->SetTimeFrame(kTimeFrameNone);
    ft->SetFieldRequired(kFactFieldAge, false);
    ASSERT_TRUE(ft->Save());
    CFactType *attr = CreateCustomFactType(QStringLiteral("Golden"), false, QStringLiteral("Eye Colour"), false, true);
    ASSERT_NE(attr, nullptr);
    ASSERT_TRUE(attr->SetProperties(QStringLiteral("Eyes"), QString(), QStringLiteral("'{value}' eyes"), QString(),
                                    false, QString(), QString()));

    const QString path = CustomPath(QStringLiteral("Golden"));
    const QString actual = ReadUtf16(path);
    ASSERT_FALSE(actual.isNull()) << "not UTF-16LE with a byte-order mark";
    QFile golden(Fixture(QStringLiteral("facts_golden.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(golden.readAll());
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

// Catches versions compared wrongly (only newer formats are refused) and a
// missing file taken for an empty set.
TEST_F(FactSetFile, Version_NewerRefused_OlderAndMissingLoad)
{
    struct Case {
        const char *index;
        bool loads;
    } cases[] = {{"Ver1=6\nVer2=1\n", false}, {"Ver1=7\nVer2=0\n", false}, {"Ver1=5\nVer2=9\n", true},
                 {"Ver1=6\nVer2=0\n", true},  {"", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const QString file = Path(QStringLiteral("v.qkf"));
        ASSERT_TRUE(WriteUtf16(file, QStringLiteral("[.index]\n%1Count=1\nItem1=BIRT-IE\n[FCT-BIRT-IE]\nName=Birth\n")
                                         .arg(QLatin1String(c.index))));
        CFactSet set(QStringLiteral("V"), true, false);
        EXPECT_EQ(set.Load(QString(), file, QString()), c.loads);
        EXPECT_EQ(set.CountFactTypes(), c.loads ? 1 : 0);
        if (!c.loads)
            EXPECT_TRUE(set.LoadProblems().join(' ').contains(QStringLiteral("newer")));
    }
    CFactSet missing(QStringLiteral("M"), true, false);
    EXPECT_FALSE(missing.Load(QString(), Path(QStringLiteral("none.qkf")), QString()));
}

// Catches a damaged file refused as a whole, bad items kept, or skipped items
// not reported; and an 8-bit file not converted to UTF-16.
TEST_F(FactSetFile, DamagedFile_LoadsWhatItCan_AndSaysWhatItSkipped)
{
    const QString file = Copy(Fixture(QStringLiteral("facts_damaged.qkf")), QStringLiteral("Damaged.qkf"));
    CFactSet set(QStringLiteral("Damaged"), true, false);
    ASSERT_TRUE(set.Load(QString(), file, QString()));
    ASSERT_EQ(set.CountFactTypes(), 2);
    EXPECT_EQ(set.First()->Identifier(), QStringLiteral("BIRT-IE"));
    EXPECT_EQ(set.First()->Label(), QStringLiteral("Born"));
    const CFactType *foo = set.First()->Next();
    EXPECT_EQ(foo->Identifier(), QStringLiteral("EVEN-FOO-IE"));
    EXPECT_FALSE(foo->IsStandard());
    EXPECT_EQ(foo->Label(), QString::fromUtf8("Foo \xc3\xa9v\xc3\xa9nement"));

    const QStringList problems = set.LoadProblems();
    ASSERT_EQ(problems.size(), 5) << problems.join('\n').toStdString();
    const char *expectedStarts[] = {"Item2 (BIRT-XE)", "Item4 (EVEN-BAR-IE)", "Item5 ()", "Item6 (DEAT-IE)",
                                    "Item7 (BIRT-IE)"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(problems[i].startsWith(QLatin1String(expectedStarts[i]))) << problems[i].toStdString();
    EXPECT_TRUE(problems[1].contains(QStringLiteral("does not match")));
    EXPECT_TRUE(problems[4].contains(QStringLiteral("twice")));

    EXPECT_FALSE(ReadUtf16(file).isNull());   // converted when read
    EXPECT_TRUE(ReadUtf16(file).contains(QString::fromUtf8("Label=Foo \xc3\xa9v\xc3\xa9nement")));
}

// Catches group order ignored, or a set missing from the group index put last.
TEST_F(FactSetList, CustomSets_LoadInGroupOrder_AndTheIndexIsRenumbered)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        ASSERT_TRUE(WriteUtf16(CustomPath(QLatin1String(name)),
                               QStringLiteral("[.index]\nVer1=6\nVer2=0\nCount=1\nItem1=EVEN-X%1-IE\n"
                                              "[FCT-EVEN-X%1-IE]\nName=X%1\n")
                                   .arg(QString::fromLatin1(name).toUpper())));
    }
    const QString groups = Current().standard + QStringLiteral("/GroupIndex.qkdata");
    ASSERT_TRUE(WriteUtf16(groups, QStringLiteral("[groups]\nStandard=3\nAlpha=2\nBeta=1\n")));
    CFactSet::ReloadAll();
    EXPECT_EQ(Names(false), QStringList({"Gamma", "Beta", "Alpha", "Standard"}));
    EXPECT_EQ(CFactSet::Head()->Position(), 1);
    EXPECT_EQ(UtGetProfileInt(nullptr, groups, QStringLiteral("groups"), QStringLiteral("Gamma"), 0), 1);
    EXPECT_EQ(UtGetProfileInt(nullptr, groups, QStringLiteral("groups"), QStringLiteral("Standard"), 0), 4);
    EXPECT_EQ(CountSets(), 4);

    // The order a dialog asks for is kept, and the index follows it.
    std::vector<CFactSet *> order;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next())
        order.insert(order.begin(), s);
    EXPECT_TRUE(ApplySetOrder(order));
    EXPECT_EQ(Names(false), QStringList({"Standard", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(UtGetProfileInt(nullptr, groups, QStringLiteral("groups"), QStringLiteral("Standard"), 0), 1);
    EXPECT_FALSE(ApplySetOrder({CFactSet::Head()}));
}

// Catches the user's Standard set not made from the master, and the master's
// definitions not used for what the user's file lacks.
TEST_F(FactSetList, ReloadAll_CopiesTheMasterForANewUser)
{
    ASSERT_FALSE(QFileInfo::exists(UserPath()));
    CFactSet::ReloadAll();
    EXPECT_EQ(ReadBytes(UserPath()), ReadBytes(MasterPath()));
    CFactSet *standard = CFactSet::GetFirstStandard();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->Name(), QStringLiteral("Standard"));
    EXPECT_FALSE(standard->IsCustom());
    EXPECT_TRUE(CFactSet::LastReloadProblems().isEmpty());
    EXPECT_NE(FindStandardByName(QStringLiteral("marriage"), true, false), nullptr);
    EXPECT_EQ(FindStandardByName(QStringLiteral("marriage"), false, false), nullptr);
    EXPECT_EQ(FindNameClash(QStringLiteral("Census"), true, true), CFactType::Find(QStringLiteral("CENS"), false, false));
}

// Catches the shipped "Extended Set" not reaching a new user, an older master
// of the Standard set taken for a shipped set, a set the user deleted coming
// back at the next start, and one missing after an upgrade not installed.
TEST_F(FactSetList, ShippedSets_InstalledForANewUserAndAfterAnUpgrade)
{
    const QString shipped = Current().program + QStringLiteral("/Extended Set.qkf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Fact Types/Extended Set.qkf"), shipped));
    ASSERT_TRUE(QFile::copy(MasterPath(), Current().program + QStringLiteral("/Standard.v5.qkf")));
    EXPECT_EQ(ShippedFactSetNames(), QStringList{QStringLiteral("Extended Set")});

    CFactSet::ReloadAll();
    EXPECT_TRUE(CFactSet::LastReloadProblems().isEmpty()) << CFactSet::LastReloadProblems().join('\n').toStdString();
    EXPECT_EQ(Names(false), (QStringList{QStringLiteral("Standard"), QStringLiteral("Extended Set")}));
    EXPECT_EQ(ReadBytes(CustomPath(QStringLiteral("Extended Set"))), ReadBytes(shipped));
    CFactSet *extended = FindSet(QStringLiteral("extended set"), false);
    ASSERT_NE(extended, nullptr);
    EXPECT_TRUE(extended->IsCustom());
    EXPECT_GE(extended->CountFactTypes(), 15);
    // Custom events and attributes of individuals and families, none of them
    // standing in for a Standard one.
    struct Case { const char *tag; bool family, attribute; const char *name; };
    for (const Case &c : {Case{"EVEN-MILITARY_SERVICE", false, false, "Military Service"},
                          Case{"_ATTR-MEDICAL_CONDITION", false, true, "Medical Condition"},
                          Case{"EVEN-SEPARATION", true, false, "Separation"}}) {
        SCOPED_TRACE(c.tag);
        CFactType *ft = CFactType::Find(QLatin1String(c.tag), c.family, c.attribute);
        ASSERT_NE(ft, nullptr);
        EXPECT_EQ(ft->Set(), extended);
        EXPECT_EQ(ft->Name(), QLatin1String(c.name));
        EXPECT_FALSE(ft->IsStandard());
    }
    for (const auto &ft : extended->FactTypes())
        EXPECT_EQ(FindStandardByName(ft->Name(), ft->IsFamily(), ft->IsAttribute()), nullptr) << ft->Name().toStdString();

    // Deleted by the user: not back at the next start.
    DeleteFactSet(extended);
    CFactSet::FreeAll();
    CFactSet::ReloadAll();
    EXPECT_EQ(Names(false), QStringList{QStringLiteral("Standard")});
    // After an installation or upgrade the missing set is installed again, once.
    EXPECT_EQ(InstallShippedFactSets(), QStringList{QStringLiteral("Extended Set")});
    EXPECT_TRUE(InstallShippedFactSets().isEmpty());
    CFactSet::FreeAll();
    CFactSet::ReloadAll();
    EXPECT_EQ(Names(false), (QStringList{QStringLiteral("Standard"), QStringLiteral("Extended Set")}));
}

// Catches project sets not met first, and their fact types kept after the
// project closed.
TEST_F(FactSetList, ProjectSets_OverrideTheStandardOnes)
{
    CFactSet::ReloadAll();
    const QString projectFolder = OpenProject();
    ASSERT_NE(CreateCustomFactType(QStringLiteral("Family Book"), true, QStringLiteral("Birth"), false, false), nullptr);
    CFactSet::FreeAll();
    CFactSet::ReloadAll();
    EXPECT_EQ(CFactType::Find(QStringLiteral("BIRT"), false, false)->Set()->Name(), QStringLiteral("Standard"));

    OnProjectChanged(true);
    ASSERT_NE(CFactSet::Head(), nullptr);
    EXPECT_TRUE(CFactSet::Head()->IsProject());
    EXPECT_EQ(CFactSet::Head()->GetDisplayName(), QStringLiteral("Family Book (project)"));
    CFactType *found = CFactType::Find(QStringLiteral("birt"), false, false);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->Set()->IsProject());
    EXPECT_TRUE(found->IsStandard());   // the standard tag, defined again by the project
    EXPECT_TRUE(QFileInfo::exists(projectFolder + QStringLiteral("/GroupIndex.qkdata")));

    CloseProject();
    OnProjectChanged(false);
    EXPECT_TRUE(Names(true).isEmpty());
    EXPECT_EQ(CFactType::Find(QStringLiteral("BIRT"), false, false)->Set()->Name(), QStringLiteral("Standard"));
}

// Catches a hidden definition preferred to a visible one.
TEST_F(FactSetList, Find_PrefersVisible_ElseFirstHidden)
{
    CFactSet::ReloadAll();
    CFactType *standardBirth = CFactType::Find(QStringLiteral("BIRT"), false, false);
    ASSERT_NE(standardBirth, nullptr);
    CFactType *custom = CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("Birth"), false, false);
    ASSERT_NE(custom, nullptr);
    // The new set sits after the Standard set only when its order says so;
    // make the Standard set come first for this case.
    ApplySetOrder({CFactSet::GetFirstStandard(), custom->Set()});
    standardBirth->SetHidden(true);
    EXPECT_EQ(CFactType::Find(QStringLiteral("BIRT"), false, false), custom);
    custom->SetHidden(true);
    EXPECT_EQ(CFactType::Find(QStringLiteral("BIRT"), false, false), standardBirth);
    EXPECT_EQ(CFactType::Find(QStringLiteral("NOPE"), false, false), nullptr);
}

// Catches creation in the Standard set or under an unsafe name, a standard
// name given a custom tag, and duplicates.
TEST_F(FactSetList, CreateCustomFactType_RulesOfNamesAndTags)
{
    CFactSet::ReloadAll();
    CFactType *birth = CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("birth"), false, false);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->Tag(), QStringLiteral("BIRT"));
    EXPECT_TRUE(birth->IsStandard());
    EXPECT_EQ(birth->Label(), QStringLiteral("Birth"));    // the master's definition
    EXPECT_EQ(CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("Birth"), false, false), nullptr);
    EXPECT_EQ(CreateCustomFactType(QStringLiteral("standard"), false, QStringLiteral("Voyage"), false, false), nullptr);
    EXPECT_EQ(CreateCustomFactType(QStringLiteral("../escape"), false, QStringLiteral("Voyage"), false, false), nullptr);
    EXPECT_EQ(CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("!!!"), false, false), nullptr);
    EXPECT_FALSE(QFileInfo::exists(Current().custom + QStringLiteral("/../escape.qkf")));

    CFactType *voyage = CreateCustomFactType(QStringLiteral("Mine"), false, QStringLiteral("Sea Voyage"), false, false);
    ASSERT_NE(voyage, nullptr);
    EXPECT_EQ(voyage->Tag(), QStringLiteral("EVEN-SEA_VOYAGE"));
    EXPECT_EQ(voyage->Template(), GetBuiltInDefaultTemplate(false, false));
    CFactType *copy = CopyFactTypeToSet(*voyage, QStringLiteral("Other"), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Template(), voyage->Template());

    // Everything reached the files: a fresh load finds the same.
    CFactSet::FreeAll();
    CFactSet::ReloadAll();
    CFactSet *mine = FindSet(QStringLiteral("mine"), false);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->CountFactTypes(), 2);
    EXPECT_NE(mine->FindByTag(QStringLiteral("EVEN-SEA_VOYAGE"), false, false), nullptr);
    EXPECT_NE(FindSet(QStringLiteral("Other"), false), nullptr);
    EXPECT_TRUE(CFactSet::LastReloadProblems().isEmpty()) << CFactSet::LastReloadProblems().join('\n').toStdString();
}

// Catches deletion leaving the set's file or group entry behind, and deletion
// from the Standard set.
TEST_F(FactSetList, DeleteFactType_LastOneDeletesTheSet)
{
    CFactSet::ReloadAll();
    CFactType *a = CreateCustomFactType(QStringLiteral("Short"), false, QStringLiteral("A1"), false, false);
    CFactType *b = CreateCustomFactType(QStringLiteral("Short"), false, QStringLiteral("B1"), false, true);
    ASSERT_TRUE(a && b);
    const QString file = CustomPath(QStringLiteral("Short"));
    const QString groups = GetGroupIndexPath(false);
    ASSERT_TRUE(UtGetProfileKeyNames(groups, QStringLiteral("groups")).contains(QStringLiteral("Short")));

    bool setDeleted = true;
    DeleteFactType(a, &setDeleted);
    EXPECT_FALSE(setDeleted);
    EXPECT_EQ(UtGetProfileInt(nullptr, file, QStringLiteral(".index"), QStringLiteral("Count"), -1), 1);
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral(".index"), QStringLiteral("Item1"), QString()),
              QStringLiteral("_ATTR-B1-IA"));
    EXPECT_TRUE(UtGetProfileKeyNames(file, QStringLiteral("FCT-EVEN-A1-IE")).isEmpty());

    DeleteFactType(b, &setDeleted);
    EXPECT_TRUE(setDeleted);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(FindSet(QStringLiteral("Short"), false), nullptr);
    EXPECT_FALSE(UtGetProfileKeyNames(groups, QStringLiteral("groups")).contains(QStringLiteral("Short")));

    CFactType *birth = CFactType::Find(QStringLiteral("BIRT"), false, false);
    DeleteFactType(birth, &setDeleted);
    EXPECT_EQ(CFactType::Find(QStringLiteral("BIRT"), false, false), birth);
}

namespace {

class FactSetUpgrade : public FactSetFile
{
protected:
    // Writes the user's set and the older master of version 5 from the master
    // text: both lack the last two items; the old master has another birth
    // template, the user kept it and changed the death template.
    void MakeVersion5(const QString &userDeath = QStringLiteral("MY DEATH"))
    {
        const QString master = ReadUtf16(MasterPath());
        ASSERT_FALSE(master.isNull());
        m_count = UtGetProfileInt(nullptr, MasterPath(), QStringLiteral(".index"), QStringLiteral("Count"), 0);
        QString old = master;
        old.replace(QStringLiteral("Ver1=6"), QStringLiteral("Ver1=5"));
        old.replace(QStringLiteral("Count=%1").arg(m_count), QStringLiteral("Count=%1").arg(m_count - 2));
        old.replace(QStringLiteral("Template={individual} was born {date} {place}"), QStringLiteral("Template=OLD BIRTH"));
        ASSERT_TRUE(WriteUtf16(Current().program + QStringLiteral("/Standard.v5.qkf"), old));
        QString user = old;
        user.replace(QStringLiteral("Template={individual} died {date} {place} {age}"),
                     QStringLiteral("Template=") + userDeath);
        ASSERT_TRUE(WriteUtf16(UserPath(), user));
    }
    int m_count = 0;
};

} // namespace

// Catches a user set without version not replaced by the master.
TEST_F(FactSetUpgrade, UserWithoutVersion_IsReplaced)
{
    ASSERT_TRUE(WriteUtf16(UserPath(), QStringLiteral("[.index]\nCount=1\nItem1=BIRT-IE\n[FCT-BIRT-IE]\nName=Mine\n")));
    CFactSet::ReloadAll();
    UpgradeStandardSet();
    EXPECT_EQ(ReadBytes(UserPath()), ReadBytes(MasterPath()));
    EXPECT_EQ(CFactType::Find(QStringLiteral("BIRT"), false, false)->Name(), QStringLiteral("Birth"));
    EXPECT_FALSE(QFileInfo::exists(Current().standard + QStringLiteral("/Standard.v0.bak_qkf")));
}

// Catches the merge losing the user's wording, missing the master's new items
// or its changed templates, or not leaving a backup; a second upgrade must keep
// the first backup under a numbered name.
TEST_F(FactSetUpgrade, OlderUserSet_IsMergedBackedUpAndExtended)
{
    MakeVersion5();
    const QByteArray userBefore = ReadBytes(UserPath());
    CFactSet::ReloadAll();
    ASSERT_EQ(CFactSet::GetFirstStandard()->CountFactTypes(), m_count - 2);
    UpgradeStandardSet();

    const QString backup = Current().standard + QStringLiteral("/Standard.v5.bak_qkf");
    EXPECT_EQ(ReadBytes(backup), userBefore);
    const QString u = UserPath();
    EXPECT_EQ(UtGetProfileInt(nullptr, u, QStringLiteral(".index"), QStringLiteral("Ver1"), 0), 6);
    EXPECT_EQ(UtGetProfileInt(nullptr, u, QStringLiteral(".index"), QStringLiteral("Ver2"), -1), 0);
    EXPECT_EQ(UtGetProfileInt(nullptr, u, QStringLiteral(".index"), QStringLiteral("Count"), 0), m_count);
    CFactSet *standard = CFactSet::GetFirstStandard();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->CountFactTypes(), m_count);     // reloaded with the appended items
    EXPECT_EQ(standard->FindByTag(QStringLiteral("BIRT"), false, false)->Template(),
              QStringLiteral("{individual} was born {date} {place}"));
    EXPECT_EQ(standard->FindByTag(QStringLiteral("DEAT"), false, false)->Template(), QStringLiteral("MY DEATH"));
    EXPECT_TRUE(CFactSet::LastReloadProblems().isEmpty()) << CFactSet::LastReloadProblems().join('\n').toStdString();

    // The same upgrade again (say after restoring an old copy).
    MakeVersion5(QStringLiteral("SECOND"));
    CFactSet::ReloadAll();
    UpgradeStandardSet();
    EXPECT_EQ(ReadBytes(Current().standard + QStringLiteral("/Standard.v5 (2).bak_qkf")), userBefore);
    EXPECT_TRUE(ReadUtf16(backup).contains(QStringLiteral("Template=SECOND")));
    EXPECT_EQ(CFactType::Find(QStringLiteral("DEAT"), false, false)->Template(), QStringLiteral("SECOND"));
}

// Catches a missing older master not falling back to replacement.
TEST_F(FactSetUpgrade, MissingOlderMaster_Replaces)
{
    MakeVersion5();
    QFile::remove(Current().program + QStringLiteral("/Standard.v5.qkf"));
    CFactSet::ReloadAll();
    UpgradeStandardSet();
    EXPECT_EQ(ReadBytes(UserPath()), ReadBytes(MasterPath()));
    EXPECT_EQ(CFactType::Find(QStringLiteral("DEAT"), false, false)->Template(),
              QStringLiteral("{individual} died {date} {place} {age}"));
}

// Catches the importers' path (memory first, then index and definitions)
// giving duplicates, or a shorter index keeping stale items.
TEST_F(FactSetList, AddFactType_ThenWriteIndex_AsImportersDo)
{
    CFactSet::ReloadAll();
    CFactSet *set = CFactSet::Create(QStringLiteral("Imported"), false);
    ASSERT_NE(set, nullptr);
    CFactType *marr = set->AddFactType(QStringLiteral("marriage"), true, false);
    ASSERT_NE(marr, nullptr);
    EXPECT_EQ(marr->Tag(), QStringLiteral("MARR"));
    EXPECT_TRUE(marr->IsStandard());
    EXPECT_EQ(set->AddFactType(QStringLiteral("Marriage"), true, false), nullptr);
    CFactType *voyage = set->AddFactType(QStringLiteral("Voyage"), false, false);
    ASSERT_NE(voyage, nullptr);
    EXPECT_EQ(voyage->Tag(), QStringLiteral("EVEN-VOYAGE"));
    ASSERT_TRUE(set->WriteIndex());
    ASSERT_TRUE(marr->SaveDefinition());
    ASSERT_TRUE(voyage->SaveDefinition());

    const QString file = CustomPath(QStringLiteral("Imported"));
    CFactSet reread(QStringLiteral("Imported"), true, false);
    ASSERT_TRUE(reread.Load(QString(), file, QString()));
    EXPECT_EQ(reread.CountFactTypes(), 2);

    std::unique_ptr<CFactType> gone = set->Unlink(marr);
    ASSERT_EQ(gone.get(), marr);
    EXPECT_EQ(set->First(), voyage);
    EXPECT_EQ(voyage->Next(), nullptr);
    ASSERT_TRUE(set->WriteIndex());
    EXPECT_EQ(UtGetProfileKeyNames(file, QStringLiteral(".index")),
              QStringList({"Ver1", "Ver2", "Count", "Item1"}));
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral(".index"), QStringLiteral("Item1"), QString()),
              QStringLiteral("EVEN-VOYAGE-IE"));
}
