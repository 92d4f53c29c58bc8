#include "language/ui/langpacksdlg.h"

#include "language/engine/qklanguage.h"
#include "language/packs/langpackops.h"
#include "language/ui/langpackdlg.h"
#include "language/ui/langnewpackdlg.h"
#include "language/ui/langstoredlg.h"
#include "language/ui/langtablesdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "plugins/host/pluginfiles.h"
#include "prefs/prefvalues.h"
#include "ui/cloudiconwnd.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


struct ButtonDef
{
    int id;
    const char *text;
};
const ButtonDef kButtons[] = {
    {1702, "&New..."},    {1716, "&Edit..."},    {2068, "&Clone"},       {3004, "&Plugin..."}, {1713, "&Header..."},
    {1704, "&Delete..."}, {1708, "&Import..."}, {1705, "E&xport..."}, {1703, "Close"},     {57670, "Help"},
};

} // namespace

CQkLangPacksDlg::CQkLangPacksDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("1121"));
    setWindowTitle(QStringLiteral("Language Packs"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    m_floatIcon = new CCloudIconFollower(this);   // follows the window when it moves or is resized

    auto *layout = new QHBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("Language Pack"), QStringLiteral("Author"), QStringLiteral("Version"),
                             QStringLiteral("Internal Name")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformRowHeights(true);
    layout->addWidget(m_list, 1);
    m_empty = new QLabel(QStringLiteral("No Language Packs"), m_list->viewport());
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setEnabled(false);
    m_list->viewport()->installEventFilter(this);

    auto *buttons = new QVBoxLayout;
    for (const ButtonDef &def : kButtons) {
        auto *button = new QPushButton(QString::fromLatin1(def.text), this);
        button->setObjectName(QString::number(def.id));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        if (def.id == 1703)
            buttons->addStretch(1);
    }
    layout->addLayout(buttons);

    connect(Button(1702), &QPushButton::clicked, this, &CQkLangPacksDlg::OnNew);
    connect(Button(1716), &QPushButton::clicked, this, &CQkLangPacksDlg::OnEdit);
    connect(Button(2068), &QPushButton::clicked, this, &CQkLangPacksDlg::OnClone);
    connect(Button(1713), &QPushButton::clicked, this, &CQkLangPacksDlg::OnHeader);
    connect(Button(1704), &QPushButton::clicked, this, &CQkLangPacksDlg::OnDelete);
    connect(Button(1705), &QPushButton::clicked, this, &CQkLangPacksDlg::OnExport);
    connect(Button(1703), &QPushButton::clicked, this, &QDialog::close);
    connect(Button(57670), &QPushButton::clicked, this,
            [] { GetLanguageUiHost().ShowHelpTopic(QStringLiteral("languagepacksdialog.html")); });
    auto *importMenu = new QMenu(this);
    importMenu->setObjectName(QStringLiteral("importMenu"));
    importMenu->addAction(QStringLiteral("From Lindorel Plugin &Store..."), this, &CQkLangPacksDlg::OnImportFromStore);
    importMenu->addAction(QStringLiteral("From &File..."), this, &CQkLangPacksDlg::OnImportFromFile);
    connect(Button(1708), &QPushButton::clicked, this, [this, importMenu] {
        QPushButton *b = Button(1708);
        importMenu->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
    // The pack's script opens in the plugin editor, which the application
    // provides; without one the button says so.
    if (!GetLanguageUiHost().HasPluginEditor())
        Button(3004)->setToolTip(QStringLiteral("Opening a pack's plugin in the plugin editor is not available yet"));
    connect(Button(3004), &QPushButton::clicked, this, &CQkLangPacksDlg::OnPlugin);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CQkLangPacksDlg::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (SelectedIds().size() == 1)
            OnEdit();
    });
    GetLanguageUiHost().ListenToBroadcasts(this, [this](BroadcastHint hint) { OnBroadcast(int(hint)); });

    resize(720, 360);
    setMinimumSize(720, 360);   // never smaller than it opens
    Refresh();
}

CCloudIconWnd *CQkLangPacksDlg::FloatIcon() const
{
    return m_floatIcon->Icon();
}

QPushButton *CQkLangPacksDlg::Button(int id) const
{
    return findChild<QPushButton *>(QString::number(id));
}

bool CQkLangPacksDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The columns follow the list's own width (the dialog's resize comes
    // before the layout has sized the list).
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void CQkLangPacksDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void CQkLangPacksDlg::fitColumns()
{
    const int width = m_list->viewport()->width();
    m_list->setColumnWidth(0, width * 2 / 7);
    m_list->setColumnWidth(1, width * 2 / 7);
    m_list->setColumnWidth(2, width / 7);
    m_empty->setGeometry(m_list->viewport()->rect());
}

void CQkLangPacksDlg::appendRow(const CQkLangHeader &pack)
{
    const QString id = pack.code;   // the folder's own name (Refresh)
    QString author, version;
    LangReadPackAuthorVersion(id, &author, &version);
    auto *item = new QTreeWidgetItem(m_list);
    item->setText(0, QStringLiteral("%1 (%2)").arg(pack.englishName, pack.code));
    item->setText(1, author);
    item->setText(2, version);
    item->setText(3, pack.ownName);
    item->setData(0, Qt::UserRole, id);
    item->setToolTip(0, pack.text);
}

void CQkLangPacksDlg::Refresh(const QString &selectId)
{
    const QStringList keep = selectId.isEmpty() ? SelectedIds() : QStringList{selectId};
    m_list->clear();
    m_packs.clear();
    LangListPacks(m_packs, true);
    // The folder names keep their own letter case; the list's codes are upper case.
    const QString packs = GetLangHostSink().LanguagePacksFolder();
    const QStringList folders = QDir(packs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (CQkLangHeader &pack : m_packs) {
        for (const QString &folder : folders) {
            if (folder.compare(pack.code, Qt::CaseInsensitive) == 0) {
                pack.code = folder;
                break;
            }
        }
        appendRow(pack);
    }
    for (const QString &id : keep)
        SelectId(id);
    m_empty->setVisible(m_packs.isEmpty());
    updateButtons();
}

QStringList CQkLangPacksDlg::SelectedIds() const
{
    QStringList ids;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        ids.append(item->data(0, Qt::UserRole).toString());
    return ids;
}

void CQkLangPacksDlg::SelectId(const QString &id)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString().compare(id, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
            m_list->scrollToItem(item);
        }
    }
}

