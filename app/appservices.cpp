#include "app/appservices.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/startup.h"
#include "core/utpassword.h"
#include "core/ui/messageservice.h"
#include "richtext/richtext.h"
#include "model/records/noterec.h"
#include "model/stream/ansel.h"
#include "model/dates/calendar.h"
#include "model/schema/customtypes.h"
#include "model/records/extfact.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/records/linking.h"
#include "model/records/mediaobject.h"
#include "model/values/namenode.h"
#include "model/records/objrec.h"
#include "model/relations/relcache.h"
#include "model/schema/schema.h"
#include "model/records/srcrec.h"
#include "model/values/valuenode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"
#include "ui/uiappsink.h"

#include <QFileInfo>

#include <memory>

namespace {

CQkApp *g_servicesApp = nullptr;   // not owned

// The application the hooks ask; null outside start-up and shut-down (the
// hooks then answer as if nothing were known).
CQkApp *App()
{
    return g_servicesApp;
}

void ReportSchemaError(const QString &text)
{
    UtMessageBox(nullptr, text, QString(), kMbOk | kMbIconError);
}

QString Folder(int id)
{
    CQkApp *app = App();
    return app ? app->AppFolder(id, false) : QString();
}

// ---- custom types ----

bool UsSpelling()
{
    return Prefs::language == 1;
}

QString FlagsFilePath()
{
    const QString folder = Folder(9);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/flags.qka");
}

bool AskCreateFlag()
{
    return UtMessageBox(nullptr, QStringLiteral("Flag not found.  Create a new flag?"), QString(),
                        kMbOkCancel | kMbIconQuestion) == kIdOk;
}

// ---- fact sets ----

QString FactTypesProgramFolder() { return Folder(7); }
QString FactTypesStandardFolder() { return Folder(26); }
QString FactTypesCustomFolder() { return Folder(27); }

// Only while a project with a saved file is open.
QString FactTypesProjectFolder()
{
    CQkApp *app = App();
    if (!app || !app->IsProjectMode() || !app->GetDocument() || app->GetDocument()->GetPathName().isEmpty())
        return QString();
    return app->AppFolder(66, false);
}

void RedrawAll()
{
    if (CQkApp *app = App())
        app->RedrawAllWindows(false);
}

QString DefaultFactTemplate(bool family, bool attribute)
{
    if (family)
        return attribute ? CPrefs::GetDefaultFamAttrSentence() : CPrefs::GetDefaultFamEventSentence();
    return attribute ? CPrefs::GetDefaultIndAttrSentence() : CPrefs::GetDefaultIndEventSentence();
}

QString DefaultWitnessTemplate()
{
    return CPrefs::GetDefaultWitnessSentence();
}

// ---- sources ----

QString GenericSourceFormat(int index)
{
    return CPrefs::GetGenericSourceFormat(index);
}

// How the record classes ask the user. Messages go through the message
// service; the sex, individual and family pickers are dialogs that do not
// exist yet, so they answer "cancelled" (the operation is then not done).
class CAppRecordUiSink : public CRecordUiSink
{
public:
    int AskSex(const QString &) override { return -1; }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override { return nullptr; }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = true;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &text, bool okCancel) override
    {
        CQkApp *app = App();
        QWidget *owner = app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr;
        if (!okCancel) {
            UtMessageBox(owner, text, QString(), kMbOk);
            return true;
        }
        return UtMessageBox(owner, text, QString(), kMbOkCancel) == kIdOk;
    }
};

CAppRecordUiSink g_recordUiSink;

// How the media records ask the user about a missing file. The "File Not
// Found" and search dialogs do not exist yet: the user is told that the file
// is missing and the repair is cancelled, which leaves the link as it was.
class CAppMediaUiSink : public CMediaUiSink
{
public:
    int AskFileNotFound(const QString &fullPath) override
    {
        ShowMessage(QStringLiteral("File not found:\n%1").arg(fullPath));
        return Cancel;
    }
    QString SearchForFile(const QString &, bool *browse, bool *cancelled) override
    {
        if (browse)
            *browse = false;
        if (cancelled)
            *cancelled = true;
        return QString();
    }
    QString BrowseForFile(const QString &, const QString &) override { return QString(); }
    void ShowMessage(const QString &text) override
    {
        CQkApp *app = App();
        UtMessageBox(app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr, text, QString(), kMbOk);
    }
    void RunCommand(int command) override
    {
        CQkApp *app = App();
        if (app && app->GetMainFrame())
            app->GetMainFrame()->ExecuteCommand(command);
    }
};

