#include "diagram/ui/chartlistdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "diagram/ui/chartfile.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

CRtChartDlg::CRtChartDlg(QWidget *parent, const QString &name, const QString &folder, const QString &extension,
                         bool chart)
    : QDialog(parent), m_folder(folder), m_extension(extension), m_start(name.trimmed()), m_chart(chart)
{
    setWindowTitle(chart ? QStringLiteral("Save Diagram as Chart") : QStringLiteral("Save As Custom Diagram"));
    auto *layout = new QVBoxLayout(this);
    if (chart) {
        auto *note = new QLabel(
            QStringLiteral("To access saved diagrams, click on 'Charts' on the main toolbar, and then 'Saved Charts'."), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(new QLabel(chart ? QStringLiteral("New Chart Name:") : QStringLiteral("Custom Diagram Name:"), this));
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("name"));
    layout->addWidget(m_edit);
    if (!chart)
        layout->addWidget(new QLabel(QStringLiteral("Custom Diagrams are accessible from the 'View' menu."), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // OK only while there is a name; a diagram name of blanks is none.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    const auto update = [this, ok] {
        ok->setEnabled(m_chart ? !m_edit->text().isEmpty() : !m_edit->text().trimmed().isEmpty());
    };
    connect(m_edit, &QLineEdit::textChanged, this, update);
    update();
}

void CRtChartDlg::accept()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, m_chart ? QStringLiteral("Please enter new chart name")
                                   : QStringLiteral("Diagram name must be supplied"));
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        UtMessageBox(this, error);
        m_edit->selectAll();
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString path = QDir(m_folder).filePath(name + QLatin1Char('.') + m_extension);
    // Saving a diagram again under its own name replaces it without asking.
    const bool ownName = !m_chart && name.compare(m_start, Qt::CaseInsensitive) == 0;
    if (!ownName && QFileInfo::exists(path)) {
        const QString ask = m_chart
                                ? QStringLiteral("A chart with this name already exists.  Do you wish to replace it?")
                                : QStringLiteral("A Custom Diagram with this name already exists.  Do you wish to "
                                                 "replace it?");
        const QString caption = m_chart ? QString() : QStringLiteral("Replace existing diagram?");
        if (UtMessageBox(this, ask, caption, kMbOkCancel) != kIdOk)
            return;
    }
    m_name = name;
    QDialog::accept();
}

