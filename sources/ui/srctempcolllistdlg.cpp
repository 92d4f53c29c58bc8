#include "sources/ui/srctempcolllistdlg.h"

#include "core/startup.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "sources/srctemplates.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"
#include "sources/ui/srctreerows.h"
#include "ui/treebox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString kCollExtension = QStringLiteral(".qkst");
int g_collRenameRetryDelay = 1000;
constexpr int kCollRenameRetries = 5;

QString CollRowText(const QString &name, bool custom)
{
    return name + u'\t' + (custom ? QStringLiteral("Custom") : QStringLiteral("Standard"));
}

bool CollNameInUse(const QStringList &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

// ---------------------------------------------------------------------------
// CSrcTempCollListDlg

CSrcTempCollListDlg::CSrcTempCollListDlg(QWidget *parent, CSrcTempCollDlg *browser)
    : QDialog(parent), m_browser(browser)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Collections of Source Template Definitions"));
    auto *outer = new QHBoxLayout(this);
    m_list = new CColBox;
    m_list->Create(CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 320, 260), this, 0, this);
    m_list->setObjectName(QStringLiteral("collections"));
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = QStringLiteral("No collections found");
    outer->addWidget(m_list, 1);

    auto *buttons = new QVBoxLayout;
    auto add = [this, buttons](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
        return button;
    };
    m_details = add("details", QStringLiteral("&Details..."));
    m_rename = add("rename", QStringLiteral("&Rename..."));
    m_clone = add("clone", QStringLiteral("&Clone..."));
    m_delete = add("delete", QStringLiteral("De&lete"));
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QString::number(kClose));
    close->setDefault(true);
    buttons->addWidget(close);
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QString::number(kHelp));
    buttons->addWidget(help);
    outer->addLayout(buttons);

    connect(m_details, &QPushButton::clicked, this, &CSrcTempCollListDlg::OnDetails);
    connect(m_rename, &QPushButton::clicked, this, &CSrcTempCollListDlg::OnRename);
    connect(m_clone, &QPushButton::clicked, this, &CSrcTempCollListDlg::OnClone);
    connect(m_delete, &QPushButton::clicked, this, &CSrcTempCollListDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [] {
        if (GetSrcTemplateUiHost().showHelp)
            GetSrcTemplateUiHost().showHelp(QStringLiteral("sourcetemplatedefinitionscollectionsdialog.html"));
    });

    resize(460, 320);
    FillList();
    UpdateColumns();
    UpdateButtons();
}

CSrcTempCollListDlg::~CSrcTempCollListDlg()
{
    // The list reports to this object while it goes: it goes first.
    delete std::exchange(m_list, nullptr);
}

void CSrcTempCollListDlg::FillList()
{
    m_standardNames.clear();
    m_customNames.clear();
    for (const bool custom : {false, true}) {
        const QString folder = SrcTemplateFolder(custom);
        if (!folder.isEmpty())
            UtListFiles(custom ? &m_customNames : &m_standardNames, folder + u'*' + kCollExtension, kCollExtension,
                        true);
    }
    m_rows.clear();
    for (const QString &n : std::as_const(m_standardNames))
        m_rows.push_back({n, false});
    for (const QString &n : std::as_const(m_customNames))
        m_rows.push_back({n, true});
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        return CollRowText(a.name, a.custom).compare(CollRowText(b.name, b.custom), Qt::CaseInsensitive) < 0;
    });
    CTreeBox *tree = m_list->Tree();
    tree->DeleteAllItems();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        tree->InsertItem(nullptr, 1, 0, false, CollRowText(m_rows[i].name, m_rows[i].custom), 0, 0, quintptr(i), 0,
                         true);
    tree->Refresh();
}

int CSrcTempCollListDlg::RowCount() const
{
    return int(m_rows.size());
}

QString CSrcTempCollListDlg::RowName(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[std::size_t(row)].name : QString();
}

bool CSrcTempCollListDlg::RowIsCustom(int row) const
{
    return row >= 0 && row < RowCount() && m_rows[std::size_t(row)].custom;
}

