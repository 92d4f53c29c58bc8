// The "Display" page: tool bars, the navigation bar, the default list font and
// the automatic citation pane colour.

#include "core/geometry.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"
#include "recordlists/ui/recordwindowoptions.h"

#include <QLabel>
#include <QPushButton>

namespace {

class CPrefsPageNav final : public CPrefsPage
{
public:
    CPrefsPageNav() : CPrefsPage(710, QStringLiteral("Display")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Toolbars"));
        AddCombo(2004, QStringLiteral("Toolbar Size:"), {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Big")},
                 &Prefs::toolbarSize, {}, 0, 1);
        AddCombo(2005, QStringLiteral("Toolbar Text:"),
                 {QStringLiteral("Minimal"), QStringLiteral("Standard"), QStringLiteral("Below Button")},
                 &Prefs::toolbarText, {}, 0, 2);
        AddCheck(3120, QStringLiteral("Include Key Diagrams on Main Toolbar"), &Prefs::toolbarIncKeyDgms, false);
        BeginGroup(QStringLiteral("Navigation Bar"));
        AddCheck(2609, QStringLiteral("Always Show Records Window Icon in Navigation Bar"), &Prefs::pdAlwaysRecWinInNavBar, true);
        AddCombo(2003, QStringLiteral("Navigation Bar Text:"),
                 {QStringLiteral("Short"), QStringLiteral("Medium"), QStringLiteral("Long"), QStringLiteral("Very Long"),
                  QStringLiteral("None")},
                 &Prefs::pdNavBarText, {}, 0, 1);
        BeginGroup(QStringLiteral("Default Font"));
        m_fontText = AddNote(QString(), 1884);
        AddButtonRow(1009, QStringLiteral("&Select..."), [this] {
            if (PrefsChooseFont(this, &m_font, 10)) {
                m_fontText->setText(PrefsFontDescription(m_font, 10));
                SetModified(true);
            }
        });
        AddBottomButton(1702, QStringLiteral("Automatic Source Citation Colours"), [this] {
            PrefsChooseSlotColours(this, {107}, {QStringLiteral("Auto-Citation Pane Fill")}, [] {
                GetPrefsUiSink().Broadcast(BroadcastHint::ColoursChanged);
                GetPrefsUiSink().RedrawAllWindows();
            });
        });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        CRecordWindowOptions &options = RecordWindowOptions();
        if (!options.loaded)
            options.Load();
        m_font = options.font;
        m_fontText->setText(PrefsFontDescription(m_font, 10));
        ApplyAmericanSpelling(1702);
    }

    void RestorePageDefaults() override
    {
        UtParseLogFont(QStringLiteral("100,0,0,0,400,0,0,0,0,0,0,5,34,Tahoma"), m_font);
        m_fontText->setText(PrefsFontDescription(m_font, 10));
    }

    void OnOK() override
    {
        const bool icon = Prefs::pdAlwaysRecWinInNavBar;
        const int navText = Prefs::pdNavBarText;
        const int size = Prefs::toolbarSize;
        const int text = Prefs::toolbarText;
        const bool keyDgms = Prefs::toolbarIncKeyDgms;
        StoreBindings();
        SaveAll();
        CPrefsUiSink &app = GetPrefsUiSink();
        if (icon != Prefs::pdAlwaysRecWinInNavBar || navText != Prefs::pdNavBarText)
            app.RefreshNavigationBar();
        if (size != Prefs::toolbarSize || text != Prefs::toolbarText || keyDgms != Prefs::toolbarIncKeyDgms) {
            app.RebuildToolbars();
            app.RefreshPropertyBox(true);
        }
        // The font is always taken (the page never knows it unchanged).
        CRecordWindowOptions &options = RecordWindowOptions();
        options.font = m_font;
        options.Save();
        app.Broadcast(BroadcastHint::RecordListOptionsChanged);
    }

private:
    QLabel *m_fontText = nullptr;   // page's child
    LogFont m_font;
};

} // namespace

CPrefsPage *NewPrefsPageNav()
{
    return new CPrefsPageNav;
}
