// Fact types: reading and writing their sections, defaults, roles, copying,
// the upgrade merge and the template-code menu.

#include "model/facts/facttype.h"

#include "model/facts/factset.h"
#include "model/schema/schema.h"
#include "model/tests/facts_testenv.h"
#include "model/tests/schema_testutil.h"
#include "model/schema/typenode.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace FactsTest;

namespace {

class FactTypeFile : public FactsEnv
{
protected:
    // A file holding the given text (LF line ends), UTF-16 as the program writes.
    QString Write(const QString &name, const QString &text)
    {
        const QString path = Path(name);
        EXPECT_TRUE(WriteUtf16(path, text));
        return path;
    }
};

} // namespace

// Catches a keyword matched without case or a wrong fallback for bad values.
TEST(FactTimeFrame, ParseKeywordAndName_FollowTheTable)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {{"NONE", 0}, {"PRE-BIRTH", 1}, {"SOON-AFTER-BIRTH", 3}, {"LIFE", 4},
                 {"POST-DEATH", 8}, {"life", -7}, {"LIFE ", -7}, {"", -7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTimeFrame(QString::fromLatin1(c.text), -7), c.expected);
    }
    EXPECT_EQ(GetTimeFrameKeyword(9), QStringLiteral("LIFE"));
    EXPECT_EQ(GetTimeFrameKeyword(-1), QStringLiteral("LIFE"));
    EXPECT_EQ(GetTimeFrameKeyword(6), QStringLiteral("POST-MARRIAGE"));
    EXPECT_TRUE(GetTimeFrameName(0).isEmpty());
    EXPECT_TRUE(GetTimeFrameName(9).isEmpty());
    EXPECT_EQ(GetTimeFrameName(3), QStringLiteral("Shortly After Birth"));
    EXPECT_EQ(GetTimeFrameComboName(0), QStringLiteral("None"));
}

// Catches custom tags that keep punctuation or lower case, or the wrong prefix.
TEST(FactTypeTag, CustomTagFromName)
{
    EXPECT_EQ(MakeCustomFactTag(QStringLiteral("My Fact!"), false), QStringLiteral("EVEN-MY_FACT"));
    EXPECT_EQ(MakeCustomFactTag(QStringLiteral("eye colour 2"), true), QStringLiteral("_ATTR-EYE_COLOUR_2"));
    EXPECT_EQ(MakeCustomFactTag(QString(200, QLatin1Char('a')), false).size(), 102);

    CFactType ft(nullptr, false, QStringLiteral("EVEN-MY_FACT"), false, false);
    ft.SetName(QStringLiteral("My Fact!"));
    EXPECT_TRUE(ft.HasOwnCustomTag());
    ft.SetName(QStringLiteral("Other"));
    EXPECT_FALSE(ft.HasOwnCustomTag());
    EXPECT_EQ(ft.GetSectionName(false), QStringLiteral("FCT-EVEN-MY_FACT-IE"));
    CFactType fam(nullptr, true, QStringLiteral("NCHI"), true, true);
    EXPECT_EQ(fam.GetSectionName(true), QStringLiteral("NCHI-FA"));
}