CRtChartListDlg::CRtChartListDlg(QWidget *parent, const QString &folder, bool selectMode)
    : QDialog(parent), m_folder(folder), m_selectMode(selectMode)
{
    setWindowTitle(selectMode ? QStringLiteral("Select Chart") : QStringLiteral("Saved Charts"));
    setWindowIcon(UiCommandIcon(CommandId::ChartSavedCharts, devicePixelRatioF()));
    setSizeGripEnabled(true);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    // A column heading over the list, drawn as the other lists' headings and
    // sitting on the list's top edge.
    left->setSpacing(0);
    auto *headings = new QStandardItemModel(0, 1, this);
    headings->setHorizontalHeaderLabels({QStringLiteral("Charts")});
    auto *header = new QHeaderView(Qt::Horizontal, this);
    header->setObjectName(QStringLiteral("chartsHeading"));
    header->setModel(headings);
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One text line tall: a scroll area's own minimum would make it taller.
    header->setFixedHeight(header->sizeHint().height());
    left->addWidget(header);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("charts"));
    m_list->setSelectionMode(selectMode ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(m_list, 1);
    layout->addLayout(left, 1);
    auto *buttons = new QVBoxLayout;
    m_open = new QPushButton(selectMode ? QStringLiteral("OK") : QStringLiteral("Open"), this);
    m_open->setDefault(true);
    m_import = new QPushButton(QStringLiteral("Import"), this);
    m_export = new QPushButton(QStringLiteral("Export"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_close = new QPushButton(selectMode ? QStringLiteral("Cancel") : QStringLiteral("Close"), this);
    // Choosing for a caller: Cancel stands right under OK.
    if (selectMode) {
        for (QPushButton *b : {m_import, m_export, m_delete})
            b->hide();
        for (QPushButton *b : {m_open, m_close})
            buttons->addWidget(b);
    } else {
        for (QPushButton *b : {m_open, m_import, m_export, m_delete, m_close})
            buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_open, &QPushButton::clicked, this, &CRtChartListDlg::OpenSelected);
    connect(m_import, &QPushButton::clicked, this, &CRtChartListDlg::ImportChart);
    connect(m_export, &QPushButton::clicked, this, &CRtChartListDlg::ExportSelected);
    connect(m_delete, &QPushButton::clicked, this, &CRtChartListDlg::DeleteSelected);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CRtChartListDlg::UpdateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_list->setCurrentItem(item);
        Choose(m_list->row(item), 0);
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &CRtChartListDlg::ShowMenu);
    Refill();
    resize(420, 300);
    // It can grow but not shrink below the size it opens at.
    setMinimumSize(420, 300);
}

void CRtChartListDlg::showEvent(QShowEvent *event)
{
    m_import->setVisible(!m_selectMode && importChart);
    m_export->setVisible(!m_selectMode && exportChart);
    m_delete->setVisible(!m_selectMode);
    QDialog::showEvent(event);
}

void CRtChartListDlg::Refill()
{
    m_list->clear();
    const QStringList names = RtListFiles(m_folder, QString::fromLatin1(RtChartFile::kExtension));
    if (names.isEmpty()) {
        // The empty list says so in a row that cannot be chosen.
        auto *none = new QListWidgetItem(QStringLiteral("No Charts"), m_list);
        none->setFlags(Qt::NoItemFlags);
        none->setData(Qt::UserRole, true);
    } else {
        m_list->addItems(names);
        m_list->setCurrentRow(0);
    }
    UpdateButtons();
}

void CRtChartListDlg::UpdateButtons()
{
    int selected = 0;
    for (QListWidgetItem *item : m_list->selectedItems())
        selected += !item->data(Qt::UserRole).toBool();
    m_delete->setEnabled(selected >= 1);
    m_open->setEnabled(selected == 1);
    m_export->setEnabled(selected == 1);
}

QString CRtChartListDlg::PathOf(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    if (!item || item->data(Qt::UserRole).toBool())
        return QString();
    return QDir(m_folder).filePath(item->text() + QLatin1Char('.') + QString::fromLatin1(RtChartFile::kExtension));
}

void CRtChartListDlg::Choose(int row, int mode)
{
    const QString path = PathOf(row);
    if (path.isEmpty())
        return;
    if (!QDir(m_folder).exists()) {
        m_path.clear();
        m_mode = 0;
        return;
    }
    m_path = path;
    m_mode = mode;
    QDialog::accept();
}

void CRtChartListDlg::OpenSelected()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() == 1)
        Choose(m_list->row(selected.front()), 0);
}

void CRtChartListDlg::DeleteSelected()
{
    if (m_selectMode)
        return;
    QList<QListWidgetItem *> selected;
    for (QListWidgetItem *item : m_list->selectedItems())
        if (!item->data(Qt::UserRole).toBool())
            selected << item;
    if (selected.isEmpty())
        return;
    const QString ask = selected.size() > 1 ? QStringLiteral("Selected charts will be deleted")
                                            : QStringLiteral("Selected chart will be deleted");
    if (UtMessageBox(this, ask, QString(), kMbOkCancel) != kIdOk)
        return;
    bool failed = false;
    for (QListWidgetItem *item : selected) {
        if (TryRemoveFile(PathOf(m_list->row(item))))
            delete item;
        else
            failed = true;
    }
    if (failed)
        UtMessageBox(this, QStringLiteral("An error has occurred.  One or more deletions failed."));
    if (!m_list->count())
        Refill();
    UpdateButtons();
}

void CRtChartListDlg::ExportSelected()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (m_selectMode || selected.size() != 1 || !exportChart)
        return;
    const QString path = PathOf(m_list->row(selected.front()));
    if (!path.isEmpty())
        exportChart(this, path);
}

void CRtChartListDlg::ImportChart()
{
    if (!m_selectMode && importChart && importChart(this))
        Refill();
}

void CRtChartListDlg::ShowMenu(const QPoint &at)
{
    QListWidgetItem *item = m_list->itemAt(at);
    if (m_selectMode || !item || item->data(Qt::UserRole).toBool() || m_list->selectedItems() != QList<QListWidgetItem *>{item})
        return;
    const int row = m_list->row(item);
    QMenu menu(this);
    QAction *open = menu.addAction(QStringLiteral("Open"));
    QAction *fixed = menu.addAction(QStringLiteral("Open with Box Autosizing Disabled"));
    menu.addSeparator();
    QAction *remove = menu.addAction(QStringLiteral("Delete"));
    const QRect rowRect = m_list->visualItemRect(item);
    QAction *chosen = menu.exec(m_list->viewport()->mapToGlobal(QPoint(at.x(), rowRect.bottom())));
    if (chosen == open)
        Choose(row, 0);
    else if (chosen == fixed)
        Choose(row, 1);
    else if (chosen == remove)
        DeleteSelected();
}
