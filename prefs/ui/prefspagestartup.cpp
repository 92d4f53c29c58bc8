// The "Startup" page: the file opened at start-up and the first window shown.

#include "core/ui/utshell.h"
#include "core/ui/appmodal.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

class CPrefsPageStartup final : public CPrefsPage
{
public:
    CPrefsPageStartup() : CPrefsPage(376, QStringLiteral("Startup")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Startup File"));
        m_file = AddTextEdit(1628, QStringLiteral("Default Startup File:"), &Prefs::defaultFile);
        // A file deleted since it was chosen shows as no file.
        m_bindings.back().load = [] {
            return QVariant(QFileInfo(Prefs::defaultFile).isFile() ? Prefs::defaultFile : QString());
        };
        m_select = AddButtonRow(1626, QStringLiteral("Select..."), [this] { onSelect(); });
        BeginGroup(QStringLiteral("Startup Window"));
        m_records = AddCheck(2391, QStringLiteral("Display the Records Window, instead of the Focus Window"),
                             &Prefs::recWinStartup, false);
        AddCheck(3150, QStringLiteral("Display the Last-Used Focus Person in the Focus Window"),
                 &Prefs::rememberFocusWindowRoot, true);
        AddEnableRule({3150}, [this] { return !m_records->isChecked(); });
        BeginGroup(QStringLiteral("Updates"));
        AddCheck(1630, QStringLiteral("Check for Updates Automatically"), &Prefs::autocheckUpdates, true);
        AddRestoreButton();
    }

    bool ValidatePage() override
    {
        m_file->setText(m_file->text().trimmed());
        if (!m_file->text().isEmpty() && !QFileInfo(m_file->text()).isFile())
            return Fail(m_file, QStringLiteral("Default File was not found."));
        return true;
    }

private:
    void onSelect()
    {
        QMenu menu(this);
        const QString current = GetPrefsUiSink().DocumentPath().trimmed();
        QAction *useCurrent = menu.addAction(QStringLiteral("Make Current File the Default"));
        useCurrent->setEnabled(!current.isEmpty());
        QAction *browse = menu.addAction(QStringLiteral("Browse..."));
        QAction *chosen = menu.exec(m_select->mapToGlobal(QPoint(0, m_select->height())));
        if (chosen == useCurrent) {
            m_file->setText(current);
            SetModified(true);
        } else if (chosen == browse) {
            QString path;
            if (AppPromptOpenFile(this, QStringLiteral("Select file"),
                                  QStringLiteral("Lindorel files (*.ged);;All Files (*)"), m_file->text().trimmed(),
                                  &path) &&
                !path.isEmpty()) {
                m_file->setText(QDir::toNativeSeparators(path));
                SetModified(true);
            }
        }
    }

    QLineEdit *m_file = nullptr;      // page's child
    QPushButton *m_select = nullptr;  // page's child
    QCheckBox *m_records = nullptr;   // page's child
};

} // namespace

CPrefsPage *NewPrefsPageStartup()
{
    return new CPrefsPageStartup;
}
