// Start-up wiring: after CQkApp::InitInstance every service the model asks of
// the layers above is connected and the model's own copies of preferences
// follow the preferences; ExitInstance takes all of it down again so that a
// second start-up in the same process works.

#include "appfixture.h"

#include "projects/ui/deffiles.h"
#include "projects/ui/projecttasks.h"
#include "app/appservices.h"
#include "app/apptexts.h"
#include "app/qkdoc.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "model/tree/datatree.h"
#include "model/values/enumnode.h"
#include "core/utpassword.h"
#include "model/stream/ansel.h"
#include "model/dates/calendar.h"
#include "model/schema/customtypes.h"
#include "model/datamodel.h"
#include "model/values/datenode.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/facts/factset.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/facts/facttype.h"
#include "model/records/mediaobject.h"
#include "model/records/noterec.h"
#include "model/values/namenode.h"
#include "model/tree/nodefactory.h"
#include "model/records/objrec.h"
#include "model/relations/relcache.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/records/srcrec.h"
#include "model/schema/typenode.h"
#include "model/values/valuenode.h"

#include "model/tests/schema_testutil.h"

#include <QFile>
#include <QThread>

#include <memory>

namespace {

class Wiring : public AppTest
{
protected:
    // Stores preference values as a previous run would have left them: the
    // change is made on loaded preferences, saved, then everything loaded is
    // forgotten so that start-up reads it from the store.
    template <class Change>
    void StorePreferences(Change change)
    {
        CPrefs::Initialise();
        change();
        CPrefs::Save();
        CPrefs::ResetForTesting();
        CPrefs::SetScreenForTesting(1280, 1024, 1280);
    }

    // A date node of the individual's birth made by the node factory, with
    // the typed text; its validity message (empty when valid).
    static QString TypedBirthDateProblem(const QString &text)
    {
        const CTypeNode *type = CSchema::Global().IndividualType()->FindByPath(QStringLiteral("BIRT.DATE"));
        EXPECT_NE(type, nullptr);
        std::unique_ptr<CDataNode> node(NodeFactory::CreateForType(type));
        auto *date = dynamic_cast<CDateNode *>(node.get());
        EXPECT_NE(date, nullptr);
        if (!date)
            return QStringLiteral("no date node");
        EXPECT_TRUE(date->Value().SetFromText(text));
        QString message;
        return date->Value().Validate(message) ? QString() : message;
    }

    // Whether a sink other than the model's default is registered. The
    // default is what the getter answers after a reset; the registration is
    // put back.
    template <class Sink>
    static bool IsRegistered(Sink &(*get)(), void (*set)(Sink *))
    {
        Sink *current = &get();
        set(nullptr);
        const bool registered = &get() != current;
        set(registered ? current : nullptr);
        return registered;
    }

    static const CFactType *BoundBirthFactType()
    {
        const CTypeNode *birth = CSchema::Global().IndividualType()->FindChildByTag(QStringLiteral("BIRT"));
        return birth ? birth->FactType() : nullptr;
    }

    static qint64 OtherThreadId()
    {
        return qint64(reinterpret_cast<quintptr>(QThread::currentThreadId())) + 1;
    }
};

} // namespace

// Catches date settings not copied from the preferences at start-up: a date
// typed into a model node must follow "Use 1582" as stored before start-up.
TEST_F(Wiring, Startup_TypedDateFollowsUse1582Preference)
{
    struct Case { bool use1582; const char *invalid; const char *valid; };
    const Case cases[] = {
        {true, "10 Oct 1582", "10 Sep 1752"},
        {false, "10 Sep 1752", "10 Oct 1582"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use1582 ? "1582" : "1752");
        StorePreferences([&] { Prefs::use1582 = c.use1582; });
        ASSERT_TRUE(StartApp());
        EXPECT_EQ(dateSettings().use1582, c.use1582);
        EXPECT_FALSE(TypedBirthDateProblem(QString::fromLatin1(c.invalid)).isEmpty());
        EXPECT_TRUE(TypedBirthDateProblem(QString::fromLatin1(c.valid)).isEmpty());
        StopApp();
    }
}

