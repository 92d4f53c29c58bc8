// Start-up wiring: after CQkApp::InitInstance every service the model asks of
// the layers above is connected and the model's own copies of preferences
// follow the preferences; ExitInstance takes all of it down again so that a
// second start-up in the same process works.

#include "appfixture.h"

#include "app/appservices.h"
#include "app/qkdoc.h"
#include "model/ansel.h"
#include "model/calendar.h"
#include "model/customtypes.h"
#include "model/datamodel.h"
#include "model/datenode.h"
#include "model/factset.h"
#include "model/facttype.h"
#include "model/mediamixin.h"
#include "model/namenode.h"
#include "model/nodefactory.h"
#include "model/schema.h"
#include "model/srcrec.h"
#include "model/typenode.h"
#include "model/valuenode.h"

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
    SaveAndApplyPreferences();
    EXPECT_TRUE(CNameNode::surnamesInUpperCase);
    EXPECT_EQ(dateSettings().defaultYearRange, 5);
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

    // Hooks that the schema, the fact sets and the records call.
    EXPECT_NE(CSchema::TreeHooks().numberNewRecord, nullptr);
    EXPECT_NE(CSchema::FactHooks().reloadAll, nullptr);
    EXPECT_NE(CustomTypeHooks().flagsFilePath, nullptr);
    EXPECT_NE(FactSetHooks().redrawAll, nullptr);
    EXPECT_NE(FactTypeHooks().defaultTemplate, nullptr);
    EXPECT_NE(GetSourceRecHooks().genericSourceFormat, nullptr);
    EXPECT_NE(GetValueNodeHooks().hasSpouseFamily, nullptr);
    EXPECT_TRUE(static_cast<bool>(GetMediaHooks().projectDataFolder));
    EXPECT_EQ(GetFactTypesProgramFolder(), m_app->AppFolder(7));
    EXPECT_EQ(GetFactTypesStandardFolder(), m_app->AppFolder(26));
    EXPECT_EQ(GetFactTypesCustomFolder(), m_app->AppFolder(27));
    EXPECT_TRUE(CustomTypeHooks().flagsFilePath().endsWith(QStringLiteral("/Flags/flags.qka")));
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
    EXPECT_EQ(CustomTypeHooks().flagsFilePath, nullptr);
    EXPECT_EQ(FactSetFolders().projectFolder, nullptr);
    EXPECT_EQ(FactSetHooks().redrawAll, nullptr);
    EXPECT_EQ(CSchema::FactHooks().reloadAll, nullptr);
    EXPECT_FALSE(static_cast<bool>(GetMediaHooks().projectMode));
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
    ClearTypeNodes();
    CFactSet::FreeAll();
    ASSERT_EQ(CFactSet::Head(), nullptr);
    m_app->OnInstanceBroadcast(3, OtherThreadId());
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 4);
    QCoreApplication::processEvents();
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
    EXPECT_TRUE(GetMediaHooks().projectMode());
    EXPECT_EQ(GetMediaHooks().projectDataFolder(), m_app->ProjectFolderPath(ProjectFolder::Data));

    ASSERT_NE(CreateFactSet(QStringLiteral("Local"), true), nullptr);
    ASSERT_NE(CFactSet::Head(), nullptr);
    EXPECT_TRUE(CFactSet::Head()->IsProject());

    ASSERT_TRUE(m_app->CloseProject(true, true));
    EXPECT_TRUE(GetFactTypesProjectFolder().isEmpty());
    for (CFactSet *set = CFactSet::Head(); set; set = set->Next())
        EXPECT_FALSE(set->IsProject());
    EXPECT_FALSE(GetMediaHooks().projectMode());

    // Opening the project again brings its saved set back.
    m_app->OpenDocumentFile(folder + QStringLiteral("/Smith.qk_proj"));
    ASSERT_NE(CFactSet::Head(), nullptr);
    EXPECT_TRUE(CFactSet::Head()->IsProject());
    EXPECT_EQ(CFactSet::Head()->Name(), QStringLiteral("Local"));
}
