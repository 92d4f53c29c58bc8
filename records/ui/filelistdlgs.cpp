#include "records/ui/filelistdlgs.h"

#include "core/codepage.h"
#include "core/startup.h"
#include "core/textfile.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "core/ui/uttextviewer.h"
#include "core/utfile.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"
#include "ui/treebox.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

CLogViewerSink *g_logViewer = nullptr;   // not owned

QStringList FilesIn(const QString &folder, const QString &extension)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QDir(folder).entryList({QStringLiteral("*") + extension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString WithoutExtension(const QString &file, const QString &extension)
{
    return file.endsWith(extension, Qt::CaseInsensitive) ? file.left(file.size() - extension.size()) : file;
}

QPushButton *FileListButton(QWidget *parent, QHBoxLayout *row, const QString &text, const char *id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(id));
    row->addWidget(button);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------
// CFileListDlgBase

QString CFileListDlgBase::FileRow::Path() const
{
    return QDir(folder).filePath(name + extension);
}

CFileListDlgBase::CFileListDlgBase(QWidget *parent) : CRecDlgBase(parent)
{
    m_layout = new QVBoxLayout(this);
}

CFileListDlgBase::~CFileListDlgBase()
{
    // The list reports to this object while it is destroyed: it goes first.
    delete m_list;
    m_list = nullptr;
}

bool CFileListDlgBase::CreateList(const QString &heading, const QString &emptyText)
{
    m_list = new CColBox;
    if (!m_list->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect, false, Rect(0, 0, 360, 240),
                        this, 1021, this))
        return false;
    const int edges[] = {-1};
    m_list->SetColumns(heading, 0, 1, edges);
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = emptyText;
    m_list->setMinimumSize(240, 160);
    m_layout->insertWidget(0, m_list, 1);
    return true;
}

void CFileListDlgBase::AddRow(const FileRow &row)
{
    CTreeBoxItem *item = m_list->Tree()->InsertItem(nullptr, 1, 0, false, row.name, 0, 0, 0, 0, true);
    item->key = quint32(m_rows.size());
    m_rows.append(row);
}

void CFileListDlgBase::RemoveRow(CTreeBoxItem *item)
{
    m_list->Tree()->DeleteItem(item);
}

QList<CTreeBoxItem *> CFileListDlgBase::SelectedItems() const
{
    QList<CTreeBoxItem *> out;
    if (!m_list)
        return out;
    CTreeBox *tree = m_list->Tree();
    for (CTreeBoxItem *r = tree->GetNextSelectedItem(nullptr); r; r = tree->GetNextSelectedItem(r))
        out.append(r);
    return out;
}

QStringList CFileListDlgBase::RowTexts() const
{
    QStringList out;
    if (!m_list)
        return out;
    CTreeBox *tree = m_list->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *row = tree->GetItemAtRow(i))
            out.append(RowOf(row).name);
    return out;
}

void CFileListDlgBase::SelectRows(const QStringList &texts)
{
    CTreeBox *tree = m_list->Tree();
    tree->DeselectAll(nullptr, false, false);
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *row = tree->GetItemAtRow(i); row && texts.contains(RowOf(row).name))
            tree->SetItemSelected(row, true, false);
    UpdateButtons();
}

void CFileListDlgBase::SelChanged(CColBox *)
{
    UpdateButtons();
}

bool CFileListDlgBase::LButtonDblClk(CColBox *, CTreeBoxItem *row, int)
{
    if (row)
        OnDoubleClick();
    return true;
}

// ---------------------------------------------------------------------------
// CLogFilesDlg