// Catches the remaining date preferences or the name display not reaching the
// model, at start-up and after a later preference change.
TEST_F(Wiring, Preferences_CopiedAtStartupAndAfterSave)
{
    StorePreferences([] {
        Prefs::surnamesInUpperCase = false;
        Prefs::surnameSlashes = 2;
        Prefs::defaultYearRange = 25;
        Prefs::useCircaForApproxDates = false;
        Prefs::displayQuarterDates = false;
        Prefs::allowNumericDates = false;
        Prefs::numericDateFormat = 3;
        Prefs::shortDateFmt = 2;
        Prefs::shortDateSep = QLatin1Char('.');
        Prefs::stdDateFmt = 1;
    });
    ASSERT_TRUE(StartApp());
    EXPECT_FALSE(CNameNode::surnamesInUpperCase);
    EXPECT_EQ(CNameNode::surnameSlashes, 2);
    const DateSettings &dates = dateSettings();
    EXPECT_EQ(dates.defaultYearRange, 25);
    EXPECT_FALSE(dates.useCirca);
    EXPECT_FALSE(dates.displayQuarterDates);
    EXPECT_FALSE(dates.allowNumericDates);
    EXPECT_EQ(dates.numericDateFormat, 3);
    EXPECT_EQ(dates.shortDateFmt, 2);
    EXPECT_EQ(dates.shortDateSep, u'.');
    EXPECT_EQ(dates.stdDateFmt, 1);

    Prefs::surnamesInUpperCase = true;
    Prefs::defaultYearRange = 5;
    Prefs::stdLifespanAvg = 62;   // the life-date order of LifeDates() columns
    SaveAndApplyPreferences();
    EXPECT_TRUE(CNameNode::surnamesInUpperCase);
    EXPECT_EQ(dateSettings().defaultYearRange, 5);
    EXPECT_EQ(LifeDateSettings::stdLifespanAvg, 62);
    LifeDateSettings::Reset();
}

// Catches the date orders left to the locale kept as they were when the
// system's regional settings change while the program runs: the main window's
// notice takes them from the locale again and saves them; orders the user
// chose stay.
TEST_F(Wiring, LocaleChange_DateOrdersLeftToTheLocaleFollowIt)
{
    struct Case { int fmt; char16_t sep; bool follows; };
    const Case cases[] = {
        {0, u'/', true},    // never chosen
        {2, u'-', true},    // the locale's own separator kept as "-"
        {2, u'.', false},   // the user's choice
    };
    StorePreferences([] {});
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fmt);
        // As they stood before the change: the model and the preferences.
        DateSettings dates = dateSettings();
        dates.shortDateFmt = c.fmt;
        dates.shortDateSep = c.sep;
        setDateSettings(dates);
        Prefs::shortDateFmt = c.fmt;
        Prefs::shortDateSep = QChar(c.sep);

        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(frame, &change);

        const DateSettings &after = dateSettings();
        quint32 stored = 0;
        CRegKey key;
        ASSERT_TRUE(key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Preferences"),
                             RegAccess::Read));
        ASSERT_TRUE(key.QueryDwordValue(QStringLiteral("Short Date Fmt"), &stored));
        if (c.follows) {
            EXPECT_GE(after.shortDateFmt, 1);
            EXPECT_LE(after.shortDateFmt, 3);
            EXPECT_TRUE(after.shortDateSep == u'/' || after.shortDateSep == u'.' || after.shortDateSep == u'-');
            EXPECT_EQ(Prefs::shortDateFmt, after.shortDateFmt);
            EXPECT_EQ(Prefs::shortDateSep, QChar(after.shortDateSep));
            EXPECT_EQ(int(stored), after.shortDateFmt);
        } else {
            EXPECT_EQ(after.shortDateFmt, c.fmt);
            EXPECT_EQ(after.shortDateSep, c.sep);
            EXPECT_EQ(Prefs::shortDateFmt, c.fmt);
        }
    }
}

