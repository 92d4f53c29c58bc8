#include "app/appservices.h"
#include "core/appids.h"
#include "prefs/ui/prefspages.h"

#include "app/addrelatives.h"
#include "app/appcommands.h"


#include "app/mainframe.h"
#include "app/prefswiring.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/startup.h"
#include "diagram/options/boxfeatures.h"
#include "core/utpassword.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "media/ui/copytoprojdlg.h"
#include "model/values/textnode.h"
#include "richtext/richtext.h"
#include "richtext/kwtwriters.h"
#include "sources/citationtext.h"
#include "language/engine/qklanguage.h"
#include "model/records/noterec.h"
#include "model/ui/addfactdlg.h"
#include "model/ui/modeldlgsink.h"
#include "model/stream/ansel.h"
#include "model/dates/calendar.h"
#include "model/schema/customtypes.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/gedcom/baddatanotes.h"
#include "model/values/linknodes.h"
#include "model/facts/factset.h"
#include "model/gedcom/gedcomwriter.h"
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
#include "model/records/autocitation.h"
#include "model/values/valuenode.h"
#include "prefs/prefs.h"
#include "query/qkexpr.h"
#include "report/document/newrptformatter.h"
#include "workspace/workspacehost.h"
#include "report/engine/reportfactory.h"
#include "report/ui/reportservices.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/flagaddcustomdlg.h"
#include "records/ui/groupsdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recordpick.h"
#include "recordlists/ui/recselexnew.h"
#include "recordlists/ui/selectfamdlg.h"
#include "records/ui/addreldlgs.h"
#include "ui/colours.h"
#include "ui/filenamedlg.h"
#include "ui/fontsettings.h"
#include "ui/uiappsink.h"
#include "diagram/textschemes/textschemelist.h"
#include "diagram/ui/textschemes/textschemedlgs.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include "app/broadcastsink.h"
#include "import/importdispatch.h"
#include "language/packs/langfiles.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "core/ui/utshell.h"
#include "model/ui/datedlg.h"
#include "recordlists/ui/selectordlg.h"
#include "richtext/edit/qkricheditdlg.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include "propbox/datactldate.h"
#include "propbox/propertydlg.h"
#include "model/tree/recordnode.h"
#include "workspace/workspacehost.h"
#include "app/propertyboxhost.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

CQkApp *g_servicesApp = nullptr;   // not owned

// The diagram text schemes' folders are the application's.
class CAppTextSchemeFolders final : public CTextSchemeFolderSink
{
public:
    QString TextSchemeFolder(int folderId) override { return app ? app->AppFolder(folderId) : QString(); }
    CQkApp *app = nullptr;   // not owned
};
CAppTextSchemeFolders g_textSchemeFolders;

// The record pickers' New... makes research notes from the templates of the
// research-note folder, as the main menu does.
class CAppResearchNotes final : public CRecSelExResearchNoteSink
{
public:
    QString ResearchTemplatesFolder() override { return app ? app->AppFolder(AppFolder::AutotextResearch) : QString(); }
    CDataNode *MakeResearchNote(const QString &templatePath) override
    {
        return app ? app->AddResearchNote(templatePath) : nullptr;
    }
    CQkApp *app = nullptr;   // not owned
};
CAppResearchNotes g_researchNotes;

// The application the hooks ask; null outside start-up and shut-down (the
// hooks then answer as if nothing were known).
CQkApp *App()
{
    return g_servicesApp;
}

// A schema that cannot be loaded is an installation error the user must see.
class CAppSchemaErrorSink final : public CSchemaErrorSink
{
public:
    void ReportSchemaError(const QString &text) override
    {
        UtMessageBox(nullptr, text, QString(), kMbOk | kMbIconError);
    }
};

CAppSchemaErrorSink g_schemaErrorSink;

QString Folder(int id)
{
    CQkApp *app = App();
    return app ? app->AppFolder(id, false) : QString();
}

// ---- custom types ----

// The spelling preference and the flags file in the application's flags folder.
class CAppCustomTypeSink final : public CCustomTypeSink
{
public:
    bool UsSpelling() override { return Prefs::language == 1; }
    QString FlagsFilePath() override
    {
        const QString folder = Folder(9);
        return folder.isEmpty() ? QString() : folder + QStringLiteral("/flags.qka");
    }
};

CAppCustomTypeSink g_customTypeSink;

// A missing flag: the user is asked, then names the new flag in the
// add-custom-flag dialog.
class CAppCustomFlagUiSink final : public CCustomFlagUiSink
{
public:
    bool AskCreateFlag() override
    {
        return UtMessageBox(nullptr, QStringLiteral("Flag not found.  Create a new flag?"), QString(),
                            kMbOkCancel | kMbIconQuestion) == kIdOk;
    }
    bool AddCustomFlagDialog(QString *name, QString *tag, int) override
    {
        CQkApp *app = App();
        return RunAddCustomFlagDialog(app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr, name, tag);
    }
};

