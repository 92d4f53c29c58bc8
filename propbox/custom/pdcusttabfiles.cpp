// The Customize Property Box dialog's file tasks: a tab exported to and
// imported from a tab file (".qkpbt"), and an older copy of a kind's layout
// restored from the Old Versions folder.

#include "propbox/custom/pdcustomizedlg.h"

#include "core/profile.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "model/schema/schema.h"
#include "model/tree/recordkind.h"
#include "ui/uiappsink.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int kDocumentsFolder = 55;
constexpr int kSourceKind = 3;
constexpr int kFirstOldVersionCommand = 4001;


// The folder the tab file choosers start in, remembered while the program runs.
QString &TabFileFolder()
{
    static QString folder;
    if (folder.isEmpty())
        folder = GetUiAppSink().AppFolder(kDocumentsFolder);
    return folder;
}

} // namespace

bool CPdCustomizeDlg::ImportTab()
{
    QString file;
    if (!AppPromptOpenFile(this, tr("Import Property Box Tab"), QStringLiteral("Property Box Tab Files|*.qkpbt||"),
                           TabFileFolder(), &file))
        return false;
    TabFileFolder() = QFileInfo(file).absolutePath();
    return ImportTabFile(file);
}

bool CPdCustomizeDlg::ImportTabFile(const QString &file)
{
    if (!QFileInfo(file).isFile()) {
        UtMessageBox(this, tr("An error has occurred.  File \"%1\" not found.").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    int kind = -1;
    const PropImportResult result = ImportPropTab(
        file,
        [this](int k) { return k >= 0 && k < kRecordKindCount ? &m_tabs[size_t(k)] : nullptr; },
        [this](const QString &question) { return UtMessageBox(this, question, QString(), kMbOkCancel) == kIdOk; },
        &kind);
    if (result != PropImportResult::Imported) {
        if (result != PropImportResult::Cancelled)
            UtMessageBox(this, PropImportMessage(result));
        return false;
    }
    if (m_citationMode && kind != m_kind) {
        // The Citation Window's dialog shows the source kind only: a tab of
        // another kind is still written on OK.
        m_changed[size_t(kind)] = true;
        return true;
    }
    // The imported tab: a custom tab was appended; a main tab replaced the
    // first tab (the source template tab for its "Alt" form).
    const CQkPropTabDefs &tabs = m_tabs[size_t(kind)];
    int select = 0;
    for (int i = 0; i < int(tabs.size()); ++i)
        if (tabs[size_t(i)].IsCustom())
            select = i;
    const bool custom = UtGetProfileInt(nullptr, file, QStringLiteral(".index"), QStringLiteral("Custom Page Count"), 0) == 1;
    if (!custom)
        select = (kind == kSourceKind && UtGetProfileInt(nullptr, file, QStringLiteral(".index"), QStringLiteral("Alt"), 0) == 1)
                     ? 1
                     : 0;
    if (kind != m_kind)
        SelectKind(kind);
    FillTabCombo(select);
    MarkChanged();
    return true;
}

bool CPdCustomizeDlg::ExportTab()
{
    const CQkPropTabDef *tab = CurrentTab();
    if (!tab)
        return false;
    QString name = tr("QK Property Box - %1 tab for %2").arg(tab->name, GetRecordKindName(m_kind, true, true));
    if (m_kind == kSourceKind && tab->id == kPropMainTab)
        name += tr(" (generic)");
    else if (m_kind == kSourceKind && tab->id == kPropTemplateMainTab)
        name += tr(" (template)");
    // A tab's name may hold characters a file name cannot.
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    QString file;
    if (!UtPromptSaveFileName(this, tr("Export Property Box Tab"), QStringLiteral("qkpbt"),
                              QStringLiteral("Property Box Tab Files|*.qkpbt||"), &file,
                              QDir(TabFileFolder()).filePath(name + QStringLiteral(".qkpbt"))))
        return false;
    TabFileFolder() = QFileInfo(file).absolutePath();
    return ExportTabFile(file);
}

bool CPdCustomizeDlg::ExportTabFile(const QString &file)
{
    const CQkPropTabDef *tab = CurrentTab();
    if (!tab)
        return false;
    if (!ExportPropTab(m_kind, *tab, file)) {
        UtShowProblem(this);
        return false;
    }
    return true;
}

// ---- old versions ----

QString CPdCustomizeDlg::OldVersionsFolder() const
{
    return m_oldFolder.isEmpty() ? GetUiAppSink().AppFolder(PropLayoutFolder::OldVersions) : m_oldFolder;
}

QStringList CPdCustomizeDlg::OldVersions() const
{
    return ListOldPropLayouts(OldVersionsFolder(), m_kind);
}

void CPdCustomizeDlg::OldVersionsMenu()
{
    QMenu *menu = m_oldVersions->menu();
    menu->clear();
    const QStringList names = OldVersions();
    const QString prefix = QStringLiteral("PB-") + GetRecordKindTag(m_kind);
    for (int i = 0; i < names.size(); ++i) {
        const QString rest = names[i].mid(prefix.size());
        const QString text = tr("Restore%1 %2 Tab(s)").arg(rest, GetRecordKindName(m_kind, false, true));
        QAction *action = menu->addAction(text, this, [this, name = names[i]] { RestoreOldVersion(name); });
        action->setData(kFirstOldVersionCommand + i);
    }
    if (names.isEmpty())
        menu->addAction(tr("(no old versions found)"))->setEnabled(false);
}

bool CPdCustomizeDlg::RestoreOldVersion(const QString &name)
{
    if (!OldVersions().contains(name))
        return false;
    QString text = tr("This will replace all settings for the current record type with settings from the selected "
                      "version.  New custom tabs created for this record type (if any) will be deleted.  If in doubt, "
                      "please read the Help before proceeding.");
    if (m_kind == kSourceKind && OldPropLayoutVersion(name, m_kind) < 7)
        text += tr("\n\nCaution: We do not recommend restoring settings for the Source record type, if the settings "
                   "are from before version 7.  This is because Source record settings since version 7 are used for "
                   "both the Property Box and for the Citation Window, and have features which were not supported "
                   "before version 7.  Again, see the Help for more details.");
    if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
        return false;
    const QString file = QDir(OldVersionsFolder()).filePath(name + QStringLiteral(".qkdata"));
    CQkPropTabDefs tabs = ReadPropTabDefs(m_kind, file, true);
    if (tabs.empty()) {
        UtShowProblem(this);
        return false;
    }
    m_tabs[size_t(m_kind)] = std::move(tabs);
    FillTabCombo(0);
    MarkChanged();
    return true;
}