// Catches a family of node classes or a record service not set up with the
// model, and the application's services not registered before the schema.
TEST_F(Wiring, Startup_ConnectsEveryHook)
{
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(IsDataModelReady());
    for (const char *name : {"CDataNode", "CNameNode", "CDateNode", "CIndRec", "CFamRec", "CNoteRec", "CObjRec",
                             "CSrcRec", "CFileNode"})
        EXPECT_TRUE(NodeFactory::IsRegistered(QString::fromLatin1(name))) << name;

    // A standard fact type from the installed master set is bound to the schema.
    const CFactType *birth = BoundBirthFactType();
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->BoundTypeNode(), CSchema::Global().IndividualType()->FindChildByTag(QStringLiteral("BIRT")));

    // Sinks that the schema, the fact sets and the records call.
    EXPECT_TRUE(IsRegistered(GetNewRecordSink, SetNewRecordSink));
    EXPECT_TRUE(IsRegistered(GetSchemaFactSink, SetSchemaFactSink));
    EXPECT_TRUE(IsRegistered(GetCustomTypeSink, SetCustomTypeSink));
    EXPECT_TRUE(IsRegistered(GetCustomFlagUiSink, SetCustomFlagUiSink));
    EXPECT_TRUE(IsRegistered(GetFactSetFolderSink, SetFactSetFolderSink));
    EXPECT_TRUE(IsRegistered(GetFactSetChangeSink, SetFactSetChangeSink));
    EXPECT_TRUE(IsRegistered(GetFactTemplateDefaultsSink, SetFactTemplateDefaultsSink));
    EXPECT_EQ(GetFactTemplateDefaultsSink().DefaultWitnessTemplate(), CPrefs::GetDefaultWitnessSentence());
    EXPECT_TRUE(IsRegistered(GetSourceCitationSink, SetSourceCitationSink));
    EXPECT_EQ(GetSourceCitationSink().GenericSourceFormat(2), CPrefs::GetGenericSourceFormat(2));
    EXPECT_TRUE(IsRegistered(GetSpouseFamilySink, SetSpouseFamilySink));
    EXPECT_TRUE(IsRegistered(GetIdleCommandSink, SetIdleCommandSink));
    EXPECT_TRUE(IsRegistered(GetNoteMarkupSink, SetNoteMarkupSink));
    EXPECT_TRUE(IsRegistered(GetMediaProjectSink, SetMediaProjectSink));
    EXPECT_TRUE(IsRegistered(GetMediaUiSink, SetMediaUiSink));
    // The project housekeeping reaches its parts: the Project Window's tasks
    // and the definition-file installer of the command line.
    EXPECT_TRUE(HasDefinitionInstaller());
    EXPECT_TRUE(IsRegistered(GetProjectTasksSink, SetProjectTasksSink));
    EXPECT_EQ(GetFactTypesProgramFolder(), m_app->AppFolder(7));
    EXPECT_EQ(GetFactTypesStandardFolder(), m_app->AppFolder(26));
    EXPECT_EQ(GetFactTypesCustomFolder(), m_app->AppFolder(27));
    EXPECT_TRUE(GetCustomTypeSink().FlagsFilePath().endsWith(QStringLiteral("/Flags/flags.qka")));
    // The installed ANSEL tables replace the built-in ones.
    EXPECT_NE(AnselTables::active(), AnselTables::builtin());
}

// Catches shut-down leaving registrations behind (hooks into a dead
// application, classes, schema, fact sets), and a second start-up failing.
TEST_F(Wiring, Shutdown_ReleasesWhatStartupRegistered_SecondStartupWorks)
{
    ASSERT_TRUE(StartApp());
    StopApp();
    EXPECT_FALSE(IsDataModelReady());
    EXPECT_FALSE(CSchema::Global().IsLoaded());
    EXPECT_EQ(CFactSet::Head(), nullptr);
    EXPECT_FALSE(NodeFactory::IsRegistered(QStringLiteral("CIndRec")));
    EXPECT_FALSE(IsRegistered(GetCustomTypeSink, SetCustomTypeSink));
    EXPECT_FALSE(IsRegistered(GetCustomFlagUiSink, SetCustomFlagUiSink));
    EXPECT_FALSE(IsRegistered(GetFactSetFolderSink, SetFactSetFolderSink));
    EXPECT_FALSE(IsRegistered(GetFactSetChangeSink, SetFactSetChangeSink));
    EXPECT_FALSE(IsRegistered(GetFactTemplateDefaultsSink, SetFactTemplateDefaultsSink));
    EXPECT_FALSE(IsRegistered(GetSchemaFactSink, SetSchemaFactSink));
    EXPECT_FALSE(IsRegistered(GetMediaProjectSink, SetMediaProjectSink));
    EXPECT_FALSE(IsRegistered(GetSourceCitationSink, SetSourceCitationSink));
    EXPECT_FALSE(IsRegistered(GetSpouseFamilySink, SetSpouseFamilySink));
    EXPECT_FALSE(IsRegistered(GetIdleCommandSink, SetIdleCommandSink));
    EXPECT_FALSE(IsRegistered(GetNoteMarkupSink, SetNoteMarkupSink));
    EXPECT_FALSE(IsRegistered(GetMediaUiSink, SetMediaUiSink));
    EXPECT_FALSE(HasDefinitionInstaller());
    EXPECT_FALSE(IsRegistered(GetProjectTasksSink, SetProjectTasksSink));
    EXPECT_EQ(AnselTables::active(), AnselTables::builtin());

    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(IsDataModelReady());
    EXPECT_NE(BoundBirthFactType(), nullptr);
    EXPECT_TRUE(NodeFactory::IsRegistered(QStringLiteral("CIndRec")));
    EXPECT_FALSE(TypedBirthDateProblem(QStringLiteral("10 Sep 1752")).isEmpty());
}