int CSrcTempCollListDlg::FindRow(const QString &name, bool custom) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (m_rows[std::size_t(i)].custom == custom && m_rows[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CSrcTempCollListDlg::SelectRow(int row)
{
    SrcTreeSelectRows(m_list->Tree(), row >= 0 ? QList<int>{row} : QList<int>{});
    UpdateButtons();
}

int CSrcTempCollListDlg::SelectedRow() const
{
    const QList<int> rows = SrcTreeSelectedRows(m_list->Tree());
    if (rows.size() != 1)
        return -1;
    // Rows are shown in the order of m_rows; the item keeps its index too.
    CTreeBoxItem *item = m_list->Tree()->GetItemAtRow(rows.front());
    return item ? int(item->data) : -1;
}

QString CSrcTempCollListDlg::RowPath(int row) const
{
    return SrcTemplateFolder(RowIsCustom(row)) + RowName(row) + kCollExtension;
}

QStringList CSrcTempCollListDlg::AllNames() const
{
    return m_standardNames + m_customNames;
}

void CSrcTempCollListDlg::UpdateButtons()
{
    const int row = SelectedRow();
    m_details->setEnabled(row >= 0);
    m_clone->setEnabled(row >= 0);
    m_rename->setEnabled(RowIsCustom(row));
    m_delete->setEnabled(RowIsCustom(row));
}

void CSrcTempCollListDlg::UpdateColumns()
{
    if (!m_list)
        return;
    const int half = qMax(m_list->width() - 4, 40) / 2;
    const int edges[] = {half, -1};
    m_list->SetColumns(QStringLiteral("Collection\tType"), 0, 2, edges);
}

void CSrcTempCollListDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    UpdateColumns();
}

bool CSrcTempCollListDlg::LButtonDblClk(CColBox *, CTreeBoxItem *, int)
{
    if (SelectedRow() >= 0)
        OnDetails();
    return true;
}

void CSrcTempCollListDlg::SelChanged(CColBox *)
{
    UpdateButtons();
}

void CSrcTempCollListDlg::OnDetails()
{
    const int row = SelectedRow();
    if (row < 0 || !m_browser)
        return;
    for (const auto &c : m_browser->Collections()) {
        if (c->custom == RowIsCustom(row) && c->name.compare(RowName(row), Qt::CaseInsensitive) == 0) {
            CSrcTempCollEditDlg details(this, c.get());
            RunSrcTemplateDialog(&details);
            return;
        }
    }
}

void CSrcTempCollListDlg::OnRename()
{
    const int row = SelectedRow();
    if (!RowIsCustom(row))
        return;
    const QString old = RowName(row);
    CSrcTempCollNameDlg dialog(this, old, old, false, AllNames());
    if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted
        || dialog.Name().compare(old, Qt::CaseInsensitive) == 0)
        return;
    const QString renamed = dialog.Name();
    FillList();
    if (m_browser)
        m_browser->Reload(true);
    SelectRow(FindRow(renamed, true));
}

void CSrcTempCollListDlg::OnClone()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CSrcTempCollNameDlg dialog(this, RowName(row), RowPath(row), true, AllNames());
    dialog.setWindowTitle(QStringLiteral("New Collection Name"));
    if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted)
        return;
    FillList();
    if (m_browser)
        m_browser->Reload(true);
    SelectRow(FindRow(dialog.Name(), true));
}

void CSrcTempCollListDlg::OnDelete()
{
    const int row = SelectedRow();
    if (!RowIsCustom(row))
        return;
    const QString name = RowName(row);
    const QString caption = windowTitle();
    if (UtCoreMessageBox(QStringLiteral("Careful!  Are you quite sure you want to delete \"%1\"?  This action cannot "
                                        "be undone.")
                             .arg(name),
                         caption, kMbOkCancel | kMbIconWarning, this)
        != kIdOk)
        return;
    const QString path = RowPath(row);
    UtDeleteFile(path);
    if (UtFileExists(path)) {
        UtCoreMessageBox(QStringLiteral("Delete failed"), caption, kMbOk | kMbIconWarning, this);
        return;
    }
    if (m_browser)
        m_browser->Reload(true);
    FillList();
    UpdateButtons();
    UtCoreMessageBox(QStringLiteral("Collection has been deleted"), caption, kMbOk | kMbIconInformation, this);
}

// ---------------------------------------------------------------------------
// CSrcTempCollNameDlg

