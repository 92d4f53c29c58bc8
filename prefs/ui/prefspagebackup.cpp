// The "Backup" page: where backups go, their name prefixes and what happens on exit.

#include "core/ui/utshell.h"
#include "core/utpath.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CPrefsPageBackup final : public CPrefsPage
{
public:
    CPrefsPageBackup() : CPrefsPage(436, QStringLiteral("Backup")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Backup Files"));
        m_folder = AddTextEdit(1537, QStringLiteral("Default Backup Folder:"), &Prefs::backupDirectory, QString());
        AddButtonRow(1630, QStringLiteral("<< Select"), [this] { onSelect(); });
        AddCheck(1793, QStringLiteral("Generate Backup File Name using Date in Year-Month-Day Order"),
                 &Prefs::backupReverseDate, true);
        BeginGroup(QStringLiteral("Backup File Name Prefixes"));
        m_prefixes[0] = AddTextEdit(2589, QStringLiteral("Full (Entire Project Folder):"), &Prefs::backupPrefixProjFull,
                                    QStringLiteral("QK Project Backup - "));
        m_prefixes[1] = AddTextEdit(2590, QStringLiteral("Medium (Project File && Data Subfolder Only):").replace(QLatin1String("&&"), QLatin1String("&")),
                                    &Prefs::backupPrefixProjMin, QStringLiteral("QK Project Backup (min) - "));
        m_prefixes[2] = AddTextEdit(2591, QStringLiteral("Small (GEDCOM File Only):"), &Prefs::backupPrefixGedcom,
                                    QStringLiteral("QK Gedcom Backup - "));
        BeginGroup(QStringLiteral("On Exit"));
        AddCheck(1785, QStringLiteral("Prompt for Backup on Exit (if changes)"), &Prefs::backupPrompt, true);
        QComboBox *action = AddCombo(2688, QStringLiteral("Backup Button Action:"),
                                     {QStringLiteral("Small Backup"), QStringLiteral("Medium Backup"),
                                      QStringLiteral("Full Backup"), QStringLiteral("Let Me Choose Backup Type")},
                                     &Prefs::backupOnExit, {}, 3, 3);
        AddEnableRule({2688}, [this] { return static_cast<QCheckBox *>(Control(1785))->isChecked(); });
        Q_UNUSED(action);
        AddRestoreButton();
    }

    void OnInitPage() override { m_loadedFolder = Prefs::backupDirectory; }

    bool ValidatePage() override
    {
        m_folder->setText(m_folder->text().trimmed());
        for (QLineEdit *prefix : m_prefixes) {
            QString text = prefix->text();
            int start = 0;
            while (start < text.size() && text.at(start).isSpace())
                ++start;
            prefix->setText(text.mid(start));
        }
        for (QLineEdit *prefix : m_prefixes) {
            QString error;
            if (!prefix->text().isEmpty() && !UtValidateFileName(prefix->text(), &error, true))
                return Fail(prefix, QStringLiteral("Prefix") + error);
        }
        if (!m_folder->text().isEmpty() && !QFileInfo(m_folder->text()).isDir())
            return Fail(m_folder, QStringLiteral("Default backup folder was not found."));
        for (QLineEdit *prefix : m_prefixes) {
            if (prefix->text().size() > 50)
                return Fail(prefix, QStringLiteral("Prefix is too long"));
        }
        return true;
    }

private:
    void onSelect()
    {
        QString chosen;
        const QString start = QFileInfo(m_loadedFolder).isDir() ? m_loadedFolder : QString();
        if (UtBrowseForFolder(this, QStringLiteral("Select Folder"), &chosen, start, start)) {
            m_folder->setText(QDir::toNativeSeparators(chosen));
            SetModified(true);
        }
    }

    QLineEdit *m_folder = nullptr;         // page's child
    QLineEdit *m_prefixes[3] = {};         // page's children
    QString m_loadedFolder;
};

} // namespace

CPrefsPage *NewPrefsPageBackup()
{
    return new CPrefsPageBackup;
}