CAppMediaUiSink g_mediaUiSink;

// What the control kit asks of the application: its folders and its change
// broadcast (font and colour changes reach every open window through it).
class CAppUiSink : public CUiAppSink
{
public:
    explicit CAppUiSink(CQkApp *app) : m_app(app) {}
    QString AppFolder(int id) override { return m_app ? m_app->AppFolder(id, false) : QString(); }
    void Broadcast(int hint, bool redrawMainWindow) override
    {
        if (!m_app)
            return;
        m_app->Broadcast(nullptr, hint, nullptr, false);
        if (redrawMainWindow)
            m_app->RedrawAllWindows(false);
    }

private:
    CQkApp *m_app;   // not owned
};

std::unique_ptr<CAppUiSink> g_uiSink;

void SetPendingIdleCommand(int command)
{
    if (CQkApp *app = App())
        app->SetPendingIdleCommand(command);
}

} // namespace

void ApplyPreferencesToModel()
{
    DateSettings dates = dateSettings();
    dates.use1582 = Prefs::use1582;
    dates.stdDateFmt = Prefs::stdDateFmt;
    dates.shortDateFmt = Prefs::shortDateFmt;
    dates.shortDateSep = Prefs::shortDateSep.unicode();
    dates.allowNumericDates = Prefs::allowNumericDates;
    dates.numericDateFormat = Prefs::numericDateFormat;
    dates.numericDateSep = Prefs::numericDateSeparator.unicode();
    dates.defaultYearRange = Prefs::defaultYearRange;
    dates.useCirca = Prefs::useCircaForApproxDates;
    dates.displayQuarterDates = Prefs::displayQuarterDates;
    setDateSettings(dates);
    if (ApplyLocaleDateDefaults()) {
        // The locale filled in what the preferences left unset: keep it.
        const DateSettings &filled = dateSettings();
        Prefs::shortDateFmt = filled.shortDateFmt;
        Prefs::shortDateSep = QChar(filled.shortDateSep);
        Prefs::stdDateFmt = filled.stdDateFmt;
        CPrefs::Save();
    }

    CNameNode::surnamesInUpperCase = Prefs::surnamesInUpperCase;
    CNameNode::surnameSlashes = Prefs::surnameSlashes;

    // Life spans and the ages at birth and marriage that estimates and
    // plausibility checks assume.
    LifeDateSettings::stdLifespanMax = Prefs::stdLifespanMax;
    LifeDateSettings::stdMumsAgeBirthMin = Prefs::stdMumsAgeBirthMin;
    LifeDateSettings::stdMumsAgeBirthMax = Prefs::stdMumsAgeBirthMax;
    LifeDateSettings::stdDadsAgeBirthMin = Prefs::stdDadsAgeBirthMin;
    LifeDateSettings::stdDadsAgeBirthMax = Prefs::stdDadsAgeBirthMax;
    LifeDateSettings::stdHerAgeMarrMin = Prefs::stdHerAgeMarrMin;
    LifeDateSettings::stdHerAgeMarrMax = Prefs::stdHerAgeMarrMax;
    LifeDateSettings::stdHisAgeMarrMin = Prefs::stdHisAgeMarrMin;
    LifeDateSettings::stdHisAgeMarrMax = Prefs::stdHisAgeMarrMax;
    LifeDateSettings::estFutureDeathDates = Prefs::estFutureDeathDates;
    LifeDateSettings::autoAddSurnames = Prefs::autoAddSurnames;

    // Relationships and the relatives' facts of the timeline.
    SetAllowRelsToSelf(Prefs::allowRelsToSelf);
    static_assert(Prefs::kTimelineGroupCount == 5 && Prefs::kTimelineEventCount == 4, "timeline choices are 5 groups of 4");
    TimelineChoices timeline;
    for (int g = 0; g < Prefs::kTimelineGroupCount; ++g)
        for (int e = 0; e < Prefs::kTimelineEventCount; ++e)
            timeline.fact[g][e] = Prefs::timelineFact[g][e];
    CIndRec::SetTimelineChoices(timeline);

    // Record preferences.
    CSrcRec::preferShortTitle = Prefs::recPrefSrcShortTitle;
    CObjRec::autogenKeywords = Prefs::autogenKeywords;
    CObjRec::importImageProperties = Prefs::importImageProperties;

    // Stored passwords: an empty key falls back to the built-in default.
    UtSetPasswordKey(Prefs::passwordKey.toUtf8());
}