CAppCustomFlagUiSink g_customFlagUiSink;

// ---- fact sets ----

class CAppFactSetFolderSink final : public CFactSetFolderSink
{
public:
    QString ProgramFolder() override { return Folder(7); }
    QString StandardFolder() override { return Folder(26); }
    QString CustomFolder() override { return Folder(27); }
    // Only while a project with a saved file is open.
    QString ProjectFolder() override
    {
        CQkApp *app = App();
        if (!app || !app->IsProjectMode() || !app->GetDocument() || app->GetDocument()->GetPathName().isEmpty())
            return QString();
        return app->AppFolder(AppFolder::ProjectFactTypes, false);
    }
};

CAppFactSetFolderSink g_factSetFolderSink;

class CAppFactSetChangeSink final : public CFactSetChangeSink
{
public:
    void RedrawAll() override
    {
        if (CQkApp *app = App())
            app->RedrawAllWindows(false);
    }
};

CAppFactSetChangeSink g_factSetChangeSink;

// The preferences' default templates (no language packs yet: the fact types'
// language sink stays the model's default).
class CAppFactTemplateDefaultsSink final : public CFactTemplateDefaultsSink
{
public:
    QString DefaultTemplate(bool family, bool attribute) override
    {
        if (family)
            return attribute ? CPrefs::GetDefaultFamAttrSentence() : CPrefs::GetDefaultFamEventSentence();
        return attribute ? CPrefs::GetDefaultIndAttrSentence() : CPrefs::GetDefaultIndEventSentence();
    }
    QString DefaultWitnessTemplate() override { return CPrefs::GetDefaultWitnessSentence(); }
};

CAppFactTemplateDefaultsSink g_factTemplateDefaultsSink;

// ---- sources ----

// The generic source formats come from the preferences; source titles and
// bibliography texts are formatted by the citation formatter, in the report's
// language when one is given (the language context is a CQkLanguage).
class CAppSourceCitationSink final : public CSourceCitationSink
{
public:
    QString GenericSourceFormat(int index) override { return CPrefs::GetGenericSourceFormat(index); }
    QString FormatCitationText(const CSrcRec *source, const QString &format, int kind, void *language) override
    {
        QString out;
        if (!source || format.isEmpty())
            return out;
        // kind 0 is the record title (plain text); the others are markup.
        ::FormatCitationText(nullptr, const_cast<CSrcRec *>(source), source->GetTemplate(), format, out, kind != 0,
                             static_cast<CQkLanguage *>(language));
        return out;
    }
    QString TranslateMiscText(void *language, const QString &text) override
    {
        QString copy = text;
        if (language)
            static_cast<CQkLanguage *>(language)->TranslateMiscText(copy, 0, false);
        return copy;
    }
    QString EscapeMarkup(const QString &text) override
    {
        QString copy = text;
        return KwtEncode(copy);
    }
    const CRecordNode *AutoCitationSource() override
    {
        return AutoCitation::PreparedSource();
    }
};

CAppSourceCitationSink g_sourceCitationSink;

// How the record classes ask the user. Messages go through the message
// service, the sex through the choose-sex dialog, an individual through the
// link picker, a family through the general picker over the families
// offered, and the family to join when an existing person is linked through
// the family-link choice.
class CAppRecordUiSink : public CRecordUiSink
{
public:
    int AskSex(const QString &caption) override { return AskSexDialog(Owner(), caption); }
    CIndRec *PickIndividual(const QString &title, int roleTypeId, const CIndRec *exclude,
                            const CFamRec *context) override
    {
        return PickIndividualForLink(Owner(), title, roleTypeId, exclude, context);
    }
    CFamRec *ChooseFamily(int mode, const QList<CFamRec *> &families, CIndRec *subject, CIndRec *other, int *role,
                          bool *cancelled) override
    {
        return ChooseLinkFamily(Owner(), mode, families, subject, other, role, cancelled);
    }
    CFamRec *PickFamily(const QString &prompt, const QList<CFamRec *> &families) override
    {
        return PickFamilyFromList(Owner(), prompt, families);
    }
    bool ShowMessage(const QString &text, bool okCancel) override
    {
        QWidget *owner = Owner();
        if (!okCancel) {
            UtMessageBox(owner, text, QString(), kMbOk);
            return true;
        }
        return UtMessageBox(owner, text, QString(), kMbOkCancel) == kIdOk;
    }

private:
    static QWidget *Owner()
    {
        CQkApp *app = App();
        return app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr;
    }
};

CAppRecordUiSink g_recordUiSink;

