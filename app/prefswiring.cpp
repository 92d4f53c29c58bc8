#include "app/prefswiring.h"

#include "app/aboutdlg.h"
#include "app/appservices.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "diagram/ui/options/reltreeoptssink.h"
#include "projects/ui/projectdlgs.h"
#include "query/ui/qryfonts.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "recordlists/ui/recdlgbase.h"
#include "sources/ui/genericsrcformatsdlg.h"
#include "sources/ui/srctemplateui.h"
#include "spelling/spellcheck.h"
#include "updates/updateservice.h"
#include "ui/qkfontdlg.h"
#include "core/ui/appmodal.h"
#include "familysearch/fsclient.h"
#include "familysearch/ui/fsimportdlg.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/ui/datarefdlg.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefsuisink.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/multidlg.h"
#include "hints/wdclient.h"
#include "map/geocoder.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"

#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>

#include <memory>

namespace {

// The Focus Window's fonts: the Link font is never bigger than the name
// boxes' fonts (Grandparent, Parent, Child, Ancestor, Descendant). Asked
// before the sheet takes them: OK makes the Link font the smallest of those,
// Cancel keeps the sheet open.
class CFocusFontSizeCheck final : public CQkFontPageSink
{
public:
    bool OnFontsApplying(CQkFontPage *page, const FontSetting *working, int count) override
    {
        const QList<int> &edited = page->Slots();
        auto sizeOf = [&](int setting) {
            const qsizetype row = edited.indexOf(setting);
            return row >= 0 && row < count ? working[row].size : 0;
        };
        int smallest = 0;
        for (int setting : {3, 4, 6, 7, 8}) {
            const int size = sizeOf(setting);
            if (size > 0 && (smallest == 0 || size < smallest))
                smallest = size;
        }
        const int link = sizeOf(9);
        if (smallest <= 0 || link <= smallest)
            return true;
        if (UtMessageBox(page, QStringLiteral("The Link font must not be bigger than the Grandparent, Parent, Child, "
                                              "Ancestor or Descendant fonts.  Its size will be reduced accordingly."),
                         QString(), kMbOkCancel) != kIdOk)
            return false;
        page->SetWorkingSize(9, smallest);
        return true;
    }
};

// The multi-line text dialog: editing (true when OK took a changed text,
// with the text) or, read-only, showing a text with one Close button.
bool prefsEditText(QWidget *parent, const QString &caption, QString *text, bool showOnly)
{
    CMultiDlg dlg(parent);
    dlg.caption = caption;
    dlg.text = *text;
    dlg.readOnly = showOnly;
    dlg.closeOnly = showOnly;
    if (!dlg.Initialise())
        return false;
    const int result = CProjectModalDriver::Active() ? RunProjectModal(dlg) : RunRecordDialog(&dlg);
    if (showOnly || result != QDialog::Accepted)
        return false;
    // A driver that answers for the user may end the dialog without its OK.
    *text = dlg.result() == QDialog::Accepted ? dlg.text : dlg.Edit()->toPlainText();
    return true;
}

// The data-reference picker for the records of one kind (0-11), for a
// Property Box caption (context 7); true with the picked text.
bool prefsPickDataReference(QWidget *parent, int kind, QString *text)
{
    const CSchema *schema = GetDataTreeSchema() ? GetDataTreeSchema() : &CSchema::Global();
    const CTypeNode *type = schema->RecordType(kind);
    if (!type)
        return false;
    CDataRefDlg dlg(parent, type->GetRecordKindMask(), CDataRefDlg::kModePick, nullptr, 7);
    if (RunProjectModal(dlg) != QDialog::Accepted || dlg.referenceText.isEmpty())
        return false;
    *text = dlg.referenceText;
    return true;
}

// What the application can do today for the pages; the rest (language packs,
// named lists, dialogs of other windows) answers as nothing is there.
class CQkAppPrefsUiSink final : public CPrefsUiSink
{
public:
    explicit CQkAppPrefsUiSink(CQkApp *app) : m_app(app) {}