void SaveAndApplyPreferences()
{
    CPrefs::Save();
    ApplyPreferencesToModel();
}

void RegisterAppModelServices(CQkApp *app)
{
    g_servicesApp = app;
    CSchema::SetErrorReporter(&ReportSchemaError);

    CCustomTypeHooks &custom = CustomTypeHooks();
    custom.usSpelling = &UsSpelling;
    custom.flagsFilePath = &FlagsFilePath;
    custom.askCreateFlag = &AskCreateFlag;
    // addCustomFlagDialog: no flag dialog yet (the caller then makes no flag).

    CFactSetFolders &folders = FactSetFolders();
    folders.programFolder = &FactTypesProgramFolder;
    folders.standardFolder = &FactTypesStandardFolder;
    folders.customFolder = &FactTypesCustomFolder;
    folders.projectFolder = &FactTypesProjectFolder;
    FactSetHooks().redrawAll = &RedrawAll;

    CFactTypeHooks &factTypes = FactTypeHooks();
    factTypes.defaultTemplate = &DefaultFactTemplate;
    factTypes.defaultWitnessTemplate = &DefaultWitnessTemplate;
    // languageTemplate: no language packs yet.

    GetSourceRecHooks().genericSourceFormat = &GenericSourceFormat;
    GetValueNodeHooks().setPendingIdleCommand = &SetPendingIdleCommand;
    SetRecordUiSink(&g_recordUiSink);
    SetMediaUiSink(&g_mediaUiSink);
    // Notes exported as plain text lose their markup through the rich-text engine.
    GetNoteRecHooks().markupToPlainText = &RichMarkupToPlainText;

    MediaHooks &media = GetMediaHooks();
    media.projectMode = [] { return App() && App()->IsProjectMode() && App()->IsDataOpen(); };
    media.projectDataFolder = [] {
        QString folder;
        if (CQkApp *a = App())
            a->GetProjectDataFolder(folder, false);
        return folder;
    };
    media.makeNewMediaFileName = [](const QString &base, const QString &ext, const QString &title) {
        QString out;
        if (CQkApp *a = App())
            a->MakeUniqueMediaFileName(base, out, ext, title);
        return out;
    };
}

void UnregisterAppModelServices()
{
    CSchema::SetErrorReporter(nullptr);
    CustomTypeHooks() = CCustomTypeHooks();
    FactSetFolders() = CFactSetFolders();
    FactSetHooks() = CFactSetHooks();
    CFactTypeHooks &factTypes = FactTypeHooks();
    factTypes.defaultTemplate = nullptr;
    factTypes.defaultWitnessTemplate = nullptr;
    GetSourceRecHooks().genericSourceFormat = nullptr;
    GetValueNodeHooks().setPendingIdleCommand = nullptr;
    GetNoteRecHooks().markupToPlainText = nullptr;
    if (GetRecordUiSink() == &g_recordUiSink)
        SetRecordUiSink(nullptr);
    if (GetMediaUiSink() == &g_mediaUiSink)
        SetMediaUiSink(nullptr);
    MediaHooks &media = GetMediaHooks();
    media.projectMode = nullptr;
    media.projectDataFolder = nullptr;
    media.makeNewMediaFileName = nullptr;
    g_servicesApp = nullptr;
}

bool LoadInstalledAnselTables(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/asm.dat")) ||
        !QFileInfo::exists(folder + QStringLiteral("/asm2.dat"))) {
        AnselTables::setActive(nullptr);
        return false;
    }
    QString error;
    auto tables = AnselTables::loadFolder(folder, &error);
    if (!tables) {
        // A damaged table must not stop the program: the built-in tables are
        // the same mapping.
        qWarning("ANSEL tables not loaded: %s", qPrintable(error));
        AnselTables::setActive(nullptr);
        return false;
    }
    AnselTables::setActive(std::move(tables));
    return true;
}

void RegisterAppUiServices(CQkApp *app)
{
    g_uiSink = std::make_unique<CAppUiSink>(app);
    SetUiAppSink(g_uiSink.get());
    UiSetImageFolder(app->AppFolder(AppFolder::Program, false) + QStringLiteral("/ui"));
}

void UnregisterAppUiServices()
{
    FreeSchemeBrushes();
    FreeFontSettings();
    if (&GetUiAppSink() == g_uiSink.get())
        SetUiAppSink(nullptr);
    g_uiSink.reset();
}