// How the media records ask the user about a missing file: the "File Not
// Found" dialog with its three ways on, the search of the local disks
// (starting in the documents folder) and the open-file dialog.
class CAppMediaUiSink : public CMediaUiSink
{
public:
    int AskFileNotFound(const QString &fullPath) override
    {
        CUtFileNotFoundDlg dialog(Owner());
        dialog.path = QDir::toNativeSeparators(fullPath);
        dialog.InitControls();
        if (AppExecDialog(&dialog) != QDialog::Accepted)
            return Cancel;
        switch (dialog.choice) {
        case CUtFileNotFoundDlg::kChoiceSearch: return LetProgramSearch;
        case CUtFileNotFoundDlg::kChoiceLinkTool: return OpenLinksTool;
        default: return SearchManually;
        }
    }
    QString SearchForFile(const QString &fileName, bool *browse, bool *cancelled) override
    {
        CUtSearchingDlg dialog(Owner());
        dialog.fileName = fileName;
        if (CQkApp *app = App())
            app->GetAppFolder(AppFolder::MyDocuments, dialog.startFolder, false);
        const int result = dialog.DoModal();
        if (browse)
            *browse = result == CUtSearchingDlg::kResultBrowse;
        if (cancelled)
            *cancelled = result == CUtSearchingDlg::kResultCancel;
        return result == CUtSearchingDlg::kResultEnded ? dialog.foundPath : QString();
    }
    QString BrowseForFile(const QString &initialPath, const QString &title) override
    {
        QString chosen;
        if (!AppPromptOpenFile(Owner(), title, QStringLiteral("All Files (*.*)|*.*||"), initialPath, &chosen))
            return QString();
        return chosen;
    }
    void ShowMessage(const QString &text) override { UtMessageBox(Owner(), text, QString(), kMbOk); }
    void RunCommand(int command) override
    {
        CQkApp *app = App();
        if (app && app->GetMainFrame())
            app->GetMainFrame()->ExecuteCommand(command);
    }

private:
    static QWidget *Owner()
    {
        CQkApp *app = App();
        return app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr;
    }
};

CAppMediaUiSink g_mediaUiSink;

// The open project as the media items see it: project mode only while its
// data is open.
class CAppMediaProjectSink final : public CMediaProjectSink
{
public:
    bool ProjectMode() override { return App() && App()->IsProjectMode() && App()->IsDataOpen(); }
    QString ProjectDataFolder() override
    {
        QString folder;
        if (CQkApp *a = App())
            a->GetProjectDataFolder(folder, false);
        return folder;
    }
    QString MakeNewMediaFileName(const QString &base, const QString &ext, const QString &title) override
    {
        QString out;
        if (CQkApp *a = App())
            a->MakeUniqueMediaFileName(base, out, ext, title);
        return out;
    }
    QString StandaloneFileFolder() override
    {
        CQkApp *a = App();
        if (!a || a->IsProjectMode() || !a->IsDataOpen())
            return QString();
        const QString path = a->GetDocPathName();
        return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    }
};

CAppMediaProjectSink g_mediaProjectSink;

// The report paginator's requests of the windows.
class CAppRptFormatterSink final : public CRptFormatterSink
{
public:
    // A report picture that cannot be held asks every window to free its
    // drawing resources before it is loaded again.
    void FreeDrawingResources() override
    {
        if (g_servicesApp)
            g_servicesApp->BroadcastFreeResources();
    }
    // The notice of pictures it could not make. It is raised while pages
    // are drawn, so the window comes after the paint.
    void ShowNotice(int kind) override
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [kind]() {
            CWindowRequest request;
            request.kind = WindowKind::Notifications;
            request.number = kind;
            if (CWorkspaceHost *host = WorkspaceHost())
                host->RequestWindow(request);
        });
    }
};
CAppRptFormatterSink g_rptFormatterSink;

// The copy question's last folder: a setting of the project file.
class CAppLastMediaFolder final : public CMeLastFolderSink
{
public:
    QString LastMediaFolder() override
    {
        QString folder;
        if (CQkApp *a = App())
            a->GetProjectSetting(1, folder);
        return folder;
    }
    void SetLastMediaFolder(const QString &folder) override
    {
        if (CQkApp *a = App())
            a->SetProjectSetting(1, folder);
    }
};
CAppLastMediaFolder g_lastMediaFolder;

// What the control kit asks of the application: its folders and its change
// broadcast (font and colour changes reach every open window through it).
class CAppUiSink : public CUiAppSink
{
public:
    explicit CAppUiSink(CQkApp *app) : m_app(app) {}
    QString AppFolder(int id) override { return m_app ? m_app->AppFolder(id, false) : QString(); }
    void Broadcast(BroadcastHint hint, bool redrawMainWindow) override
    {
        if (!m_app)
            return;
        m_app->Broadcast(nullptr, hint, nullptr, false);
        if (redrawMainWindow)
            m_app->RedrawAllWindows(false);
    }
    void ShowPreferences(int page) override
    {
        if (m_app)
            RunPreferencesDialog(m_app, m_app->GetMainFrame(), page);
    }

private:
    CQkApp *m_app;   // not owned
};