// Catches defaults of missing or invalid keys: required fields, time frame with
// and without a fallback file, fast-add by tag and kind.
TEST_F(FactTypeFile, Load_MissingAndInvalidKeys_TakeDefaultsOrFallback)
{
    const QString file = Write(QStringLiteral("a.qkf"),
                               "[FCT-BIRT-IE]\nName=Birth\nTimeframe=life\nField Date=7\nField Age=0\n"
                               "[FCT-BIRT-FE]\nName=Birth\n"
                               "[FCT-OCCU-IA]\nName=Occupation\nFast-Add Menu=no\nHidden=yes\n");
    const QString fallback = Write(QStringLiteral("b.qkf"),
                                   "[FCT-BIRT-IE]\nTimeframe=DEATH\nField Date=0\nField Age=1\n");

    CFactType plain(nullptr, true, QStringLiteral("BIRT"), false, false);
    plain.Load(file, QStringLiteral("FCT-BIRT-IE"), false, QString());
    EXPECT_EQ(plain.Name(), QStringLiteral("Birth"));
    EXPECT_EQ(plain.TimeFrame(), kTimeFrameLife);                 // lower case is no keyword
    EXPECT_TRUE(plain.IsFieldRequired(kFactFieldPlace));          // missing: required
    EXPECT_TRUE(plain.IsFieldRequired(kFactFieldDate));           // 7 without fallback: required
    EXPECT_FALSE(plain.IsFieldRequired(kFactFieldAge));           // explicit 0 wins
    EXPECT_TRUE(plain.IsFastAdd());                               // individual BIRT
    EXPECT_FALSE(plain.IsHidden());

    CFactType withFallback(nullptr, true, QStringLiteral("BIRT"), false, false);
    withFallback.Load(file, QStringLiteral("FCT-BIRT-IE"), false, fallback);
    EXPECT_EQ(withFallback.TimeFrame(), kTimeFrameDeath);
    EXPECT_FALSE(withFallback.IsFieldRequired(kFactFieldDate));   // invalid here, 0 there
    EXPECT_FALSE(withFallback.IsFieldRequired(kFactFieldAge));    // the file's own 0 wins
    EXPECT_TRUE(withFallback.IsFieldRequired(kFactFieldPlace));   // missing in both

    CFactType family(nullptr, true, QStringLiteral("BIRT"), true, false);
    family.Load(file, QStringLiteral("FCT-BIRT-FE"), false, QString());
    EXPECT_FALSE(family.IsFastAdd());                             // family BIRT: off

    CFactType occu(nullptr, true, QStringLiteral("OCCU"), false, true);
    occu.SetName(QStringLiteral("kept"));
    occu.Load(file, QStringLiteral("FCT-OCCU-IA"), true, QString());
    EXPECT_EQ(occu.Name(), QStringLiteral("kept"));
    EXPECT_FALSE(occu.IsFastAdd());
    EXPECT_TRUE(occu.IsHidden());
}

// Catches roles with an empty name being loaded, saved or counted.
TEST_F(FactTypeFile, Roles_EmptyNames_NeitherLoadedNorSavedNorCounted)
{
    const QString file = Write(QStringLiteral("r.qkf"),
                               "[FCT-BAPM-IE-ROLE]\nRoles=3\nRole1=Godparent\nRole1-Sentence=s1\n"
                               "Role2=\nRole2-Verb=lost\nRole3=Witness\nRole3-Verb=Saw\nRole3-Fact Tab=t3\n");
    CFactType ft(nullptr, true, QStringLiteral("BAPM"), false, false);
    ft.LoadRoles(file, QStringLiteral("FCT-BAPM-IE"));
    ASSERT_EQ(ft.RoleCount(), 2);
    EXPECT_EQ(ft.FirstRole()->name, QStringLiteral("Godparent"));
    EXPECT_EQ(ft.FirstRole()->Next()->name, QStringLiteral("Witness"));
    EXPECT_EQ(ft.FirstRole()->Next()->summary, QStringLiteral("t3"));

    ft.AddRole(QString(), QStringLiteral("x"), QStringLiteral("y"));
    ft.AddRole(QStringLiteral("Officiator"), QString(), QStringLiteral("s4"));
    const QString out = Path(QStringLiteral("out.qkf"));
    ASSERT_TRUE(UtCreateUnicodeIniFile(out, 6, 0));
    ASSERT_TRUE(ft.SaveRoles(out, QStringLiteral("FCT-BAPM-IE")));
    EXPECT_EQ(UtGetProfileInt(nullptr, out, QStringLiteral("FCT-BAPM-IE-ROLE"), QStringLiteral("Roles"), -1), 3);
    EXPECT_EQ(UtGetProfileString(nullptr, out, QStringLiteral("FCT-BAPM-IE-ROLE"), QStringLiteral("Role3"), QString()),
              QStringLiteral("Officiator"));
    EXPECT_FALSE(UtGetProfileKeyNames(out, QStringLiteral("FCT-BAPM-IE-ROLE")).contains(QStringLiteral("Role4")));

    // A shorter list leaves no key of the longer one behind.
    ft.FreeRoles();
    ft.AddRole(QStringLiteral("Witness"), QString(), QString());
    ASSERT_TRUE(ft.SaveRoles(out, QStringLiteral("FCT-BAPM-IE")));
    EXPECT_EQ(UtGetProfileKeyNames(out, QStringLiteral("FCT-BAPM-IE-ROLE")),
              QStringList({"Roles", "Role1", "Role1-Verb", "Role1-Sentence", "Role1-Fact Tab"}));
}

