#include "records/ui/finddlg.h"

#include "records/ui/recordtoolsui.h"
#include "records/ui/textsearch.h"

#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "query/qkresultset.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recdlgbase.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kFieldRole = Qt::UserRole + 1;

QString Trimmed(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

CDataNode *FieldOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<CDataNode *>(item->data(0, kFieldRole).value<quintptr>()) : nullptr;
}

} // namespace

CQkFindDlg::CQkFindDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("784"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("2786"));
    options->addWidget(m_search, 0, 1, 1, 3);
    auto box = [this](const char *id, const QString &text, bool on) {
        auto *check = new QCheckBox(text, this);
        check->setObjectName(QString::fromLatin1(id));
        check->setChecked(on);
        connect(check, &QCheckBox::clicked, this, [this] { OptionsChanged(); });
        return check;
    };
    options->addWidget(new QLabel(QStringLiteral("Look in:"), this), 1, 0);
    m_names = box("1733", QStringLiteral("Names"), true);
    m_addresses = box("1734", QStringLiteral("Addresses"), true);
    m_places = box("1776", QStringLiteral("Places"), true);
    m_facts = box("1743", QStringLiteral("Fact Values"), true);
    m_notes = box("1738", QStringLiteral("Notes"), true);
    m_other = box("2795", QStringLiteral("Other Fields"), true);
    m_matchCase = box("1358", QStringLiteral("Match case"), false);
    m_wholeWord = box("2561", QStringLiteral("Match whole word"), false);
    m_extended = box("2562", QStringLiteral("Extended Search"), false);
    options->addWidget(m_names, 1, 1);
    options->addWidget(m_addresses, 1, 2);
    options->addWidget(m_places, 1, 3);
    options->addWidget(m_facts, 2, 1);
    options->addWidget(m_notes, 2, 2);
    options->addWidget(m_other, 2, 3);
    options->addWidget(m_matchCase, 3, 1);
    options->addWidget(m_wholeWord, 3, 2);
    options->addWidget(m_extended, 3, 3);
    options->setColumnStretch(1, 1);
    options->setColumnStretch(2, 1);
    options->setColumnStretch(3, 1);
    top->addLayout(options, 1);

    auto *side = new QVBoxLayout;
    auto button = [this, side](const char *id, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(id));
        b->setAutoDefault(false);
        side->addWidget(b);
        return b;
    };
    m_findNow = button("1", QStringLiteral("Find Now"));
    m_findNow->setDefault(true);
    m_stop = button("3", QStringLiteral("Stop"));
    QPushButton *help = button("57670", QStringLiteral("Help"));
    help->setEnabled(false);
    help->setToolTip(QStringLiteral("Help is not installed."));
    m_close = button("2", QStringLiteral("Close"));
    side->addStretch(1);
    top->addLayout(side);
    layout->addLayout(top);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1021"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Type"), QStringLiteral("Record"),
                             QStringLiteral("Record Type"), QStringLiteral("Record Id")});
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    auto *bottom = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("2793"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("2796"));
    m_status->hide();
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_status, 1);
    // Before the first search neither shows: the buttons keep their width.
    bottom->addStretch();
    m_display = new QPushButton(QStringLiteral("Display Results in Results Window"), this);
    m_display->setObjectName(QStringLiteral("4"));
    m_display->setAutoDefault(false);
    m_locate = new QPushButton(QStringLiteral("Locate in Property Box"), this);
    m_locate->setObjectName(QStringLiteral("5"));
    m_locate->setAutoDefault(false);
    bottom->addWidget(m_display);
    bottom->addWidget(m_locate);
    layout->addLayout(bottom);

    connect(m_search, &QLineEdit::textChanged, this, [this] { OptionsChanged(); });
    connect(m_findNow, &QPushButton::clicked, this, [this] { FindNow(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { Stop(); });
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_display, &QPushButton::clicked, this, [this] { DisplayResults(); });
    connect(m_locate, &QPushButton::clicked, this, [this] { LocateSelected(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QTreeWidgetItem *row = m_list->itemAt(at);
        if (!row)
            return;
        // Below the row, at the list's left edge.
        const QRect rect = m_list->visualItemRect(row);
        RunRowMenu(row, m_list->viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom())));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!m_searching)
            LocateSelected();
    });

    // Opening size in characters, so a large font gets room for its columns.
    const int avg = qMax(1, fontMetrics().averageCharWidth());
    resize(qMax(780, 120 * avg), qMax(440, 62 * avg));
    setMinimumSize(520, 300);
    UpdateButtons();
    GetRecordToolsHost().ListenToBroadcasts(this, [this](BroadcastHint hint) { OnHint(hint); });
}

CQkFindDlg::~CQkFindDlg()
{
    qApp->removeEventFilter(this);
}

void CQkFindDlg::OptionsChanged()
{
    if (m_searching) {
        m_stopRequested = true;
        m_stoppedOutside = true;
        return;
    }
    UpdateButtons();
}