void CQkLangPacksDlg::updateButtons()
{
    const bool one = SelectedIds().size() == 1;
    for (int id : {1716, 2068, 1713, 1704, 1705})
        Button(id)->setEnabled(one);
    Button(3004)->setEnabled(one && GetLanguageUiHost().HasPluginEditor());
}

void CQkLangPacksDlg::endCommand()
{
    m_busy = false;
    if (m_pendingRefresh) {
        m_pendingRefresh = false;
        Refresh();
    }
    updateButtons();
}

void CQkLangPacksDlg::OnBroadcast(int hint)
{
    if (hint != int(BroadcastHint::OutputLanguageChanged))
        return;
    if (m_busy)
        m_pendingRefresh = true;
    else
        Refresh();
}

void CQkLangPacksDlg::OnNew()
{
    beginCommand();
    CQkLangPackDlg header(this, true);
    if (LangExecDialog(&header) == QDialog::Accepted) {
        CQkLangNewPackWizardDlg words(this, header.Id(), header.Input());
        if (LangExecDialog(&words) == QDialog::Accepted) {
            Refresh(header.Id());
            if (words.CreationFailed()) {
                UtShowProblem(this);
            } else if (UtMessageBox(this,
                                    QStringLiteral("Language pack has been created.  Do you wish to view the Help on "
                                                   "how to proceed?"),
                                    QString(), kMbYesNo | kMbIconQuestion) == kIdYes) {
                GetLanguageUiHost().ShowHelpTopic(QStringLiteral("howto_createalanguagepack.html"));
            }
        }
    }
    endCommand();
}

void CQkLangPacksDlg::OnEdit()
{
    const QStringList ids = SelectedIds();
    if (ids.size() != 1)
        return;
    beginCommand();
    const QString id = ids.first();
    if (id.isEmpty()) {
        UtShowProblem(this);
    } else {
        CQkLangPackTablesDlg tables(this, id);
        LangExecDialog(&tables);
        if (id.compare(Prefs::outputLanguageId, Qt::CaseInsensitive) == 0) {
            LangUnloadCurrent();
            GetLanguageUiHost().Broadcast(BroadcastHint::OutputLanguageChanged);
        }
    }
    endCommand();
}

void CQkLangPacksDlg::OnClone()
{
    const QStringList ids = SelectedIds();
    if (ids.size() != 1)
        return;
    beginCommand();
    if (UtMessageBox(this, QStringLiteral("Clone selected language pack?"), QString(), kMbOkCancel | kMbIconQuestion) ==
        kIdOk) {
        const QString target = LangCloneId(GetLangHostSink().LanguagePacksFolder(), ids.first());
        if (!target.isEmpty()) {
            QString made;
            if (LangClonePack(ids.first(), &made)) {
                m_list->clearSelection();
                Refresh(made);
            } else {
                UtMessageBox(this, QStringLiteral("Copy failed"));
            }
        }
    }
    endCommand();
}

void CQkLangPacksDlg::OnPlugin()
{
    const QStringList ids = SelectedIds();
    if (ids.size() != 1)
        return;
    const QString script = LangPackFile(ids.first(), QStringLiteral("lang.qk_lua"));
    if (!QFileInfo::exists(script)) {
        UtMessageBox(this, QStringLiteral("Language pack not found"));
        return;
    }
    GetLanguageUiHost().OpenPluginEditor(script);
}

void CQkLangPacksDlg::OnHeader()
{
    const QStringList ids = SelectedIds();
    if (ids.size() != 1)
        return;
    beginCommand();
    CQkLangPackDlg header(this, false, ids.first());
    if (LangExecDialog(&header) == QDialog::Accepted) {
        m_list->clearSelection();
        Refresh(header.Id());
        if (ids.first().compare(Prefs::outputLanguageId, Qt::CaseInsensitive) == 0 && header.Id() != ids.first())
            LangUnloadCurrent();
    }
    endCommand();
}