std::unique_ptr<CAppUiSink> g_uiSink;

// The report engine's folders: shipped and user definitions, books, plugins.
class CAppRptFolderSink final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override { return g_servicesApp ? g_servicesApp->AppFolder(id, false) : QString(); }
};

CAppRptFolderSink g_rptFolderSink;

// Notes exported as plain text lose their markup through the rich-text
// engine; rich-text fields are displayed (Focus Window, record lists) as it
// renders their markup, not as stored.
class CAppNoteMarkupSink final : public CNoteMarkupSink
{
public:
    QString MarkupToPlainText(const QString &markup, bool keepPrivate) override
    {
        return RichMarkupToPlainText(markup, keepPrivate);
    }
    QString FieldPlainText(const CEditRichNode &field) override { return RichFieldPlainText(field); }
};

CAppNoteMarkupSink g_noteMarkupSink;

// The value nodes' idle command (the name-slashes notice) runs once the
// application's event loop is idle.
class CAppIdleCommandSink final : public CIdleCommandSink
{
public:
    void SetPendingIdleCommand(int command) override
    {
        if (CQkApp *app = App())
            app->SetPendingIdleCommand(command);
    }
};

CAppIdleCommandSink g_idleCommandSink;

// ---- preference values the engines ask for when they need them ----

// "Allow Rels To Self", read at the start of each relationship search.
class CAppRelSettingsSink final : public CRelSettingsSink
{
public:
    bool AllowRelsToSelf() override { return Prefs::allowRelsToSelf; }
};

CAppRelSettingsSink g_relSettingsSink;

// The twenty "TimelineFact-..." values, read once per timeline.
class CAppTimelineSettingsSink final : public CTimelineSettingsSink
{
public:
    TimelineChoices Choices() override
    {
        static_assert(Prefs::kTimelineGroupCount == 5 && Prefs::kTimelineEventCount == 4,
                      "timeline choices are 5 groups of 4");
        TimelineChoices timeline;
        for (int g = 0; g < Prefs::kTimelineGroupCount; ++g)
            for (int e = 0; e < Prefs::kTimelineEventCount; ++e)
                timeline.fact[g][e] = Prefs::timelineFact[g][e];
        return timeline;
    }
    bool FullNames() override { return Prefs::pdShowTimelineFullNames; }
};

CAppTimelineSettingsSink g_timelineSettingsSink;

// The diagrams' icons folder, found once when the model's services are
// registered (the box painter asks for it per icon).
class CAppDiagramSettingsSink final : public CDiagramSettingsSink
{
public:
    QString IconsFolder() override { return iconsFolder; }
    QString iconsFolder;
};

CAppDiagramSettingsSink g_diagramSettingsSink;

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
    FollowLocaleDateDefaults();

    CNameNode::surnamesInUpperCase = Prefs::surnamesInUpperCase;
    CNameNode::surnameSlashes = Prefs::surnameSlashes;

    // Life spans and the ages at birth and marriage that estimates and
    // plausibility checks assume.
    LifeDateSettings::stdLifespanAvg = Prefs::stdLifespanAvg;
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

    // The record order of written GEDCOM files.
    SetGedcomFamiliesFirst(Prefs::fileOutFamiliesFirst);
    SetGedcomSaveUtf16(Prefs::utf16);
    SetGedcomReoutputHeader(PrefsSessionReoutputHeader());

    // What the expression functions read of the preferences.
    CQkFunctionSettings::mapUnitsKilometres = Prefs::mapUnits == 1;
    CQkFunctionSettings::showTimelineFacts = Prefs::pdShowTimelineFacts;
    CQkFunctionSettings::timelineCutoff = Prefs::efTimelineCutoff;

    // Record preferences.
    CSrcRec::preferShortTitle = Prefs::recPrefSrcShortTitle;
    CObjRec::autogenKeywords = Prefs::autogenKeywords;
    CObjRec::importImageProperties = Prefs::importImageProperties;
    // A family that loses its last member goes with it.
    CFamRec::autoCleanup = Prefs::autoCleanupFamilyRecords;
    // Coordinates are shown in the chosen form (they are stored in one).
    CLatLongNode::displayFormat = Prefs::latLongFormat;
    // The GEDCOM reader moves values no field can hold into notes.
    SetGedcomBadDataToNotes(Prefs::badDataToNotes);

    // The date field's warnings of implausible dates ("Warn of possible
    // errors on data entry").
    CDataCtlDate::SetDateWarnings(Prefs::validateOnDataEntry);

    // Stored passwords: an empty key falls back to the built-in default.
    UtSetPasswordKey(Prefs::passwordKey.toUtf8());
}