void CQkFindDlg::UpdateButtons()
{
    if (m_searching)
        return;
    const bool anyBox = m_names->isChecked() || m_addresses->isChecked() || m_places->isChecked() ||
                        m_facts->isChecked() || m_notes->isChecked() || m_other->isChecked();
    m_findNow->setEnabled(anyBox && !m_search->text().isEmpty());
    m_display->setEnabled(m_matches > 0);
    m_locate->setEnabled(SelectedField() != nullptr);
    m_stop->setEnabled(false);
}

void CQkFindDlg::FindNow()
{
    if (m_searching)
        return;
    TextSearch::Options options;
    options.searchText = m_search->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.extended = m_extended->isChecked();
    if (options.wholeWord) {
        options.searchText = options.searchText.trimmed();
        m_search->setText(options.searchText);
    }
    options.lookIn = (m_names->isChecked() ? TextSearch::Names : 0u) |
                     (m_addresses->isChecked() ? TextSearch::Addresses : 0u) |
                     (m_places->isChecked() ? TextSearch::Places : 0u) |
                     (m_facts->isChecked() ? TextSearch::FactValues : 0u) |
                     (m_notes->isChecked() ? TextSearch::Notes : 0u) |
                     (m_other->isChecked() ? TextSearch::OtherFields : 0u);
    if (options.searchText.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Missing search text"));
        m_search->setFocus();
        return;
    }
    if (options.lookIn == 0) {
        UtMessageBox(this, QStringLiteral("Please choose one or more field types to look in."));
        return;
    }

    m_searching = true;
    m_findNow->setEnabled(false);
    m_display->setEnabled(false);
    m_locate->setEnabled(false);
    m_stop->setEnabled(true);
    m_stopRequested = false;
    m_stoppedOutside = false;
    m_progress->setRange(0, qMax(1, TextSearch::CountRecords(options.extended)));
    m_progress->setValue(0);
    m_status->hide();
    m_progress->show();
    m_list->clear();
    m_typeTextWidth = 0;
    m_matches = 0;
    m_visited = 0;

    GetRecordToolsHost().CommitAllEdits();
    qApp->installEventFilter(this);
    Search(options);
    qApp->removeEventFilter(this);

    if (m_stoppedOutside)
        m_status->setText(QStringLiteral("Search stopped"));
    else if (m_stopRequested)
        m_status->setText(QStringLiteral("Search cancelled"));
    else
        m_status->setText(QStringLiteral("Matches: %1").arg(m_matches));
    m_progress->hide();
    m_status->show();
    m_searching = false;
    UpdateButtons();
}

void CQkFindDlg::Search(const TextSearch::Options &options)
{
    // Messages run after a record whenever the pacer says so (every 25 ms):
    // Stop, a click outside and repaints are answered at once to the eye,
    // while a pump after every record cost more than the search itself.
    TextSearch::PumpPacer pacer;
    TextSearch::FindWalk(
        options, [this](CDataNode *field) { AddRow(field); },
        [this, &pacer](int visited) {
            m_visited = visited;
            if (!pacer.Due())
                return !m_stopRequested;
            m_progress->setValue(m_visited);
            LetEventsRun();
            // m_searching off: the tree went away meanwhile.
            return m_searching && !m_stopRequested;
        });
    if (m_searching)
        m_progress->setValue(m_visited);
}

void CQkFindDlg::LetEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool CQkFindDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The columns share the list's width whenever it changes.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        SizeColumns();
    if (m_searching && !m_stopRequested) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonPress: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() != this) {
                m_stopRequested = true;
                m_stoppedOutside = true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CQkFindDlg::ShowRowTexts(QTreeWidgetItem *item, CDataNode *field)
{
    item->setText(0, Trimmed(TextSearch::DisplayText(field)));
    item->setText(1, Trimmed(TextSearch::FieldTypeText(field)));
    if (CDataNode *record = TextSearch::RecordOf(field)) {
        item->setText(2, Trimmed(TextSearch::DisplayText(record)));
        const int kind = record->GetFieldType()->GetRecordKind();
        item->setText(3, GetRecordKindName(kind, false, true));
        item->setText(4, QString::number(static_cast<CRecordNode *>(record)->GetRecordId()));
    }
}

void CQkFindDlg::AddRow(CDataNode *field)
{
    auto *item = new QTreeWidgetItem(m_list);
    item->setData(0, kFieldRole, QVariant::fromValue(quintptr(field)));
    ShowRowTexts(item, field);
    // A longer field type than any before widens the Type column.
    const int typeWidth = m_list->fontMetrics().horizontalAdvance(item->text(1));
    if (typeWidth > m_typeTextWidth) {
        m_typeTextWidth = typeWidth;
        SizeColumns();
    }
    const int image = GetNodeImageIndex(field);
    const QList<QPixmap> &images = FieldImageList();
    if (image >= 0 && image < images.size())
        item->setIcon(0, images.at(image));
    m_list->scrollToItem(item);
    ++m_matches;
}

QList<CDataNode *> CQkFindDlg::ResultFields() const
{
    QList<CDataNode *> fields;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        fields.append(FieldOf(m_list->topLevelItem(i)));
    return fields;
}

QString CQkFindDlg::StatusText() const
{
    return m_status->text();
}

CDataNode *CQkFindDlg::SelectedField() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : FieldOf(selected.first());
}