// Catches a role added to a fact type whose holders the sentence never
// told, and a rebuild that writes over the user's own role wording.
TEST(FactTypeRoles, MakeAutoNoteTemplate_AddsAClausePerUntoldRole)
{
    const struct { const char *before; const char *after; bool changed; } cases[] = {
        {"{individual} was baptised {date} {place}",
         "{individual} was baptised {date} {place} <with {role=Godparent} as godparent> <with {role=Usher} as usher>", true},
        {"{individual} was baptised {date}  ", "{individual} was baptised {date} <with {role=Godparent} as godparent> <with {role=Usher} as usher>", true},
        // A role the template names already (any case, singular form) is not added again.
        {"{individual} was baptised, {role(single)=godparent} standing", "{individual} was baptised, {role(single)=godparent} standing <with {role=Usher} as usher>", true},
        {"{principal} with {role=Godparent} and {role=USHER}", "{principal} with {role=Godparent} and {role=USHER}", false},
        // "Other role holders" tells every other role: left alone.
        {"{individual} was baptised with {other=Priest}", "{individual} was baptised with {other=Priest}", false},
        // An empty template means the fact is not told: it stays so.
        {"  ", "  ", false},
    };
    for (const auto &c : cases) {
        CFactType ft(nullptr, true, QStringLiteral("BAPM"), false, false);
        ft.SetTemplate(QString::fromLatin1(c.before));
        ft.AddRole(QStringLiteral("Godparent"), QString(), QString());
        ft.AddRole(QStringLiteral("Usher"), QString(), QString());
        EXPECT_EQ(ft.MakeAutoNoteTemplate(), c.changed) << c.before;
        EXPECT_EQ(ft.Template(), QString::fromLatin1(c.after)) << c.before;
        EXPECT_FALSE(ft.MakeAutoNoteTemplate()) << "built twice: " << c.before;
    }
}

// Catches the wrong fallbacks of the role phrases.
TEST(FactTypeRoles, PastTenseAndSummaryFallbacks)
{
    CFactType ft(nullptr, true, QStringLiteral("BAPM"), false, false);
    ft.AddRole(QStringLiteral("Godparent"), QString(), QStringLiteral("sentence"));
    CFactRole full(QStringLiteral("Witness"), QStringLiteral("Witnessed"), QStringLiteral("s"), QStringLiteral("sum"));
    ft.AddRole(full);
    EXPECT_EQ(ft.GetRolePastTense(QStringLiteral("godparent")), QStringLiteral("Godparent at"));
    EXPECT_EQ(ft.GetRolePastTense(QStringLiteral("Usher")), QStringLiteral("Usher at"));
    EXPECT_EQ(ft.GetRolePastTense(QStringLiteral("WITNESS")), QStringLiteral("Witnessed"));
    ASSERT_NE(ft.GetRoleSummaryTemplate(QStringLiteral("Godparent")), nullptr);
    EXPECT_EQ(*ft.GetRoleSummaryTemplate(QStringLiteral("Godparent")), QStringLiteral("sentence"));
    EXPECT_EQ(*ft.GetRoleSummaryTemplate(QStringLiteral("Witness")), QStringLiteral("sum"));
    EXPECT_EQ(ft.GetRoleSummaryTemplate(QStringLiteral("Usher")), nullptr);
    EXPECT_TRUE(ft.RemoveRole(ft.FindRole(QStringLiteral("godparent"))));
    EXPECT_EQ(ft.FirstRole()->name, QStringLiteral("Witness"));
    EXPECT_EQ(ft.FirstRole()->Next(), nullptr);
}