void CQkLangPacksDlg::OnDelete()
{
    const QStringList ids = SelectedIds();
    if (ids.size() != 1)
        return;
    beginCommand();
    const QString id = ids.first();
    const int files = LangCountPackFiles(id);
    if (id.isEmpty()) {
        UtShowProblem(this);
    } else if (files < 0) {
        UtMessageBox(this, QStringLiteral("Language pack not found"));
    } else {
        const QString question =
            QStringLiteral("Careful! Are you sure you want to delete language pack \"%1\"? %2 file%3 will be deleted.  "
                           "Associated language variant fact type details will be deleted.  This action cannot be "
                           "undone.")
                .arg(id)
                .arg(files)
                .arg(files == 1 ? QString() : QStringLiteral("s"));
        if (UtMessageBox(this, question, QString(), kMbOkCancel | kMbIconWarning) == kIdOk) {
            if (!LangDeletePack(id))
                UtShowProblem(this);
            if (id.compare(Prefs::outputLanguageId, Qt::CaseInsensitive) == 0)
                LangUnloadCurrent();
            Refresh();
        }
    }
    endCommand();
}

bool CQkLangPacksDlg::ImportPack(const QString &archivePath)
{
    // A pack's scripts run whenever the pack is used: say so first, as a
    // plugin's installation does.
    const QStringList scripts = LangArchiveScripts(archivePath);
    if (!scripts.isEmpty() &&
        UtMessageBox(this,
                     QStringLiteral("This language pack carries Lua scripts (%1), which the program runs whenever the "
                                    "pack is used.  Language pack scripts run without the functions that start "
                                    "programs or write files (os.execute, io.popen, ...), but please exercise "
                                    "caution: import the pack only if you know and trust its source.")
                         .arg(scripts.join(QStringLiteral(", "))),
                     QStringLiteral("Import Language Pack"), kMbOkCancel | kMbIconWarning) != kIdOk)
        return false;
    QString id, error;
    if (!LangImportPack(archivePath, &id, &error)) {
        qWarning("Language pack import: %s", qPrintable(error));
        UtMessageBox(this, QStringLiteral("Language pack import failed"));
        return false;
    }
    m_list->clearSelection();
    Refresh(id);
    UtMessageBox(this,
                 QStringLiteral("Language pack has been imported successfully.  The new pack has language id '%1'.")
                     .arg(id),
                 QString(), kMbIconInformation);
    return true;
}

void CQkLangPacksDlg::OnImportFromFile()
{
    beginCommand();
    CLanguageUiHost &host = GetLanguageUiHost();
    QString path;
    if (AppPromptOpenFile(this, QStringLiteral("Import Language Pack"),
                          QStringLiteral("Language Pack File (*.qklang)|*.qklang||"), host.DialogFolder(2), &path)) {
        host.SetDialogFolder(2, QFileInfo(path).absolutePath());
        ImportPack(path);
    }
    endCommand();
}

void CQkLangPacksDlg::OnImportFromStore()
{
    beginCommand();
    CQkLangPluginStorePacksDlg store(this);
    LangExecDialog(&store);
    endCommand();
}

namespace {

int AskUnreadable(const QString &file)
{
    const int answer = UtMessageBox(nullptr,
                                    QStringLiteral("Unable to open file \"%1\" for export.  Skip this file and "
                                                   "continue?\n\nThe file may be open in another program.")
                                        .arg(file),
                                    QString(), kMbYesNoCancel | kMbIconWarning);
    return answer == kIdYes ? 0 : answer == kIdNo ? 1 : 2;
}

} // namespace

void CQkLangPacksDlg::OnExport()
{
    const QStringList ids = SelectedIds();
    if (ids.size() != 1)
        return;
    beginCommand();
    const QString id = ids.first();
    QString name;
    for (const CQkLangHeader &pack : m_packs) {
        if (pack.code == id)
            name = pack.englishName.trimmed();
    }
    if (name.isEmpty())
        name = QStringLiteral("Unnamed language");
    CLanguageUiHost &host = GetLanguageUiHost();
    const QString proposed = QDir(host.DialogFolder(1)).filePath(QStringLiteral("%1 (%2).qklang").arg(name, id));
    QString path;
    if (UtPromptSaveFileName(this, QStringLiteral("Enter Export File Name"), QStringLiteral("qklang"),
                             QStringLiteral("Language Pack File (*.qklang)|*.qklang||"), &path, proposed)) {
        host.SetDialogFolder(1, QFileInfo(path).absolutePath());
        switch (LangExportPack(id, path, &AskUnreadable)) {
        case LangExportResult::Done:
        case LangExportResult::Cancelled:
            break;
        case LangExportResult::NoFiles:
            UtMessageBox(this, QStringLiteral("No files found to export"));
            break;
        case LangExportResult::Failed:
            UtShowProblem(this);
            break;
        }
    }
    endCommand();
}