bool FollowLocaleDateDefaults()
{
    if (!RefreshDateSettings())
        return false;
    // The locale filled in what the preferences leave to it: keep it.
    const DateSettings &filled = dateSettings();
    Prefs::shortDateFmt = filled.shortDateFmt;
    Prefs::shortDateSep = QChar(filled.shortDateSep);
    Prefs::stdDateFmt = filled.stdDateFmt;
    CPrefs::Save();
    return true;
}

void SaveAndApplyPreferences()
{
    CPrefs::Save();
    ApplyPreferencesToModel();
}

void RegisterAppModelServices(CQkApp *app)
{
    g_servicesApp = app;
    SetSchemaErrorSink(&g_schemaErrorSink);
    SetRelSettingsSink(&g_relSettingsSink);
    SetTimelineSettingsSink(&g_timelineSettingsSink);

    SetCustomTypeSink(&g_customTypeSink);
    SetCustomFlagUiSink(&g_customFlagUiSink);
    SetFactSetFolderSink(&g_factSetFolderSink);
    SetFactSetChangeSink(&g_factSetChangeSink);
    SetFactTemplateDefaultsSink(&g_factTemplateDefaultsSink);
    SetSourceCitationSink(&g_sourceCitationSink);
    SetIdleCommandSink(&g_idleCommandSink);
    SetRecordUiSink(&g_recordUiSink);
    SetMediaUiSink(&g_mediaUiSink);
    SetNoteMarkupSink(&g_noteMarkupSink);
    SetMediaProjectSink(&g_mediaProjectSink);
    // The copy question remembers its last folder in the project file.
    SetMeLastFolderSink(&g_lastMediaFolder);
    SetRptFolderSink(&g_rptFolderSink);
    SetRptFormatterSink(&g_rptFormatterSink);
    AutoCitation::RegisterServices();
    // Box icons named by bare file name live in the shared Icons folder; until
    // that holds any, the icons installed with the program are used.
    QString icons, program;
    g_diagramSettingsSink.iconsFolder.clear();
    if (app && app->GetAppFolder(AppFolder::Icons, icons, false)) {
        if (!QFileInfo(icons).isDir() && app->GetAppFolder(AppFolder::Program, program, false))
            icons = QFileInfo(program).absolutePath() + QStringLiteral("/Icons");
        g_diagramSettingsSink.iconsFolder = icons;
    }
    SetDiagramSettingsSink(&g_diagramSettingsSink);
    g_textSchemeFolders.app = app;
    SetTextSchemeFolderSink(&g_textSchemeFolders);
    RegisterAppPluginServices(app);
    RegisterAppRichEditServices(app);
    g_researchNotes.app = app;
    SetRecSelExResearchNoteSink(&g_researchNotes);
    RegisterReportCitationServices();
    RegisterReportOpenServices();
}