// Catches copying between different fact types, or copying the display flags.
TEST(FactTypeCopy, CopyFrom_OnlyBetweenSameNameTagAndKind)
{
    CFactType src(nullptr, true, QStringLiteral("BIRT"), false, false);
    src.SetName(QStringLiteral("Birth"));
    src.SetLabel(QStringLiteral("Born"));
    src.SetHidden(true);
    src.SetFastAdd(true);
    src.SetTimeFrame(kTimeFrameBirth);
    src.AddRole(QStringLiteral("Midwife"), QString(), QStringLiteral("s"));

    CFactType other(nullptr, true, QStringLiteral("BIRT"), false, false);
    other.SetName(QStringLiteral("Nativity"));
    other.CopyFrom(src);
    EXPECT_TRUE(other.Label().isEmpty());
    EXPECT_EQ(other.RoleCount(), 0);

    CFactType same(nullptr, true, QStringLiteral("birt"), false, false);
    same.SetName(QStringLiteral("BIRTH"));
    same.AddRole(QStringLiteral("Old"), QString(), QString());
    same.CopyFrom(src);
    EXPECT_EQ(same.Label(), QStringLiteral("Born"));
    EXPECT_EQ(same.TimeFrame(), kTimeFrameBirth);
    ASSERT_EQ(same.RoleCount(), 1);
    EXPECT_EQ(same.FirstRole()->name, QStringLiteral("Midwife"));
    EXPECT_NE(same.FirstRole(), src.FirstRole());                 // a copy, not shared
    EXPECT_FALSE(same.IsHidden());
    EXPECT_FALSE(same.IsFastAdd());

    CFactType family(nullptr, true, QStringLiteral("BIRT"), true, false);
    family.SetName(QStringLiteral("Birth"));
    family.CopyFrom(src);
    EXPECT_TRUE(family.Label().isEmpty());
}

// Catches a temporary fact type writing somewhere, and note texts stored in
// another line form than the file format's.
TEST_F(FactTypeFile, Save_NoteTextForm_AndNoSetWritesNothing)
{
    CFactType loose(nullptr, true, QStringLiteral("BIRT"), false, false);
    EXPECT_FALSE(loose.Save());

    auto set = std::make_unique<CFactSet>(QStringLiteral("Mine"), true, false);
    const QString file = CustomPath(QStringLiteral("Mine"));
    ASSERT_TRUE(UtCreateUnicodeIniFile(file, 6, 0));
    CFactType *ft = set->Append(std::make_unique<CFactType>(set.get(), true, QStringLiteral("BIRT"), false, false));
    ft->SetName(QStringLiteral("Birth"));
    ft->SetAutoNote(QStringLiteral("first\r\nsecond"));
    ASSERT_TRUE(ft->Save());
    const QString text = QStringLiteral("Text-FCT-BIRT-IE-Auto Note");
    EXPECT_EQ(UtGetProfileInt(nullptr, file, text, QStringLiteral("Count"), -1), 2);
    EXPECT_EQ(UtGetProfileString(nullptr, file, text, QStringLiteral("Line1"), QString()), QStringLiteral("n;first;"));
    EXPECT_EQ(UtGetProfileString(nullptr, file, text, QStringLiteral("Line2"), QString()), QStringLiteral("0;second;"));

    ft->SetAutoNote(QString(170, QLatin1Char('x')));
    ASSERT_TRUE(ft->Save());
    EXPECT_EQ(UtGetProfileInt(nullptr, file, text, QStringLiteral("Count"), -1), 3);
    EXPECT_EQ(UtGetProfileString(nullptr, file, text, QStringLiteral("Line1"), QString()),
              QStringLiteral("0;") + QString(80, QLatin1Char('x')) + QLatin1Char(';'));
    EXPECT_EQ(UtGetProfileString(nullptr, file, text, QStringLiteral("Line3"), QString()),
              QStringLiteral("0;") + QString(10, QLatin1Char('x')) + QLatin1Char(';'));

    CFactType back(nullptr, true, QStringLiteral("BIRT"), false, false);
    ft->SetAutoNote(QStringLiteral("a\nb\n"));
    ASSERT_TRUE(ft->Save());
    back.Load(file, QStringLiteral("FCT-BIRT-IE"), false, QString());
    EXPECT_EQ(back.AutoNote(), QStringLiteral("a\nb\n"));
    EXPECT_EQ(back.Name(), QStringLiteral("Birth"));

    // An empty note is still written, as "Count" 0.
    ft->SetAutoNote(QString());
    ASSERT_TRUE(ft->Save());
    EXPECT_EQ(UtGetProfileKeyNames(file, text), QStringList({"Count"}));
}

