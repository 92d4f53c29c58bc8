// What the rich edit controls ask of the application: a clicked record link
// shows its record in the Property Box (at the next idle turn, so the field
// that was clicked is not rebuilt under its own click), messages go through
// the message service, Add Link picks its record in the general picker. The
// record chooser combo of the link dialog (and of other dialogs) gets the
// current record, the record-type chooser and the picker here as well.

#include "app/appservices.h"
#include "app/qkapp.h"
#include "app/prefswiring.h"
#include "app/propertyboxhost.h"
#include "propbox/propertydlg.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/ui/comborec.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recordpick.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/selectrectypedlg.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "propbox/citationwindow.h"
#include "spelling/spellcheck.h"
#include "workspace/workspacehost.h"
#include <QApplication>
#include <QPointer>

namespace {

class CAppRichEditSink : public CQkRichEditAppSink
{
public:
    void ShowRecordInPropertyBox(CRecordNode *record) override
    {
        if (app && record)
            app->SetPendingFollowRecord(record);
    }
    void LocateFieldInPropertyBox(CRecordNode *record, CDataNode *field) override
    {
        if (!app || !record)
            return;
        ShowRecordInPropertyBoxEx(app, record, 0);
        CPropertyDlg *box = FindPropertyBox(app);
        if (!box)
            return;
        if (field && field != record)
            box->ShowField(field);
        if (box->IsDocked())
            box->SetDocked(false);
        box->raise();
        box->activateWindow();
        // The field shown has the focus; otherwise the box itself takes it.
        if (!box->isAncestorOf(QApplication::focusWidget()))
            box->setFocus(Qt::OtherFocusReason);
    }
    void ShowMessage(QWidget *parent, const QString &text) override { UtMessageBox(parent, text); }
    CDataNode *PickRecordOfKind(QWidget *parent, const QString &title, int kind) override
    {
        return ::PickRecordOfKind(parent, title, kind);
    }
    bool OpenCitationWindow(CDataNode *citation) override
    {
        return app && citation && ::OpenCitationWindow(citation, true, false, true) != nullptr;
    }
    bool CanOpenNoteWindow() const override { return app != nullptr; }
    bool OpenNoteWindow(CDataNode *node, int typeA, int typeB) override
    {
        return app && OpenRichEditDlg(app, node, typeA, typeB, false);
    }
    bool IsNoteWindowEditing(const CDataNode *node, int typeA, int typeB) const override
    {
        CQkRichEditDlg *window = app ? GetRichEditDlg() : nullptr;
        return window && !window->IsClosing() && window->IsBound() && window->IsEditingField(node, typeA, typeB);
    }
    void ActivateNoteWindow() override
    {
        if (CQkRichEditDlg *window = app ? GetRichEditDlg() : nullptr) {
            window->raise();
            window->activateWindow();
            window->RichEdit()->setFocus(Qt::OtherFocusReason);
        }
    }
    bool CanShowPreferences() const override { return app != nullptr; }
    void ShowPreferences(QWidget *parent, int page, bool posted) override
    {
        if (!app)
            return;
        if (posted)
            app->PostFrameMessage(page);
        else
            RunPreferencesDialog(app, parent ? parent : app->GetMainFrame(), page);
    }
    void BroadcastTextSizesChanged() override
    {
        if (app)
            app->Broadcast(nullptr, BroadcastHint::PropertyBoxFontsChanged, nullptr, false);
    }
    bool CanShowHelp() const override { return app != nullptr; }
    void ShowHelpTopic(const QString &topic) override
    {
        if (app)
            app->ShowHelpTopic(topic);
    }
    // The application's one checker, made on first need.
    CSpellChecker *Checker() const { return app && Prefs::spellcheckEnabled ? GetSpellChecker(app) : nullptr; }
    bool IsSpellingActive() const override { return Checker() != nullptr; }
    bool SpellWord(const QString &word) override
    {
        CSpellChecker *checker = Checker();
        return !checker || checker->Spell(word);
    }
    QStringList SuggestSpellings(const QString &word) override
    {
        CSpellChecker *checker = Checker();
        return checker ? checker->Suggest(word) : QStringList();
    }
    bool AddSpellingWord(const QString &word) override { return app && ::AddSpellingWord(app, word); }

    CQkApp *app = nullptr;
};

CAppRichEditSink g_appRichEditSink;

class CAppComboRecSink : public CQkComboRecUiSink
{
public:
    CDataNode *CurrentRecord() override
    {
        CWorkspaceHost *host = app ? WorkspaceHost() : nullptr;
        return host ? host->RecordToStartOn() : nullptr;
    }
    int ChooseRecordKind(QWidget *parent, const QList<int> &kinds) override
    {
        CSelectRecTypeDlg dialog(parent);
        dialog.DisallowAll();
        for (int kind : kinds)
            dialog.AllowKind(kind);
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return -1;
        return dialog.recordKind;
    }
    CDataNode *PickRecord(QWidget *parent, int kind, int sexFilter) override
    {
        CDataNode *root = kind >= 0 && kind < CQkComboRec::kKinds ? CDataNode::GetRecordRoot(kind) : nullptr;
        if (!root)
            return nullptr;
        CRecSelExDlg dialog(parent);
        dialog.m_nRecordKind = kind;
        dialog.m_pListRoot = root;
        dialog.m_pTypeNode = root->GetFieldType();
        dialog.m_nRequiredSex = kind == 0 && sexFilter >= 0 && sexFilter <= 1 ? sexFilter : 3;
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return nullptr;
        return dialog.m_pResult && !dialog.m_pResult->IsDeleted() ? dialog.m_pResult : nullptr;
    }

    CQkApp *app = nullptr;
};

CAppComboRecSink g_appComboRecSink;

} // namespace

void RegisterAppRichEditServices(CQkApp *app)
{
    g_appRichEditSink.app = app;
    SetRichEditAppSink(&g_appRichEditSink);
    g_appComboRecSink.app = app;
    SetComboRecUiSink(&g_appComboRecSink);
}

void UnregisterAppRichEditServices()
{
    if (&GetRichEditAppSink() == &g_appRichEditSink)
        SetRichEditAppSink(nullptr);
    g_appRichEditSink.app = nullptr;
    if (&GetComboRecUiSink() == &g_appComboRecSink)
        SetComboRecUiSink(nullptr);
    g_appComboRecSink.app = nullptr;
}

// The application's one modeless Note Window: made on first use with the
// main window as its parent (so it goes with it at exit), bound to a field,
// closed before the file goes.
namespace {

QPointer<CQkRichEditDlg> g_noteWindow;

} // namespace

CQkRichEditDlg *OpenRichEditDlg(CQkApp *app, CDataNode *node, int typeA, int typeB, bool newResearchNote)
{
    if (!g_noteWindow || g_noteWindow->IsClosing()) {
        // A window of its own over the main window (clearing the tool-window
        // flag would clear the window bit too and put the editor inside the
        // main window, whose focus chain then handed the keyboard to another
        // child window when the editor closed).
        g_noteWindow = new CQkRichEditDlg(app ? app->MainWindow() : nullptr);
    }
    CQkRichEditDlg *window = g_noteWindow;
    if (!window->SetData(node, typeA, typeB, newResearchNote) && !window->IsBound())
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool CloseRichEditDlg()
{
    if (!g_noteWindow || g_noteWindow->IsClosing())
        return true;
    return g_noteWindow->SetData(nullptr, 0, 0, false);
}

CQkRichEditDlg *GetRichEditDlg()
{
    return g_noteWindow && !g_noteWindow->IsClosing() ? g_noteWindow.data() : nullptr;
}