CSrcTempCollNameDlg::CSrcTempCollNameDlg(QWidget *parent, const QString &name, const QString &oldNameOrSourcePath,
                                         bool clone, const QStringList &namesInUse)
    : QDialog(parent), m_name(name), m_oldOrSource(oldNameOrSourcePath), m_clone(clone), m_namesInUse(namesInUse)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Collection Name"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Name:"), this));
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QString::number(kName));
    m_edit->setMinimumWidth(240);
    m_edit->selectAll();
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSrcTempCollNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CSrcTempCollNameDlg::SetRenameRetryDelay(int milliseconds)
{
    g_collRenameRetryDelay = qMax(0, milliseconds);
}

void CSrcTempCollNameDlg::accept()
{
    const QString caption = windowTitle();
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        UtCoreMessageBox(QStringLiteral("Please supply missing value"), caption, kMbOk | kMbIconWarning, this);
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        UtCoreMessageBox(error, caption, kMbOk | kMbIconWarning, this);
        return;
    }
    const QString inUse = QStringLiteral("Name is in use.  Please choose another one.");
    const QString target = SrcTemplateFolder(true) + name + kCollExtension;
    if (m_clone) {
        if (UtFileExists(target) || CollNameInUse(m_namesInUse, name)) {
            UtCoreMessageBox(inUse, caption, kMbOk | kMbIconWarning, this);
            return;
        }
        UtCreateFolderPath(SrcTemplateFolder(true));
        if (!UtCopyFile(m_oldOrSource, target, false)) {
            UtCoreMessageBox(QStringLiteral("An error has occurred."), caption, kMbOk | kMbIconWarning, this);
            return;
        }
    } else if (name.compare(m_oldOrSource, Qt::CaseInsensitive) != 0) {
        if (CollNameInUse(m_namesInUse, name)) {
            UtCoreMessageBox(inUse, caption, kMbOk | kMbIconWarning, this);
            return;
        }
        const QString from = SrcTemplateFolder(true) + m_oldOrSource + kCollExtension;
        if (!UtRenameFileRetry(from, target, kCollRenameRetries, g_collRenameRetryDelay)) {
            UtCoreMessageBox(QStringLiteral("An error has occurred."), caption, kMbOk | kMbIconWarning, this);
            return;
        }
    }
    m_name = name;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// CSrcTempCollEditDlg

CSrcTempCollEditDlg::CSrcTempCollEditDlg(QWidget *parent, CSrcTemplateCollection *collection)
    : QDialog(parent), m_collection(collection)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Collection Details"));
    const bool custom = collection && collection->custom;
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    auto *name = new QLineEdit(collection ? collection->name : QString(), this);
    name->setObjectName(QStringLiteral("name"));
    name->setReadOnly(true);
    layout->addWidget(name, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Copyright:"), this), 1, 0, Qt::AlignTop);
    auto *copyright = new QLabel(collection ? collection->copyright : QString(), this);
    copyright->setObjectName(QStringLiteral("copyright"));
    copyright->setWordWrap(true);
    copyright->setTextFormat(Qt::PlainText);
    layout->addWidget(copyright, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), this), 2, 0, Qt::AlignTop);
    m_description = new QPlainTextEdit(collection ? collection->description : QString(), this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setReadOnly(!custom);
    m_description->setTabChangesFocus(true);
    layout->addWidget(m_description, 2, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QString::number(kOk));
    auto *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QString::number(kCancel));
    if (!custom) {
        // A standard collection is only shown: one Close button.
        ok->hide();
        cancel->setText(QStringLiteral("Close"));
    }
    layout->addWidget(buttons, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CSrcTempCollEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(440, 280);
    m_description->moveCursor(QTextCursor::Start);
    m_description->setFocus();
}

int CSrcTempCollEditDlg::exec()
{
    if (!m_collection)
        return QDialog::Rejected;
    return QDialog::exec();
}

void CSrcTempCollEditDlg::accept()
{
    if (m_collection && m_collection->custom) {
        const QString text = m_description->toPlainText();
        if (text != m_collection->description) {
            const QString before = std::exchange(m_collection->description, text);
            if (!m_collection->Write()) {
                // The writer said why; the file keeps the old text and so does the dialog's copy.
                m_collection->description = before;
                return;
            }
        }
    }
    QDialog::accept();
}