// Catches SetProperties writing when nothing changed, or not writing a change.
TEST_F(FactTypeFile, SetProperties_WritesOnlyChanges)
{
    auto set = std::make_unique<CFactSet>(QStringLiteral("Mine"), true, false);
    const QString file = CustomPath(QStringLiteral("Mine"));
    ASSERT_TRUE(UtCreateUnicodeIniFile(file, 6, 0));
    CFactType *ft = set->Append(std::make_unique<CFactType>(set.get(), false, QStringLiteral("EVEN-X"), false, false));
    ft->SetName(QStringLiteral("X"));
    ASSERT_TRUE(ft->SetProperties(QStringLiteral("Lab"), QStringLiteral("ab."), QStringLiteral("{individual} did X"),
                                  QString(), false, QString(), QString()));
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("FCT-EVEN-X-IE"), QStringLiteral("Label"), QString()),
              QStringLiteral("Lab"));
    const QByteArray before = ReadBytes(file);
    QFile::remove(file);   // an unchanged call must not write the file again
    ASSERT_TRUE(ft->SetProperties(QStringLiteral("Lab"), QStringLiteral("ab."), QStringLiteral("{individual} did X"),
                                  QString(), false, QString(), QString()));
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(WriteBytes(file, before));
    UtFlushProfile(nullptr, file);
    ASSERT_TRUE(ft->SetProperties(QStringLiteral("Lab"), QStringLiteral("ab."), QStringLiteral("'quoted' start"),
                                  QString(), true, QString(), QString()));
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("FCT-EVEN-X-IE"), QStringLiteral("Template"), QString()),
              QStringLiteral("'quoted' start"));
    EXPECT_EQ(UtGetProfileString(nullptr, file, QStringLiteral("FCT-EVEN-X-IE"), QStringLiteral("Hidden"), QString()),
              QStringLiteral("Y"));
}

// Catches a custom fact type without the preference default template, or
// one that keeps properties of another.
TEST(FactTypeDefaults, InitDefaults_CustomTakesPreferenceTemplate)
{
    CFactType event(nullptr, false, QStringLiteral("EVEN-FOO"), false, false);
    event.SetName(QStringLiteral("Foo"));
    event.InitDefaults();
    EXPECT_EQ(event.Label(), QStringLiteral("Foo"));
    EXPECT_EQ(event.Template(), QStringLiteral("{individual} experienced {label} {date} {place} {age}"));
    EXPECT_EQ(event.RequiredFields(), quint32(kFactFieldAll));
    EXPECT_EQ(event.TimeFrame(), kTimeFrameLife);

    struct Preferences final : CFactTemplateDefaultsSink
    {
        QString DefaultTemplate(bool family, bool attribute) override
        {
            return QStringLiteral("pref %1%2").arg(family).arg(attribute);
        }
        QString DefaultWitnessTemplate() override { return QStringLiteral("pref witness"); }
    } preferences;
    SetFactTemplateDefaultsSink(&preferences);
    CFactType famAttr(nullptr, false, QStringLiteral("_ATTR-FOO"), true, true);
    famAttr.InitDefaults();
    EXPECT_EQ(famAttr.Template(), QStringLiteral("pref 11"));
    SetFactTemplateDefaultsSink(nullptr);
    // Back to the built-in defaults.
    EXPECT_EQ(GetFactTemplateDefaultsSink().DefaultWitnessTemplate(), GetBuiltInWitnessTemplate());
    famAttr.InitDefaults();
    EXPECT_EQ(famAttr.Template(), GetBuiltInDefaultTemplate(true, true));
    EXPECT_EQ(GetBuiltInDefaultTemplate(true, true),
              QStringLiteral("{couple} had <'{value}'> as {label} {date} {place} {their ages}"));
}