void UnregisterAppModelServices()
{
    UnregisterReportOpenServices();
    UnregisterReportCitationServices();
    if (&GetRecSelExResearchNoteSink() == &g_researchNotes)
        SetRecSelExResearchNoteSink(nullptr);
    UnregisterAppRichEditServices();
    UnregisterAppPluginServices();
    if (&GetDiagramSettingsSink() == &g_diagramSettingsSink)
        SetDiagramSettingsSink(nullptr);
    if (&GetTextSchemeFolderSink() == &g_textSchemeFolders)
        SetTextSchemeFolderSink(nullptr);
    // Copied scheme lines hold compiled expressions: freed while the model lives.
    CWorkWithTextSchemesDlg::FreeHeldLines();
    if (&GetTimelineSettingsSink() == &g_timelineSettingsSink)
        SetTimelineSettingsSink(nullptr);
    if (&GetRelSettingsSink() == &g_relSettingsSink)
        SetRelSettingsSink(nullptr);
    if (&GetSchemaErrorSink() == &g_schemaErrorSink)
        SetSchemaErrorSink(nullptr);
    if (&GetCustomTypeSink() == &g_customTypeSink)
        SetCustomTypeSink(nullptr);
    if (&GetCustomFlagUiSink() == &g_customFlagUiSink)
        SetCustomFlagUiSink(nullptr);
    if (&GetFactSetFolderSink() == &g_factSetFolderSink)
        SetFactSetFolderSink(nullptr);
    if (&GetFactSetChangeSink() == &g_factSetChangeSink)
        SetFactSetChangeSink(nullptr);
    if (&GetFactTemplateDefaultsSink() == &g_factTemplateDefaultsSink)
        SetFactTemplateDefaultsSink(nullptr);
    if (&GetSourceCitationSink() == &g_sourceCitationSink)
        SetSourceCitationSink(nullptr);
    if (&GetIdleCommandSink() == &g_idleCommandSink)
        SetIdleCommandSink(nullptr);
    if (&GetNoteMarkupSink() == &g_noteMarkupSink)
        SetNoteMarkupSink(nullptr);
    if (&GetRecordUiSink() == &g_recordUiSink)
        SetRecordUiSink(nullptr);
    if (&GetMediaUiSink() == &g_mediaUiSink)
        SetMediaUiSink(nullptr);
    if (&GetMediaProjectSink() == &g_mediaProjectSink)
        SetMediaProjectSink(nullptr);
    if (&GetMeLastFolderSink() == &g_lastMediaFolder)
        SetMeLastFolderSink(nullptr);
    if (&GetRptFolderSink() == &g_rptFolderSink)
        SetRptFolderSink(nullptr);
    if (&GetRptFormatterSink() == &g_rptFormatterSink)
        SetRptFormatterSink(nullptr);
    AutoCitation::UnregisterServices();
    // The catalog was read from this start's folders.
    FreeReportCatalog();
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

namespace {

// What the date, age and fact-type dialogs ask of the application. The
// fact-sets and choose-family dialogs are not built, so those buttons stay
// disabled or cancel.
class CAppModelDialogsSink final : public CModelDialogsSink
{
public:
    void ShowHelpTopic(const QString &topic) override
    {
        if (CQkApp *app = App())
            app->ShowHelpTopic(topic);
    }
    void ShowHelpContext(int context) override
    {
        if (CQkApp *app = App())
            app->ShowHelpContext(context, 0);
    }
    void Broadcast(BroadcastHint hint) override
    {
        if (CQkApp *app = App())
            app->Broadcast(nullptr, hint, nullptr, false);
    }
    void PostInstanceBroadcast(int code) override
    {
        if (CQkApp *app = App())
            app->PostInstanceBroadcast(code);
    }
    QString LanguagePacksFolder() override { return Folder(52); }
    QString LanguageDisplayName(const QString &code) override { return code; }
    bool CanOpenFactSetsDialog() override { return true; }
    void OpenFactSetsDialog(QWidget *parent) override
    {
        // The Fact Types dialog that opens it reloads the sets, so that its own
        // list follows.
        std::function<void()> reload;
        if (auto *owner = qobject_cast<CAddFactDlg *>(parent))
            reload = [owner] { owner->ReloadEverything(); };
        CGroupsDlg dlg(parent, std::move(reload));
        RunRecordDialog(&dlg);
    }
    bool ChooseFamily(QWidget *parent, CRecordNode *individual, CRecordNode **family) override
    {
        *family = nullptr;
        bool cancelled = true;
        *family = ChooseSpouseFamily(parent, dynamic_cast<CIndRec *>(individual), &cancelled);
        return !cancelled && *family;
    }
};

CAppModelDialogsSink g_modelDialogsSink;

} // namespace

void RegisterAppUiServices(CQkApp *app)
{
    SetModelDialogsSink(&g_modelDialogsSink);
    g_uiSink = std::make_unique<CAppUiSink>(app);
    SetUiAppSink(g_uiSink.get());
    UiSetImageFolder(app->AppFolder(AppFolder::Program, false) + QStringLiteral("/ui"));
}

void UnregisterAppUiServices()
{
    if (&GetModelDialogsSink() == &g_modelDialogsSink)
        SetModelDialogsSink(nullptr);
    FreeSchemeBrushes();
    FreeFontSettings();
    if (&GetUiAppSink() == g_uiSink.get())
        SetUiAppSink(nullptr);
    g_uiSink.reset();
}

namespace {

CQkApp *g_pluginApp = nullptr;

// Disabling the frame takes the focus from its widget, and a frame with no
// focus widget gives the focus to the first widget in tab order when it is
// activated again: the window list would then switch to the window that holds
// it. The widget that had the focus keeps it across the run.
QPointer<QWidget> g_focusBeforeDisable;

void EnableAppMainWindows(bool enable)
{
    if (!g_pluginApp)
        return;
    if (CMainFrame *frame = g_pluginApp->GetMainFrame()) {
        if (!enable && frame->isEnabled())
            g_focusBeforeDisable = frame->focusWidget();
        frame->setEnabled(enable);
        if (enable && g_focusBeforeDisable) {
            QWidget *widget = g_focusBeforeDisable;
            g_focusBeforeDisable.clear();
            if (widget->isVisible() && widget->isEnabled() && widget->window() == frame)
                widget->setFocus(Qt::OtherFocusReason);
        }
    }
    for (int id = 0; id < ToolWindow::Count; ++id) {
        if (QWidget *window = g_pluginApp->GetToolWindow(id))
            window->setEnabled(enable);
    }
}

// The small window that appears when a plugin has run for a second: its Stop
// button asks the script to stop at its next instruction check. It has no
// parent, so it stays enabled while the main windows are disabled.
class CPluginRunWindow : public QDialog
{
public:
    CPluginRunWindow() : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("PluginRunWindow"));
        setWindowTitle(QStringLiteral("Lindorel Plugin"));
        auto *layout = new QVBoxLayout(this);
        const QString name = QFileInfo(RunningPluginPath()).completeBaseName();
        auto *label = new QLabel(name.isEmpty() ? QStringLiteral("The plugin is running...")
                                                : QStringLiteral("The plugin \"%1\" is running...").arg(name),
                                 this);
        label->setObjectName(QStringLiteral("1001"));
        layout->addWidget(label);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *stop = new QPushButton(QStringLiteral("Stop"), this);
        stop->setObjectName(QStringLiteral("1"));
        buttons->addWidget(stop);
        layout->addLayout(buttons);
        setMinimumWidth(320);
        connect(stop, &QPushButton::clicked, this, [stop] {
            RequestPluginStop();
            stop->setEnabled(false);
        });
    }
};