// Catches a fact-type notice from another instance not reloading and binding
// the fact sets once the event loop is idle.
TEST_F(Wiring, InstanceBroadcast3_ReloadsAndBindsFactSets)
{
    ASSERT_TRUE(StartApp());
    // The schema lets go of its fact types before they go, as a reload does:
    // a window painted before the deferred reload must find none bound.
    ClearTypeNodes();
    ClearFactBindings(&CSchema::Global());
    CFactSet::FreeAll();
    ASSERT_EQ(CFactSet::Head(), nullptr);
    m_app->OnInstanceBroadcast(3, OtherThreadId());
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 4);
    SpinIdle();
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 0);
    ASSERT_NE(CFactSet::Head(), nullptr);
    EXPECT_NE(BoundBirthFactType(), nullptr);
}

// Catches project fact sets not following the open project: the project
// folder is given only while a project is open, and closing it drops its sets.
TEST_F(Wiring, ProjectFactSets_FollowProjectOpenAndClose)
{
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    ASSERT_TRUE(StartApp({folder + QStringLiteral("/Smith.qk_proj")}));
    const QString projectFacts = GetFactTypesProjectFolder();
    EXPECT_FALSE(projectFacts.isEmpty());
    EXPECT_EQ(projectFacts, m_app->AppFolder(66));
    EXPECT_TRUE(GetMediaProjectSink().ProjectMode());
    EXPECT_EQ(GetMediaProjectSink().ProjectDataFolder(), m_app->ProjectFolderPath(ProjectFolder::Data));

    ASSERT_NE(CreateFactSet(QStringLiteral("Local"), true), nullptr);
    ASSERT_NE(CFactSet::Head(), nullptr);
    EXPECT_TRUE(CFactSet::Head()->IsProject());

    ASSERT_TRUE(m_app->CloseProject(true, true));
    EXPECT_TRUE(GetFactTypesProjectFolder().isEmpty());
    for (CFactSet *set = CFactSet::Head(); set; set = set->Next())
        EXPECT_FALSE(set->IsProject());
    EXPECT_FALSE(GetMediaProjectSink().ProjectMode());

    // Opening the project again brings its saved set back.
    m_app->OpenDocumentFile(folder + QStringLiteral("/Smith.qk_proj"));
    ASSERT_NE(CFactSet::Head(), nullptr);
    EXPECT_TRUE(CFactSet::Head()->IsProject());
    EXPECT_EQ(CFactSet::Head()->Name(), QStringLiteral("Local"));
}

// Catches the value nodes' idle command not reaching the application: the
// name-slashes notice is shown once the event loop is idle, not at once.
TEST_F(Wiring, IdleCommand14_ShowsNameSlashesHelpWhenIdle)
{
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(IsRegistered(GetIdleCommandSink, SetIdleCommandSink));
    const int before = Script().Count();
    GetIdleCommandSink().SetPendingIdleCommand(14);
    EXPECT_EQ(Script().Count(), before);
    SpinIdle();
    EXPECT_TRUE(Script().Texts().contains(QString::fromLatin1(AppText::kNameSlashesAdded)));
}

// Catches the real record classes not reading the installed sample project
// cleanly: the first start opens it with every family, no load report.
TEST_F(Wiring, FirstStart_SampleProjectLoadsWithRecordClasses)
{
    ASSERT_TRUE(StartApp());
    ASSERT_FALSE(m_app->GetDocument()->GetPathName().isEmpty());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 40);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 14);
    CDataNode *individual = CDataNode::GetRecordRoot(0)->GetFirstChild();
    ASSERT_NE(individual, nullptr);
    EXPECT_STREQ(individual->GetClassName(), "CIndRec");
    CDataNode *family = CDataNode::GetRecordRoot(1)->GetFirstChild();
    ASSERT_NE(family, nullptr);
    EXPECT_STREQ(family->GetClassName(), "CFamRec");
    EXPECT_TRUE(Script().Texts().isEmpty()) << Script().Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(m_app->GetDocument()->IsModified());
}