// Catches a standard fact type that is not given the master's definition.
TEST_F(FactTypeFile, InitDefaults_StandardReadsTheMaster)
{
    CFactType birth(nullptr, true, QStringLiteral("BIRT"), false, false);
    birth.SetName(QStringLiteral("Geburt"));
    birth.InitDefaults();
    EXPECT_EQ(birth.Name(), QStringLiteral("Geburt"));
    EXPECT_EQ(birth.Label(), QStringLiteral("Birth"));
    EXPECT_EQ(birth.TimeFrame(), kTimeFrameBirth);
    EXPECT_NE(birth.FindRole(QStringLiteral("Midwife")), nullptr);
}

// Catches a language variant not used, or used when the language engine has none.
TEST(FactTypeLanguage, VariantsComeFromTheHookElseOwnTemplates)
{
    CFactType ft(nullptr, true, QStringLiteral("BIRT"), false, false);
    ft.SetTemplate(QStringLiteral("own"));
    ft.AddRole(QStringLiteral("Midwife"), QString(), QStringLiteral("role own"));
    bool used = true;
    EXPECT_EQ(ft.GetTemplateForLanguage(3, &used), QStringLiteral("own"));
    EXPECT_FALSE(used);
    // German (language 3) only.
    struct German final : CFactLanguageSink
    {
        bool LanguageTemplate(const CFactType *, const QString &role, int language, QString *out) override
        {
            if (language != 3)
                return false;
            *out = role.isEmpty() ? QStringLiteral("geboren") : QStringLiteral("Hebamme");
            return true;
        }
    } german;
    SetFactLanguageSink(&german);
    EXPECT_EQ(ft.GetTemplateForLanguage(3, &used), QStringLiteral("geboren"));
    EXPECT_TRUE(used);
    EXPECT_EQ(ft.GetRoleSentenceForLanguage(QStringLiteral("Midwife"), 3, &used), QStringLiteral("Hebamme"));
    EXPECT_EQ(ft.GetRoleSentenceForLanguage(QStringLiteral("Midwife"), 4, &used), QStringLiteral("role own"));
    EXPECT_FALSE(used);
    EXPECT_TRUE(ft.GetRoleSentenceForLanguage(QStringLiteral("Usher"), 4, &used).isEmpty());
    SetFactLanguageSink(nullptr);
}

namespace {

struct MergeCase {
    const char *name;
    const char *user, *previous, *next;   // templates of F, P, N
    const char *expected;
};

} // namespace