CLogFilesDlg::CLogFilesDlg(QWidget *parent) : CFileListDlgBase(parent)
{
    setObjectName(QStringLiteral("663"));
    setWindowTitle(QStringLiteral("Log Files"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_view = FileListButton(this, row, QStringLiteral(" View"), "2511");
    m_delete = FileListButton(this, row, QStringLiteral("Delete"), "32801");
    QPushButton *close = FileListButton(this, row, QStringLiteral("Close"), "2");
    QPushButton *help = FileListButton(this, row, QStringLiteral("Help"), "57670");
    row->addStretch(1);
    m_view->setDefault(true);
    m_layout->addLayout(row);
    connect(m_view, &QPushButton::clicked, this, &CLogFilesDlg::OnView);
    connect(m_delete, &QPushButton::clicked, this, &CLogFilesDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Help opens the dialog's page (the application's help guard answers
    // the button by the dialog's template id).
    setProperty("templateId", 663);
    Q_UNUSED(help);
    resize(420, 360);
}

void SetLogViewerSink(CLogViewerSink *sink)
{
    g_logViewer = sink;
}

CLogViewerSink *GetLogViewerSink()
{
    return g_logViewer;
}

bool CLogFilesDlg::OnInitDialog()
{
    CAppWaitCursor wait;
    if (!CreateList(QStringLiteral("Log Files"), QStringLiteral("No log files found")))
        return false;
    const struct
    {
        int kind;
        const char *extension;
    } projectKinds[] = {{kProjectText, ".txt"}, {kProjectRichText, ".kwt"}};
    for (const auto &k : projectKinds) {
        const QString extension = QString::fromLatin1(k.extension);
        for (const QString &file : FilesIn(m_strProjectLogFolder, extension))
            AddRow({m_strProjectLogFolder, WithoutExtension(file, extension), extension, k.kind});
    }
    const QString text = QStringLiteral(".txt");
    for (const QString &file : FilesIn(m_strTraceFolder, text)) {
        // The log being written now is listed only while tracing is detailed.
        if (file.compare(m_strCurrentTraceLog, Qt::CaseInsensitive) == 0 && m_nTraceLevel <= 30)
            continue;
        AddRow({m_strTraceFolder, WithoutExtension(file, text), text, kTraceLog});
    }
    m_list->Tree()->Refresh();
    setMinimumSize(size().boundedTo(QSize(420, 360)));
    UpdateButtons();
    return true;
}

void CLogFilesDlg::UpdateButtons()
{
    const int count = int(SelectedItems().size());
    m_view->setEnabled(count == 1);
    m_delete->setEnabled(count >= 1);
}

void CLogFilesDlg::OnView()
{
    const QList<CTreeBoxItem *> selected = SelectedItems();
    if (selected.size() != 1)
        return;
    const FileRow &row = RowOf(selected.first());
    const QString path = row.Path();
    // A log written as UTF-16 is read as UTF-8 by most viewers: rewrite it first.
    if (QFileInfo::exists(path) && ConvertFileCharset(path, 0) == kUtCharsetUtf16)
        UtConvertFileToUtf8(path, false, nullptr);
    const bool richText = row.kind == kProjectRichText;
    if (CLogViewerSink *viewer = GetLogViewerSink()) {
        viewer->ShowLog(this, path, richText);
        return;
    }
    if (richText) {
        CRichText value;
        value.LoadKwtFile(path);
        DisplayRichTextBox(this, value, QStringLiteral("Log File"));
        return;
    }
    QString error;
    const int code = UtShellExecute(this, QStringLiteral("open"), path, QString(), QString(), 1, &error);
    if (code == kUtShellOk)
        return;
    // The desktop has no program for it: the program's own viewer shows the
    // text (inside this dialog, which stays usable while it is open). A
    // program file put among the logs is only refused.
    if (code == kUtShellNoAssociation && QFileInfo(path).isFile() && UtShowTextFileViewer(this, path))
        return;
    if (!error.contains(path))
        error += QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
    UtMessageBox(this, error, QString(), kMbOk | kMbIconError);
}

void CLogFilesDlg::OnDelete()
{
    const QList<CTreeBoxItem *> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    if (UtMessageBox(this, QStringLiteral("Delete selected log files?\r\n\r\nCaution: This action cannot be undone."),
                     QString(), kMbOkCancel | kMbIconWarning) != kIdOk)
        return;
    CAppWaitCursor wait;
    for (CTreeBoxItem *item : selected) {
        UtDeleteFile(RowOf(item).Path());
        RemoveRow(item);
    }
    m_list->Tree()->Refresh();
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// CDeleteCustomItemDlg

CDeleteCustomItemDlg::CDeleteCustomItemDlg(QWidget *parent, int kind) : CFileListDlgBase(parent), m_nKind(kind)
{
    setObjectName(QStringLiteral("418"));
    const bool diagrams = kind == kDiagrams;
    m_plural = diagrams ? QStringLiteral("Diagrams") : QStringLiteral("Reports");
    m_singular = diagrams ? QStringLiteral("Diagram") : QStringLiteral("Report");
    m_extension = diagrams ? QStringLiteral(".qkdx") : QStringLiteral(".qkr");
    setWindowTitle(QStringLiteral("Delete Custom %1").arg(m_plural));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_delete = FileListButton(this, row, QStringLiteral("Delete"), "1");
    QPushButton *close = FileListButton(this, row, QStringLiteral("Close"), "2");
    row->addStretch(1);
    m_layout->addLayout(row);
    connect(m_delete, &QPushButton::clicked, this, &CDeleteCustomItemDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 320);
}

bool CDeleteCustomItemDlg::OnInitDialog()
{
    return UtRunOrShowProblem(this, [&] {
        if (!CreateList(QStringLiteral("Custom %1").arg(m_plural), QStringLiteral("No Custom %1 Found").arg(m_plural)))
            throw 0;
        for (const QString &file : FilesIn(m_strFolder, m_extension))
            AddRow({m_strFolder, WithoutExtension(file, m_extension), m_extension, m_nKind});
        m_list->Tree()->Refresh();
        setMinimumSize(size().boundedTo(QSize(360, 320)));
        UpdateButtons();
    });
}

void CDeleteCustomItemDlg::UpdateButtons()
{
    m_delete->setEnabled(!SelectedItems().isEmpty());
}

void CDeleteCustomItemDlg::OnDelete()
{
    const QList<CTreeBoxItem *> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    if (UtMessageBox(this,
                     QStringLiteral("Selected Custom %1 will be deleted")
                         .arg(selected.size() > 1 ? m_plural : m_singular),
                     QString(), kMbOkCancel | kMbIconWarning) != kIdOk)
        return;
    bool failed = false;
    for (CTreeBoxItem *item : selected) {
        if (TryRemoveFile(RowOf(item).Path()))
            RemoveRow(item);
        else
            failed = true;
    }
    m_list->Tree()->Refresh();
    UpdateButtons();
    if (failed)
        UtMessageBox(this, QStringLiteral("An error has occurred.  One or more deletions failed."));
}