class CAppPluginHostSink : public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return g_pluginApp ? g_pluginApp->AppFolder(id, false) : QString(); }
    bool HasMainWindow() override { return g_pluginApp && g_pluginApp->GetMainFrame(); }
    void EnableMainWindows(bool enable) override
    {
        EnableAppMainWindows(enable);
        if (enable) {
            m_window.reset();
            m_clock.invalidate();
        } else {
            m_clock.start();
        }
    }
    void OpenResultSet(CQkResultSet *resultSet) override
    {
        if (g_pluginApp)
            g_pluginApp->OpenResultSet(resultSet);
        else
            CPluginHostSink::OpenResultSet(resultSet);
    }
    void FocusWindow(void *window) override
    {
        if (window)
            static_cast<QWidget *>(window)->setFocus();
    }
    void PluginRunning(const QString &name, bool running) override
    {
        if (CPlugInDlg *window = CPlugInDlg::Instance())
            window->MarkRunning(name, running);
    }
    void *MainWindowHandle() override { return g_pluginApp ? g_pluginApp->GetMainFrame() : nullptr; }
    QList<CDataNode *> SelectedRecords() override
    {
        QList<CDataNode *> records;
        if (CWorkspaceHost *host = g_pluginApp ? WorkspaceHost() : nullptr)
            for (CRecordNode *record : host->SelectedRecords())
                records.append(record);
        return records;
    }
    CDataNode *PropertyBoxRecord() override
    {
        if (!g_pluginApp || !IsPropertyBoxOpen(g_pluginApp))
            return nullptr;
        auto *box = qobject_cast<CPropertyDlg *>(g_pluginApp->GetToolWindow(ToolWindow::PropertyBox));
        return box ? box->GetRecord() : nullptr;
    }
    bool HasUnsavedChanges(bool *projectOpen) override
    {
        if (projectOpen)
            *projectOpen = g_pluginApp && g_pluginApp->IsProjectOpen();
        CQkDoc *doc = g_pluginApp ? g_pluginApp->GetDocument() : nullptr;
        return doc && doc->IsModified();
    }
    bool SaveDocument() override { return g_pluginApp && g_pluginApp->SaveDocument(); }
    QString ContextInfo(const QString &key) override
    {
        if (!g_pluginApp)
            return CPluginHostSink::ContextInfo(key);
        const bool project = g_pluginApp->IsProjectOpen();
        QString out;
        if (key == QLatin1String("CI_PROJECT_NAME") && project)
            g_pluginApp->GetProjectName(out);
        else if (key == QLatin1String("CI_PROJECT_FILE") && project)
            g_pluginApp->GetProjectFilePath(out);
        else if (key == QLatin1String("CI_GEDCOM_FILE"))
            out = g_pluginApp->GetDocPathName();
        else if (key == QLatin1String("CI_PROJECT_PUBLIC_FOLDER") && project)
            g_pluginApp->GetProjectFolder(9, out, false);
        else if (key == QLatin1String("CI_PROJECT_PLUGIN_DATA_FOLDER") && project)
            g_pluginApp->GetProjectFolder(7, out, false);
        else if (key == QLatin1String("CI_PROJECT_DATA_FOLDER") && project)
            g_pluginApp->GetProjectDataFolder(out, false);
        else if (key == QLatin1String("CI_APP_MODE"))
            out = project ? QStringLiteral("Project Mode")
                          : (g_pluginApp->GetDocPathName().isEmpty() ? QStringLiteral("Gedcom Mode (New)")
                                                                    : QStringLiteral("Gedcom Mode"));
        return out;
    }
    bool PromptForDate(void *owner, CDateValue &date) override
    {
        CDateDlg dialog(QStringLiteral("Date Entry Assistant"), static_cast<QWidget *>(owner));
        dialog.setWindowTitle(QStringLiteral("Date Entry Assistant"));
        dialog.inputDate = date;
        dialog.UpdateDateMode();
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        date = dialog.resultDate;
        return true;
    }
    void DisplayRichText(void *owner, const QString &caption, const CRichText &text) override
    {
        DisplayRichTextBox(static_cast<QWidget *>(owner), text, caption);
    }
    bool PromptForRichText(void *owner, CRichText &text) override
    {
        CQkRichEditDlg dialog(static_cast<QWidget *>(owner));
        CRichText initial = text;
        initial.MakeRich();
        if (!dialog.SetInitialText(initial.text, &initial.links) || dialog.DoModal() != QDialog::Accepted)
            return false;
        QString result;
        CRichLinkTable links;
        if (!dialog.GetResultText(result, links))
            return false;
        text.text = result;
        text.links = links;
        text.links.SetMarkup(true);
        return true;
    }
    QList<CDataNode *> PromptForRecords(void *owner, int recordKind, int most) override
    {
        QList<CDataNode *> records;
        auto *parent = static_cast<QWidget *>(owner);
        if (most == 1 && recordKind >= 0 && recordKind <= 10) {
            if (CDataNode *record = PickRecordOfKind(parent, QString(), recordKind))
                records.append(record);
            return records;
        }
        CSelectorDlg selector(recordKind, parent);
        selector.maxCount = most;
        if (!selector.Prepare() || selector.exec() != QDialog::Accepted)
            return records;
        for (CDataNode *row : selector.Rows())
            records.append(row);
        return records;
    }
    bool ClipboardData(const QString &mimeType, QByteArray *data) override
    {
        const QMimeData *mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
        if (!mime || !mime->hasFormat(mimeType))
            return false;
        *data = mimeType == QLatin1String("text/plain") ? mime->text().toUtf8() : mime->data(mimeType);
        return true;
    }
    bool ShellExecute(const QString &file, const QString &parameters, const QString &folder, const QString &verb,
                      int showMode, int *code, QString *error) override
    {
        *code = UtShellExecute(nullptr, verb, file, parameters, folder, showMode, error);
        return *code > 32;
    }
    void KeepResponsive() override
    {
        if (!m_window && m_clock.isValid() && m_clock.elapsed() >= 1000 && QApplication::instance() &&
            qobject_cast<QApplication *>(QCoreApplication::instance())) {
            m_window = std::make_unique<CPluginRunWindow>();
            m_window->show();
        }
        CPluginHostSink::KeepResponsive();
    }

