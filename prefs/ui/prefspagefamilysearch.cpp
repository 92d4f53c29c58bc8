// The FamilySearch account page: owned by the Preferences dialog but not in
// its tree (the login dialog edits the account instead). Kept complete so the
// account and the match window colours can be shown when a caller wants them.

#include "core/ui/utshell.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefscolours_p.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const char kFsRegistration[] = "https://www.familysearch.org/register/1";

class CPrefsPageFamilySearch final : public CPrefsPage
{
public:
    CPrefsPageFamilySearch() : CPrefsPage(982, QStringLiteral("FamilySearch")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("FamilySearch Account"));
        m_user = AddTextEdit(2979, QStringLiteral("User Name:"), &Prefs::wdFsUser);
        m_password = new QLineEdit(this);
        m_password->setObjectName(QStringLiteral("1536"));
        m_password->setEchoMode(QLineEdit::Password);
        AddWidgetRow(m_password, QStringLiteral("Password:"));
        connect(m_password, &QLineEdit::textChanged, this, [this] { SetModified(true); });
        AddLinkNote(2826,
                    QStringLiteral("If you don't already have a free FamilySearch account,  <a href=\"register\">create one "
                                   "now</a>."),
                    [this](const QString &) { UtOpenUrl(this, QString::fromLatin1(kFsRegistration)); });
        AddLinkNote(2923,
                    QStringLiteral("FamilySearch 'hints' are configured on the <a href=\"internet\">Internet Data "
                                   "Matches</a> tab."),
                    [this](const QString &) { SelectOwnerPage(CPrefsDlg::kPageInternet); });
        AddBottomButton(2281, QStringLiteral("FamilySearch Match Window Colours..."), [this] {
            QList<int> slotIds;
            for (int i = 108; i <= 119; ++i)
                slotIds.append(i);
            PrefsChooseSlotColours(this, slotIds, {}, [] { GetPrefsUiSink().RedrawAllWindows(); });
        });
        QPushButton *restore = AddRestoreButton();
        restore->hide();
    }

    void OnInitPage() override
    {
        m_password->setText(CPrefs::GetFamilySearchPassword());
        ApplyAmericanSpelling(2281);
    }

    void OnOK() override
    {
        const QString oldUser = Prefs::wdFsUser;
        const QString oldPassword = CPrefs::GetFamilySearchPassword();
        StoreBindings();
        CPrefs::SetFamilySearchPassword(m_password->text());
        SaveAll();
        CPrefsUiSink &app = GetPrefsUiSink();
        if ((oldUser != Prefs::wdFsUser || oldPassword != m_password->text()) && app.HasFamilySearchToken())
            app.FamilySearchSignOut();
    }

private:
    QLineEdit *m_user = nullptr;       // page's child
    QLineEdit *m_password = nullptr;   // page's child
};

} // namespace

CPrefsPage *NewPrefsPageFamilySearch()
{
    return new CPrefsPageFamilySearch;
}