// Catches the upgrade merge overwriting the user's own wording that the master
// did not change, or keeping stale text that the master did change.
TEST_F(FactTypeFile, MergeFromMaster_KeepsOnlyUserChangesTheMasterDidNotTouch)
{
    const MergeCase cases[] = {
        {"user empty", "", "old", "new", "new"},
        {"user unchanged", "old", "old", "new", "new"},
        {"master changed", "mine", "old", "new", "new"},
        {"master same", "mine", "same", "same", "mine"},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString roles =
            "[FCT-BAPM-IE-ROLE]\nRoles=4\nRole1=Witness\nRole1-Verb=%1\nRole1-Sentence=%2\n"
            "Role2=Godparent\nRole2-Sentence=%3\nRole3=Removed\nRole4=Fresh\nRole4-Sentence=fresh\n";
        const QString m = Write(QStringLiteral("m.qkf"),
                                QStringLiteral("[FCT-BAPM-IE]\nName=Baptism\nTemplate=%1\nTimeframe=BIRTH\n"
                                               "Field Date=0\nField Age=1\n")
                                        .arg(QLatin1String(c.next))
                                    + QString(roles).arg("Saw", "new wit", "new god"));
        const QString o = Write(QStringLiteral("o.qkf"),
                                QStringLiteral("[FCT-BAPM-IE]\nName=Baptism\nTemplate=%1\nTimeframe=LIFE\n"
                                               "Field Date=1\nField Age=1\n")
                                        .arg(QLatin1String(c.previous))
                                    + "[FCT-BAPM-IE-ROLE]\nRoles=2\nRole1=Witness\nRole1-Verb=Saw\n"
                                      "Role1-Sentence=old wit\nRole2=Removed\n");
        auto set = std::make_unique<CFactSet>(QStringLiteral("Standard"), false, false);
        const QString user = Path(QStringLiteral("u.qkf"));
        QFile::remove(user);
        UtFlushProfile(nullptr, user);
        ASSERT_TRUE(UtCreateUnicodeIniFile(user, 5, 0));
        set->SetFilePath(user);
        CFactType *f = set->Append(std::make_unique<CFactType>(set.get(), true, QStringLiteral("BAPM"), false, false));
        f->SetName(QStringLiteral("Baptism"));
        f->SetLabel(QStringLiteral("My label"));
        f->SetTemplate(QLatin1String(c.user));
        f->SetRequiredFields(kFactFieldAll & ~kFactFieldAge);   // Date as P had it, Age changed
        f->AddRole(QStringLiteral("witness"), QStringLiteral("Stood by"), QStringLiteral("old wit"));
        f->AddRole(QStringLiteral("Godparent"), QStringLiteral("Sponsor"), QStringLiteral("my god"));

        ASSERT_TRUE(f->MergeFromMaster(m, o));
        EXPECT_EQ(f->Template(), QLatin1String(c.expected));
        EXPECT_EQ(f->Label(), QStringLiteral("My label"));                  // never merged
        EXPECT_EQ(f->TimeFrame(), kTimeFrameBirth);                          // always the master's
        EXPECT_FALSE(f->IsFieldRequired(kFactFieldDate));                   // user = previous: new
        EXPECT_FALSE(f->IsFieldRequired(kFactFieldAge));                    // user's own choice kept
        const CFactRole *wit = f->FindRole(QStringLiteral("Witness"));
        ASSERT_NE(wit, nullptr);
        EXPECT_EQ(wit->pastTense, QStringLiteral("Stood by"));              // own, master kept its
        EXPECT_EQ(wit->sentence, QStringLiteral("new wit"));                // user had the old one
        const CFactRole *god = f->FindRole(QStringLiteral("Godparent"));
        EXPECT_EQ(god->sentence, QStringLiteral("new god"));                // no previous role
        EXPECT_EQ(god->pastTense, QStringLiteral("Sponsor"));
        EXPECT_EQ(f->FindRole(QStringLiteral("Removed")), nullptr);         // user removed it
        EXPECT_NE(f->FindRole(QStringLiteral("Fresh")), nullptr);           // new in the master
        EXPECT_EQ(UtGetProfileString(nullptr, user, QStringLiteral("FCT-BAPM-IE"), QStringLiteral("Template"),
                                     QStringLiteral("?")),
                  QLatin1String(c.expected));
    }
}

namespace {

QStringList Codes(const std::vector<CTemplateCodeEntry> &menu, bool enabledOnly = false)
{
    QStringList out;
    for (const auto &e : menu) {
        if (e.kind == CTemplateCodeEntry::Item && (!enabledOnly || e.enabled))
            out << e.code;
    }
    return out;
}

} // namespace