// Catches the record classes' messages going nowhere: refusing to delete a
// spouse's sex tells the user why.
TEST_F(Wiring, RecordUiSink_ShowsRecordMessages)
{
    ASSERT_TRUE(StartApp());
    CIndRec *spouse = nullptr;
    CDataNode *sex = nullptr;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && !sex; r = r->GetNextSibling()) {
        auto *ind = dynamic_cast<CIndRec *>(r);
        if (!ind || !ind->GetNextSpouseFamily())
            continue;
        for (CDataNode *c = ind->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == 3112 && (ind->GetSex() == kSexMale || ind->GetSex() == kSexFemale)) {
                spouse = ind;
                sex = c;
                break;
            }
    }
    ASSERT_NE(sex, nullptr) << "the sample project has spouses with a sex";
    const int before = Script().Count();
    EXPECT_FALSE(spouse->DeleteChild(sex));
    ASSERT_EQ(Script().Count(), before + 1);
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("spouse in a Family record")));
}

namespace {

// Puts back the model settings that a test's preferences changed, so that the
// next test of the binary starts with the library's defaults.
struct ModelSettingsRestorer
{
    ~ModelSettingsRestorer()
    {
        LifeDateSettings::Reset();
        CSrcRec::preferShortTitle = false;
        CObjRec::autogenKeywords = false;
        CObjRec::importImageProperties = false;
        UtSetPasswordKey(QByteArray());
    }
};

} // namespace

// Catches life-date, relationship, timeline, record and stored-password
// settings not copied from the preferences, at start-up and after a change.
TEST_F(Wiring, Preferences_LifeDatesRelationsRecordsAndKeyFollowPrefs)
{
    ModelSettingsRestorer restore;
    struct Age { int *pref; const int *model; int stored; };
    const Age ages[] = {
        {&Prefs::stdLifespanMax, &LifeDateSettings::stdLifespanMax, 95},
        {&Prefs::stdMumsAgeBirthMin, &LifeDateSettings::stdMumsAgeBirthMin, 14},
        {&Prefs::stdMumsAgeBirthMax, &LifeDateSettings::stdMumsAgeBirthMax, 47},
        {&Prefs::stdDadsAgeBirthMin, &LifeDateSettings::stdDadsAgeBirthMin, 15},
        {&Prefs::stdDadsAgeBirthMax, &LifeDateSettings::stdDadsAgeBirthMax, 75},
        {&Prefs::stdHerAgeMarrMin, &LifeDateSettings::stdHerAgeMarrMin, 17},
        {&Prefs::stdHerAgeMarrMax, &LifeDateSettings::stdHerAgeMarrMax, 55},
        {&Prefs::stdHisAgeMarrMin, &LifeDateSettings::stdHisAgeMarrMin, 18},
        {&Prefs::stdHisAgeMarrMax, &LifeDateSettings::stdHisAgeMarrMax, 65},
    };
    StorePreferences([&] {
        for (const Age &a : ages)
            *a.pref = a.stored;
        Prefs::estFutureDeathDates = true;
        Prefs::autoAddSurnames = false;
        Prefs::allowRelsToSelf = true;
        Prefs::timelineFact[0][3] = false;   // parents' deaths (on by default)
        Prefs::timelineFact[4][1] = true;    // grandchildren's marriages (off by default)
        Prefs::recPrefSrcShortTitle = true;
        Prefs::autogenKeywords = true;
        Prefs::importImageProperties = true;
        Prefs::passwordKey = QStringLiteral("key of this site");
    });
    ASSERT_TRUE(StartApp());
    for (const Age &a : ages)
        EXPECT_EQ(*a.model, a.stored);
    EXPECT_TRUE(LifeDateSettings::estFutureDeathDates);
    EXPECT_FALSE(LifeDateSettings::autoAddSurnames);
    EXPECT_TRUE(GetRelSettingsSink().AllowRelsToSelf());
    EXPECT_FALSE(GetTimelineSettingsSink().Choices().fact[0][3]);
    EXPECT_TRUE(GetTimelineSettingsSink().Choices().fact[4][1]);
    EXPECT_TRUE(GetTimelineSettingsSink().Choices().fact[3][0]);   // a default still on
    EXPECT_TRUE(CSrcRec::preferShortTitle);
    EXPECT_TRUE(CObjRec::autogenKeywords);
    EXPECT_TRUE(CObjRec::importImageProperties);
    EXPECT_EQ(UtPasswordKey(), QByteArray("key of this site"));

    // A later change reaches the model through SaveAndApplyPreferences.
    for (const Age &a : ages)
        *a.pref = a.stored + 1;
    Prefs::estFutureDeathDates = false;
    Prefs::allowRelsToSelf = false;
    Prefs::timelineFact[0][3] = true;
    Prefs::passwordKey.clear();
    SaveAndApplyPreferences();
    for (const Age &a : ages)
        EXPECT_EQ(*a.model, a.stored + 1);
    EXPECT_FALSE(LifeDateSettings::estFutureDeathDates);
    EXPECT_FALSE(GetRelSettingsSink().AllowRelsToSelf());
    EXPECT_TRUE(GetTimelineSettingsSink().Choices().fact[0][3]);
    // An empty key falls back to the built-in one rather than to no key.
    EXPECT_EQ(UtPasswordKey(), QByteArray(kUtDefaultPasswordKey));
}