    void Broadcast(BroadcastHint hint) override { m_app->Broadcast(nullptr, hint, nullptr, false); }
    void RedrawAllWindows() override { m_app->RedrawAllWindows(false); }
    // Re-created, the box makes its pages, fonts and caption again from the
    // settings and shows its record on the same tab; otherwise only its fonts.
    void RefreshPropertyBox(bool recreate) override
    {
        CPropertyDlg *box = FindPropertyBox(m_app);
        if (!box)
            return;
        box->RebuildFonts();
        if (recreate)
            box->UpdateTitle();
    }
    // The Focus Window builds its title box and pages again (the hint its
    // fonts change sends) and is drawn anew.
    void RefreshFocusWindow() override
    {
        m_app->Broadcast(nullptr, BroadcastHint::FontsChanged, nullptr, false);
        m_app->RedrawAllWindows(false);
    }
    void RefreshNavigationBar() override
    {
        if (CMainFrame *frame = m_app->GetMainFrame())
            frame->RefreshNavigationLabels();
    }
    void RebuildToolbars() override
    {
        if (CMainFrame *frame = m_app->GetMainFrame())
            frame->RebuildToolBars();
    }
    void PreferencesChanged() override { ApplyPreferencesToModel(); }
    void CheckPaintBuffer() override {}
    // The user asked: a refresh that brought nothing says so.
    void RefreshInternetServices() override
    {
        if (!m_app->FetchServiceStatus())
            UtMessageBox(m_app->GetMainFrame(), QStringLiteral("Unable to refresh the status of the internet services.  "
                                                               "Please try again later."));
    }
    bool InternetServicesConfigured() override { return !ServiceStatusAddress().isEmpty(); }
    void ApplyWebServiceSettings() override { ::ApplyWebServiceSettings(-1, false); }
    void ReloadSpellChecker() override { InitSpellChecker(m_app); }
    void UnloadLanguageEngine() override { LangUnloadCurrent(); }
    // The marriage licence's sentence in the spelling of the display language.
    void SetMarriageLicenceTemplate(bool usSpelling) override { ::SetMarriageLicenceTemplate(GetDataTreeSchema(), usSpelling); }
    // Engineer mode: the hidden sub-fields of rich-text notes (their link
    // records and ids) shown or hidden throughout the schema.
    void ShowNoteSubfields(bool show) override { CTypeNode::ShowNoteSubfields(show); }
    void WriteTrace(const QString &line) override { m_app->WriteTrace(line, true); }
    void ShowHelp(int context) override { m_app->ShowHelpContext(context, 0); }
    void ShowHelpTopic(const QString &topic) override { m_app->ShowHelpTopic(topic); }
    QString AppFolder(int id) override
    {
        QString out;
        return m_app->GetAppFolder(id, out, false) ? out : QString();
    }
    QString DocumentPath() override
    {
        CQkDoc *doc = m_app->GetDocument();
        return doc ? doc->GetPathName() : QString();
    }
    bool IsProjectOpen() override { return m_app->IsProjectMode() && m_app->IsDataOpen(); }
    // The language the open file's header records (LANG); empty without one.
    QString ProjectLanguage() override
    {
        if (!m_app->IsDataOpen())
            return QString();
        CDataNode *headers = CDataNode::GetRecordRoot(11);
        CDataNode *header = headers ? headers->GetFirstChild() : nullptr;
        CDataNode *language = header ? header->FindChild(TypeId::LANG) : nullptr;
        QString text;
        if (language)
            language->GetDisplayText(text, 0);
        return text.trimmed();
    }
    // The open file's named lists, newest first (the chain's order).
    QStringList NamedLists() override
    {
        QStringList names;
        if (m_app->IsDataOpen())
            GetNamedListNames(names, false);
        return names;
    }
    void CreateNamedList(const QString &name) override
    {
        if (m_app->IsDataOpen())
            CreateNamedListIfAbsent(name, true);
    }
    // The installed packs, by folder name (the pack id) and display names.
    QList<CPrefsLangPack> LanguagePacks() override
    {
        QList<CQkLangHeader> packs;
        LangListPacks(packs, false);
        const QStringList folders =
            QDir(GetLangHostSink().LanguagePacksFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QList<CPrefsLangPack> out;
        for (const CQkLangHeader &pack : packs) {
            CPrefsLangPack entry;
            entry.folder = pack.code;
            for (const QString &folder : folders) {
                if (folder.compare(pack.code, Qt::CaseInsensitive) == 0)
                    entry.folder = folder;
            }
            entry.displayName = QStringLiteral("%1 (%2)").arg(pack.englishName, pack.code);
            entry.endonym = pack.ownName.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(pack.ownName, pack.code);
            out.append(entry);
        }
        return out;
    }
    // The status bar's language pane as a window with that output language
    // shows it ("ENG → FRA"; empty without a language either side).
    QString LanguagePaneText(const QString &code) override { return LangGetTranslationLabel(code); }
    // The dialogs of other folders that preference pages open: source
    // templates and formats, fonts, columns, diagram defaults, the text
    // editor (the custom dictionary's words, TMG replacement codes, note
    // templates), the licence text and the data-reference picker (the
    // Property Box captions).
    bool RunTool(CPrefsTool tool, QWidget *parent, int arg, QString *text, const QString &caption) override
    {
        if (tool == CPrefsTool::SourceTemplates) {
            OpenSourceTemplateBrowser(parent, 1);
            return true;
        }
        if (tool == CPrefsTool::GenericSourceFormats) {
            // The dialog stores the formats; the windows that show citations follow.
            CGenericSrcFormatsDlg dialog(parent);
            if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted)
                return false;
            m_app->Broadcast(nullptr, BroadcastHint::CitationStylesChanged, nullptr, false);
            return true;
        }
        if (tool == CPrefsTool::FocusWindowFonts || tool == CPrefsTool::MapWindowFonts) {
            // The font chooser on the window's own settings: the Focus
            // Window's boxes, labels, links and hints; the map's copyright
            // text. OK puts them in the table and redraws every window.
            CQkFontDlg sheet(caption, parent);
            CFocusFontSizeCheck sizeCheck;
            if (tool == CPrefsTool::FocusWindowFonts) {
                sheet.Page()->SetFontSlots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, FontHint});
                sheet.Page()->SetSink(&sizeCheck);
            } else {
                sheet.Page()->SetFontSlots({FontCopyrightText});
            }
            return AppExecDialog(&sheet) == QDialog::Accepted;
        }
        if (tool == CPrefsTool::QueryFonts) {
            // OK and Apply save the fonts and tell the open Query Windows.
            CQryOptsDlg sheet(caption, parent);
            return RunRecordDialog(&sheet) == QDialog::Accepted;
        }
        if (tool == CPrefsTool::ConfigureColumns) {
            // The dialog starts from the widths on screen.
            m_app->SaveWindowPlacements();
            return RunConfigureColumns(parent, 1, arg, QString());
        }
        if (tool == CPrefsTool::DiagramDefaults)
            return RunDiagramDefaults(parent, caption.isEmpty() ? QStringLiteral("Diagram Defaults") : caption);
        if (tool == CPrefsTool::ConfigureNamedListColumns && text) {
            // The columns are those of the record kind every listed record
            // shares (-1 for an empty or mixed list).
            const CNamedList *list = FindNamedList(*text);
            const CTypeNode *type = list ? list->GetCommonRecordType() : nullptr;
            m_app->SaveWindowPlacements();
            return RunConfigureColumns(parent, 2, type ? type->GetRecordKind() : -1, *text);
        }
        if (!text)
            return false;
        if (tool == CPrefsTool::EditText || tool == CPrefsTool::LicenceText)
            return prefsEditText(parent, caption, text, tool == CPrefsTool::LicenceText);
        if (tool == CPrefsTool::DataReference)
            return prefsPickDataReference(parent, arg, text);
        return false;
    }
    // The token is held by the FamilySearch client (memory only).
    void TakeFamilySearchToken(const QString &token, const QString &) override { FsAdoptAccessToken(token); }
    bool HasFamilySearchToken() override { return FsHasAccessToken(); }
    void FamilySearchSignOut() override { FsSignOut(); }
    bool TestGeocodingService(const QString &address, QString *message) override
    {
        return GeoTestService(address, message);
    }