private:
    std::unique_ptr<CPluginRunWindow> m_window;
    QElapsedTimer m_clock;
};

class CAppLangHostSink : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return g_pluginApp ? g_pluginApp->AppFolder(AppFolder::Lang, false) : QString(); }
    QString ProgramLanguageFolder() override { return g_pluginApp ? g_pluginApp->AppFolder(AppFolder::ProgramLang, false) : QString(); }
    // The open project's (or GEDCOM file's) language: its header's LANG field.
    QString ProjectLanguageCode() override
    {
        return g_pluginApp && g_pluginApp->IsDataOpen() ? LangHeaderLanguageCode() : QString();
    }
};

class CAppImportHostSink : public CImportHostSink
{
public:
    void EnableWindow(void *window, bool enable) override { static_cast<QWidget *>(window)->setEnabled(enable); }
    void EnableMainWindows(bool enable) override { EnableAppMainWindows(enable); }
    void ShowHelpTopic(const QString &topic) override
    {
        if (g_pluginApp)
            g_pluginApp->ShowHelpTopic(topic);
    }
};

// Script objects forget deleted records after each commit.
class CPluginCommitListener : public CQkBroadcastSink
{
public:
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *) override
    {
        if (hint == BroadcastHint::DataChanged)
            DropDeletedReferencesAll();
    }
};

CAppPluginHostSink g_appPluginHostSink;
CAppLangHostSink g_appLangHostSink;
CAppImportHostSink g_appImportHostSink;
std::unique_ptr<CPluginCommitListener> g_pluginCommitListener;

} // namespace

void RegisterAppPluginServices(CQkApp *app)
{
    g_pluginApp = app;
    SetPluginHostSink(&g_appPluginHostSink);
    SetLangHostSink(&g_appLangHostSink);
    SetImportHostSink(&g_appImportHostSink);
    RegisterPluginServices();
    RegisterReportLanguages();
    g_pluginCommitListener = std::make_unique<CPluginCommitListener>();
}

void UnregisterAppPluginServices()
{
    LangUnloadCurrent();
    FreePluginList();
    ShutdownPlugins();
    g_pluginCommitListener.reset();
    UnregisterReportLanguages();
    UnregisterPluginServices();
    if (&GetImportHostSink() == &g_appImportHostSink)
        SetImportHostSink(nullptr);
    if (&GetLangHostSink() == &g_appLangHostSink)
        SetLangHostSink(nullptr);
    if (&GetPluginHostSink() == &g_appPluginHostSink)
        SetPluginHostSink(nullptr);
    g_pluginApp = nullptr;
}