// Catches the commit broadcast leaving a relationship cache computed over a
// family link that was removed (the child still counted as the parent's
// descendant), and caches thrown away by a commit that changed no relationship.
TEST_F(Wiring, Commit_RemovedFamilyLinkClearsRelCaches_OtherEditsKeepThem)
{
    ASSERT_TRUE(StartApp());
    CIndRec *child = nullptr;
    CIndRec *parent = nullptr;
    CFamRec *family = nullptr;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && !parent; r = r->GetNextSibling()) {
        auto *ind = dynamic_cast<CIndRec *>(r);
        if (!ind || ind->CountParentFamilies(false) != 1)
            continue;
        CFamRec *fam = ind->GetNextParentFamily();
        CIndRec *a = nullptr;
        CIndRec *b = nullptr;
        if (fam)
            fam->GetPartners(&a, &b);
        if (a || b) {
            child = ind;
            family = fam;
            parent = a ? a : b;
        }
    }
    ASSERT_NE(parent, nullptr) << "the sample project has children with parents";

    CRTypeListCache *cache = parent->AcquireRelCache(2, true, true);
    ASSERT_NE(cache, nullptr);
    ASSERT_FALSE(cache->IsStale());
    EXPECT_TRUE(parent->IsDescendant(child, cache));

    // A name edit changes no relationship: the cache stays as computed.
    ASSERT_NE(child->GetPrimaryNameNode(), nullptr);
    child->GetPrimaryNameNode()->MarkChanged();
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(cache->IsStale());

    ASSERT_TRUE(child->UnlinkFromFamily(family, false, true));
    EXPECT_TRUE(cache->IsStale());
    RefreshRelCaches(parent, false);
    EXPECT_FALSE(cache->IsStale());
    EXPECT_FALSE(parent->IsDescendant(child, cache));
    parent->ReleaseRelCache();
}

// Catches a schema without the types the individual and family records read
// (here: no FAMC, FAMS or SEX) starting the program anyway, or failing without
// telling the user, or leaving the half-built model behind.
TEST_F(Wiring, Startup_SchemaWithoutRecordTypes_FailsWithInstallationError)
{
    const QByteArray plain = SchemaTest::PlainBuilder()
                                 .Def(0, "HEAD", 3065, "Record")
                                 .Def(0, "INDI", 3069, "IndRec")
                                 .Def(1, "NAME", 3078, "Name")
                                 .Def(0, "FAM", 3055, "FamRec")
                                 .End();
    QString error;
    ASSERT_TRUE(CSchema::Global().LoadPlain(plain, &error)) << error.toStdString();
    EXPECT_FALSE(StartApp());
    EXPECT_TRUE(Script().Texts().contains(QString::fromLatin1(kSchemaInstallError)))
        << Script().Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(IsDataModelReady());
    EXPECT_FALSE(CSchema::Global().IsLoaded());
    EXPECT_FALSE(NodeFactory::IsRegistered(QStringLiteral("CIndRec")));
    StopApp();

    // The installed schema starts the program again.
    EXPECT_TRUE(StartApp());
    EXPECT_TRUE(IsDataModelReady());
}