private:
    CQkApp *m_app;   // not owned
};

// The FamilySearch import shows its result in the Focus Window and its help
// through the application.
class CQkAppFsUiSink final : public CFsUiDefaultSink
{
public:
    explicit CQkAppFsUiSink(CQkApp *app) : m_app(app) {}
    void ShowInFocusWindow(CIndRec *record) override
    {
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = record});
    }
    void ShowHelpTopic(const QString &topic) override { m_app->ShowHelpTopic(topic); }

private:
    CQkApp *m_app;   // not owned
};

std::unique_ptr<CQkAppPrefsUiSink> g_appPrefsUiSink;
std::unique_ptr<CQkAppFsUiSink> g_appFsUiSink;

} // namespace

void RegisterAppPrefsUi(CQkApp *app)
{
    SetPrefsUiSink(nullptr);
    g_appPrefsUiSink.reset();
    if (&GetFsUiSink() == g_appFsUiSink.get())
        SetFsUiSink(nullptr);
    g_appFsUiSink.reset();
    if (app) {
        g_appPrefsUiSink = std::make_unique<CQkAppPrefsUiSink>(app);
        SetPrefsUiSink(g_appPrefsUiSink.get());
        g_appFsUiSink = std::make_unique<CQkAppFsUiSink>(app);
        SetFsUiSink(g_appFsUiSink.get());
    }
}

void RunPreferencesDialog(CQkApp *app, QWidget *parent, int page)
{
    CPrefsDlg dlg(page, parent);
    AppExecDialog(&dlg);
    if (CMainFrame *frame = app ? app->GetMainFrame() : nullptr)
        frame->RestartAutoSaveTimer();
}