// Catches code menu entries offered in the wrong template kind.
TEST(FactTypeCodeMenu, EntriesFollowTheKindOfTemplate)
{
    CFactType event(nullptr, true, QStringLiteral("BIRT"), false, false);
    const auto eventMenu = event.GetTemplateCodeMenu(false, false);
    EXPECT_TRUE(Codes(eventMenu).contains(QStringLiteral("{value}")));
    EXPECT_FALSE(Codes(eventMenu, true).contains(QStringLiteral("{value}")));
    EXPECT_FALSE(Codes(eventMenu, true).contains(QStringLiteral("{a/an value}")));
    EXPECT_FALSE(Codes(eventMenu).contains(QStringLiteral("{principal}")));
    EXPECT_FALSE(Codes(eventMenu).contains(QStringLiteral("<br>")));
    EXPECT_FALSE(Codes(eventMenu).contains(QStringLiteral("{'children'}")));
    EXPECT_EQ(eventMenu.back().kind, CTemplateCodeEntry::Help);

    CFactType nchi(nullptr, true, QStringLiteral("NCHI"), false, true);
    const QStringList nchiCodes = Codes(nchi.GetTemplateCodeMenu(false, true), true);
    EXPECT_TRUE(nchiCodes.contains(QStringLiteral("{'children'}")));
    EXPECT_TRUE(nchiCodes.contains(QStringLiteral("{value}")));
    EXPECT_TRUE(nchiCodes.contains(QStringLiteral("<para>")));

    CFactType marr(nullptr, true, QStringLiteral("MARR"), true, false);
    const QStringList fact = Codes(marr.GetTemplateCodeMenu(false, false));
    EXPECT_TRUE(fact.contains(QStringLiteral("{couple}")));
    EXPECT_TRUE(fact.contains(QStringLiteral("{their ages}")));
    EXPECT_FALSE(fact.contains(QStringLiteral("{age}")));
    const auto roleMenu = marr.GetTemplateCodeMenu(true, false);
    const QStringList role = Codes(roleMenu);
    EXPECT_TRUE(role.contains(QStringLiteral("{principals}")));
    EXPECT_TRUE(role.contains(QStringLiteral("{age}")));
    EXPECT_FALSE(role.contains(QStringLiteral("{couple}")));
    auto sub = std::find_if(roleMenu.begin(), roleMenu.end(),
                            [](const CTemplateCodeEntry &e) { return e.kind == CTemplateCodeEntry::SubMenuBegin; });
    ASSERT_NE(sub, roleMenu.end());
    EXPECT_EQ(sub->text, QStringLiteral("Role Codes"));
    EXPECT_EQ((sub + 1)->code, QStringLiteral("{role name}"));
}

// Catches an unbound fact type matched to a schema type of the wrong kind.
TEST(FactTypeSchema, GetTypeNode_UnboundFindsByTagAndKind)
{
    CSchema &schema = SchemaTest::GlobalSchema();
    ASSERT_TRUE(schema.IsLoaded());
    CFactType marr(nullptr, true, QStringLiteral("marr"), true, false);
    EXPECT_EQ(marr.GetTypeNode(), schema.FamilyType()->FindChildByTag(QStringLiteral("MARR")));
    CFactType asAttribute(nullptr, true, QStringLiteral("MARR"), true, true);
    EXPECT_EQ(asAttribute.GetTypeNode(), nullptr);
    CFactType indi(nullptr, true, QStringLiteral("MARR"), false, false);
    EXPECT_EQ(indi.GetTypeNode(), nullptr);
    CFactType occu(nullptr, true, QStringLiteral("OCCU"), false, true);
    EXPECT_EQ(occu.GetTypeNode(), schema.IndividualType()->FindChildByTag(QStringLiteral("OCCU")));
    // A bound type wins.
    CTypeNode *birth = schema.IndividualType()->FindChildByTag(QStringLiteral("BIRT"));
    occu.SetTypeNode(birth);
    EXPECT_EQ(occu.GetTypeNode(), birth);
}