// Catches the foreign-file question ignoring "LS Gedcom Exts" (other programs'
// extensions stored as uncategorised data or excluded): it must be asked when
// either uncategorised-data preference is set, and Yes clears both.
TEST_F(Wiring, ForeignFile_UncategorisedDataPreferences_AskedAndCleared)
{
    ASSERT_TRUE(StartApp());
    struct Case { bool exclude; int extensions; int answer; bool asked; bool excludeAfter; int extensionsAfter; };
    const Case cases[] = {
        {false, 1, kIdYes, true, false, 0},
        {false, 2, kIdYes, true, false, 0},
        {true, 0, kIdYes, true, false, 0},
        {true, 2, kIdNo, true, true, 2},
        {false, 0, kIdYes, false, false, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        Prefs::excludeNonStdTags = c.exclude;
        Prefs::lsGedcomExts = c.extensions;
        const QString path = m_home.path() + QStringLiteral("/foreign%1.ged").arg(++n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 HEAD\r\n1 SOUR OTHERAPP\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n0 TRLR\r\n");
        file.close();
        const int before = Script().Count();
        if (c.asked)
            Script().Push(c.answer);
        // The document's load itself (the application's open adds notices
        // and questions of its own before it).
        m_app->GetDocument()->LoadFile(path, nullptr);
        const QStringList asked = Script().Texts().mid(before);
        EXPECT_EQ(asked.contains(QString::fromLatin1(AppText::kUncategorisedPrefs)), c.asked)
            << asked.join(QLatin1Char('|')).toStdString();
        if (c.asked && !asked.isEmpty())
            EXPECT_EQ(asked.first(), QString::fromLatin1(AppText::kUncategorisedPrefs));
        EXPECT_EQ(Prefs::excludeNonStdTags, c.excludeAfter);
        EXPECT_EQ(Prefs::lsGedcomExts, c.extensionsAfter);
        EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
    }
}

// Catches the project's own language not reaching the language packs: the
// sample's header says "English", so the English pack (and its variants) is
// the project's own language and translates nothing in the project's texts.
TEST_F(Wiring, ProjectLanguageCode_FollowsTheHeadersLanguageField)
{
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(m_app->IsDataOpen());
    EXPECT_EQ(GetLangHostSink().ProjectLanguageCode(), QStringLiteral("ENG"));
    QString code;
    EXPECT_EQ(LangProjectLanguageDisplayName(&code), QStringLiteral("English (ENG)"));
    EXPECT_EQ(code, QStringLiteral("ENG"));
    EXPECT_EQ(LangGetTranslationLabel(QStringLiteral("FRA")), QStringLiteral("ENG \u2192 FRA"));

    CRecordNode *header = GetHeaderRecord(false);
    ASSERT_NE(header, nullptr);
    auto *lang = dynamic_cast<CEnumNode *>(header->FindChild(3070));
    ASSERT_NE(lang, nullptr);
    lang->AssignIndex(1);   // "English-US"
    EXPECT_EQ(GetLangHostSink().ProjectLanguageCode(), QStringLiteral("ENG"));
    lang->AssignIndex(-1);   // no language given
    EXPECT_TRUE(GetLangHostSink().ProjectLanguageCode().isEmpty());
    lang->AssignIndex(0);

    // Nothing open: no project language.
    ASSERT_TRUE(m_app->CloseProject(true, true));
    EXPECT_TRUE(GetLangHostSink().ProjectLanguageCode().isEmpty());
}

// Source bibliography texts come from the citation formatter with the generic
// format when the source has no template: the sample's sources have titles,
// so none may fall back to "(no text)".
TEST_F(Wiring, SourceCitationSink_FormatsBibliographyFromGenericFormat)
{
    ASSERT_TRUE(StartApp());
    int sources = 0;
    for (CDataNode *r = CDataNode::GetRecordRoot(3)->GetFirstChild(); r; r = r->GetNextSibling()) {
        auto *source = dynamic_cast<CSrcRec *>(r);
        if (!source || source->GetTemplate() || !source->FindChild(TypeId::TITL))
            continue;
        ++sources;
        QString text;
        EXPECT_TRUE(source->GetBibliographyText(text, nullptr));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("(no text)"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ERROR"))) << text.toStdString();
    }
    EXPECT_GT(sources, 0);
}