void CQkFindDlg::LocateSelected(bool allTab)
{
    CDataNode *field = SelectedField();
    if (field && m_locator)
        m_locator(field, allTab);
}

bool CQkFindDlg::RunRowMenu(QTreeWidgetItem *row, const QPoint &screenPos)
{
    if (!row || m_searching)
        return false;
    m_list->clearSelection();
    row->setSelected(true);
    m_list->setCurrentItem(row);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Locate in Property Box"))->setData(int(kLocateCommand));
    menu.addAction(QStringLiteral("Locate in All Tab"))->setData(int(kLocateAllTabCommand));
    switch (RunRecordMenu(&menu, screenPos)) {
    case kLocateCommand: LocateSelected(false); break;
    case kLocateAllTabCommand: LocateSelected(true); break;
    default: break;
    }
    return true;
}

void CQkFindDlg::DisplayResults()
{
    if (m_searching || m_matches == 0)
        return;
    auto set = std::make_unique<CQkResultSet>();
    CQkResultSetColumn *item = TextSearch::AddResultColumn(*set, "Item", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *type = TextSearch::AddResultColumn(*set, "Type", CQkResultSetColumn::Texts, 75);
    CQkResultSetColumn *record = TextSearch::AddResultColumn(*set, "Record", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *kind = TextSearch::AddResultColumn(*set, "Record Type", CQkResultSetColumn::Texts, 60);
    CQkResultSetColumn *id = TextSearch::AddResultColumn(*set, "Record Id", CQkResultSetColumn::Integers, 40);
    for (CDataNode *field : ResultFields()) {
        CDataNode *owner = TextSearch::RecordOf(field);
        if (!owner)
            continue;
        item->AddItem(field);
        type->AddText(TextSearch::FieldTypeText(field));
        record->AddItem(owner);
        kind->AddText(GetRecordKindName(owner->GetFieldType()->GetRecordKind(), false, true));
        id->AddInteger(static_cast<CRecordNode *>(owner)->GetRecordId(), false);
    }
    set->title = QStringLiteral("Search Results");
    set->destination = 0;
    GetRecordToolsHost().OpenResultSet(set.release());
    close();
}

void CQkFindDlg::OnHint(BroadcastHint hint)
{
    if (hint == BroadcastHint::DataChanged) {
        // Rows of deleted fields go; rows whose field or record this commit
        // changed are worded as they read now.
        for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *item = m_list->topLevelItem(i);
            CDataNode *field = FieldOf(item);
            if (TextSearch::IsGone(field)) {
                delete m_list->takeTopLevelItem(i);
                continue;
            }
            const CDataNode *record = TextSearch::RecordOf(field);
            if (field->IsChanged() || (record && record->IsChanged()))
                ShowRowTexts(item, field);
        }
        m_matches = m_list->topLevelItemCount();
        m_list->viewport()->update();
        UpdateButtons();
    } else if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded) {
        // The rows point into a tree that is gone.
        m_stopRequested = true;
        m_searching = false;
        m_list->clear();
        m_matches = 0;
        UpdateButtons();
    }
}

void CQkFindDlg::reject()
{
    if (m_searching) {
        m_stopRequested = true;
        return;
    }
    QDialog::reject();
}

void CQkFindDlg::SizeColumns()
{
    // The two name columns share what the list's width leaves after the
    // three short columns, which get at least their heading and, for the
    // two type columns, the longest record-kind word ("Individual",
    // "Repository"): a share of the width alone cut them to "Indivi..." and
    // "Record Ty" at a large font.
    const QFontMetrics cells = m_list->fontMetrics();
    const int pad = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) +
                    cells.averageCharWidth();
    int kindWord = 0;
    for (int kind = 0; kind < kRecordKindCount; ++kind)
        kindWord = qMax(kindWord, cells.horizontalAdvance(GetRecordKindName(kind, false, true)));
    QHeaderView *header = m_list->header();
    auto fitted = [&](int column, int content) {
        return qMax(header->sectionSizeHint(column), content + pad);
    };
    const int width = m_list->viewport()->width();
    const int recordType = qMax(width * 10 / 100, fitted(3, kindWord));
    const int id = qMax(width * 10 / 100, fitted(4, cells.horizontalAdvance(QStringLiteral("00000"))));
    // The Type column also fits the longest field type listed ("Individual
    // Name Surname", "Media File Title"): up to a third of the width while
    // each name column keeps room for about 24 characters, else a quarter.
    const int typeCap =
        qMax(width / 4, qMin(width / 3, width - recordType - id - 2 * cells.averageCharWidth() * 24));
    const int type = qMax(width * 10 / 100, qMin(typeCap, fitted(1, qMax(kindWord, m_typeTextWidth))));
    const int wide = qMax(cells.averageCharWidth() * 12, (width - type - recordType - id) / 2);
    m_list->setColumnWidth(0, wide);
    m_list->setColumnWidth(1, type);
    m_list->setColumnWidth(2, wide);
    m_list->setColumnWidth(3, recordType);
    m_list->setColumnWidth(4, qMax(id, width - 2 * wide - type - recordType));
}
