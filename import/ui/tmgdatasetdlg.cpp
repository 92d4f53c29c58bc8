#include "import/ui/tmgdatasetdlg.h"

#include "core/ui/messageservice.h"
#include "media/isimage.h"
#include "prefs/ui/prefsuisink.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CImportTmg_DatasetSelDlg::CImportTmg_DatasetSelDlg(const QList<TmgDataset> &datasets, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Dataset"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QLabel(QStringLiteral("The selected database contains more than one dataset.  Please select the "
                                          "dataset you wish to import."),
                           this);
    top->setWordWrap(true);
    layout->addWidget(top);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2247"));
    m_list->setSortingEnabled(true);
    for (const TmgDataset &d : datasets) {
        auto *item = new QListWidgetItem(d.name, m_list);
        item->setData(Qt::UserRole, d.id);
    }
    m_list->sortItems();
    layout->addWidget(m_list, 1);
    auto *note = new QLabel(QStringLiteral("Note: if you wish to merge the datasets, import each one into a separate "
                                           "project and then merge the projects."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumSize(420, 300);
}

void CImportTmg_DatasetSelDlg::OnOK()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;   // OK without a selection does nothing
    m_chosen = selected.first()->data(Qt::UserRole).toInt();
    accept();
}

bool RunTmgDatasetDialog(const QList<TmgDataset> &datasets, int *id, QWidget *parent)
{
    CImportTmg_DatasetSelDlg dialog(datasets, parent);
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(dialog.objectName(), &answer))
            return false;
        for (int i = 0; i < dialog.List()->count(); ++i)
            if (dialog.List()->item(i)->text() == answer)
                dialog.List()->item(i)->setSelected(true);
        dialog.OnOK();
        if (dialog.result() != QDialog::Accepted)
            return false;
        *id = dialog.ChosenId();
        return true;
    }
    if (!UtCanShowModalBoxes())
        return false;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *id = dialog.ChosenId();
    return true;
}

namespace {

class CTmgHooks final : public CTmgImportHooks
{
public:
    bool ChooseDataset(const QList<TmgDataset> &datasets, int *id) override
    {
        return RunTmgDatasetDialog(datasets, id, QApplication::activeWindow());
    }
    QString ImageExtension(const QByteArray &bytes) override
    {
        const unsigned kind = CISImageEx::KindFromMemory(bytes);
        const QString extension = kind ? CISImageEx::KindExtension(kind) : QString();
        if (extension.isEmpty())
            return QString();
        return extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    }
    QString CodeMapPath() override
    {
        // The user's copy (which the options page edits), else the installed one.
        for (int folder : {36, 37}) {
            const QString dir = GetPrefsUiSink().AppFolder(folder);
            const QString path = dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("tmg_code_map.qkdata"));
            if (!path.isEmpty() && QFileInfo(path).isFile())
                return path;
        }
        return QString();
    }
};

CTmgHooks g_hooks;

} // namespace

void RegisterTmgImportHooks() { SetTmgImportHooks(&g_hooks); }
