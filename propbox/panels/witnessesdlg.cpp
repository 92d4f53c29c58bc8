#include "propbox/panels/witnessesdlg.h"

#include "core/ui/messageservice.h"
#include "language/engine/qklanguage.h"
#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/schema/schematypeids.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/typenode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/panels/witnesseditdlg.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "richtext/edit/richeditapp.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QDateTime>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QShowEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum : int { kWitLink = 3157, kWitName = 3158, kWitRoleField = 3111, kWitNoteField = 3085,
             kWitFamilyRecord = 3055, kWitIndRecord = 3069 };
enum : int { kIdAdd = 2426, kIdEdit = 3, kIdGoTo = 1516, kIdUp = 1514, kIdDown = 1515, kIdDelete = 1513,
             kIdClose = 2, kIdHelp = 57670 };

QString WitnessChildText(const CDataNode *node, int typeId)
{
    QString out;
    if (const CDataNode *child = node ? node->FindChild(typeId) : nullptr)
        child->GetText(out);
    return out;
}

CIndRec *TargetOf(const CDataNode *witness)
{
    auto *link = dynamic_cast<const CWitnessLinkNode *>(witness);
    return link ? link->GetWitness() : nullptr;
}

// An undo step of the kind, opened only when recording and none is open.
class WitnessesStep
{
public:
    explicit WitnessesStep(int kind)
    {
        if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen()) {
            CUndoLog::BeginStep(kind, 0);
            m_began = true;
        }
    }
    ~WitnessesStep()
    {
        if (m_began)
            CUndoLog::EndStep();
    }
    WitnessesStep(const WitnessesStep &) = delete;
    WitnessesStep &operator=(const WitnessesStep &) = delete;

private:
    bool m_began = false;
};

// Releases a push-like button a moment after its menu closed, so that the
// click that closed the menu does not open it again.
void ReleaseLater(QPushButton *button)
{
    QTimer::singleShot(200, button, [button] { button->setChecked(false); });
}

} // namespace

CWitnessesDlg::CWitnessesDlg(CPropertyDlg *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("witnessesDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Witnesses"));
    auto *grid = new QGridLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("witnessList"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Witness"), tr("Role"), tr("Note")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_list, 0, 0, 9, 1);
    m_empty = new QLabel(tr("No Witnesses"), m_list->viewport());
    m_empty->setObjectName(QStringLiteral("witnessEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setEnabled(false);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_list->viewport()->installEventFilter(this);
    m_sentenceLabel = new QLabel(tr("Witness Sentence:"), this);
    m_sentence = new CQkEditSentence(this);
    m_sentence->setObjectName(QStringLiteral("witnessSentence"));
    m_sentence->sink = this;
    m_sentence->setMinimumHeight(m_sentence->HeightForLines(2));
    grid->addWidget(m_sentenceLabel, 9, 0, 1, 2);
    grid->addWidget(m_sentence, 10, 0, 1, 2);

    auto button = [this, grid](const QString &text, int id, int row, bool checkable) {
        auto *b = new QPushButton(text, this);
        b->setProperty("commandId", id);
        b->setCheckable(checkable);
        b->setAutoDefault(false);
        grid->addWidget(b, row, 1);
        return b;
    };
    m_add = button(tr("Add"), kIdAdd, 0, true);
    m_edit = button(tr("Edit"), kIdEdit, 1, false);
    m_goTo = button(tr("Go To"), kIdGoTo, 2, true);
    m_up = button(tr("Move Up"), kIdUp, 3, false);
    m_down = button(tr("Move Down"), kIdDown, 4, false);
    m_delete = button(tr("Delete"), kIdDelete, 5, false);
    m_help = button(tr("Help"), kIdHelp, 7, false);
    m_help->setObjectName(QStringLiteral("Help"));
    m_close = button(tr("Close"), kIdClose, 8, false);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(0, 1);

    connect(m_add, &QPushButton::clicked, this, [this](bool checked) {
        if (checked)
            ShowAddMenu();
    });
    connect(m_goTo, &QPushButton::clicked, this, [this](bool checked) {
        if (checked)
            ShowGoToMenu();
    });
    connect(m_edit, &QPushButton::clicked, this, &CWitnessesDlg::EditSelected);
    connect(m_delete, &QPushButton::clicked, this, &CWitnessesDlg::DeleteSelected);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_help, &QPushButton::clicked, this,
            [] { GetPropBoxHost().ShowHelpTopic(QStringLiteral("witnesseswindow.html")); });
    connect(m_list->header(), &QHeaderView::sectionResized, this, [this](int column) {
        // The Note column follows the list's width; the others, sized by the
        // user, are not fitted again.
        if (!m_fitting && !m_initialising && isVisible() && column < m_list->columnCount() - 1)
            m_columnsSizedByUser = true;
        SaveLayout();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CWitnessesDlg::OnSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CWitnessesDlg::ShowContextMenu);
    m_list->installEventFilter(this);
    setWindowIcon(UiCommandIcon(CommandId::FactWitnesses, devicePixelRatioF()));
    setSizeGripEnabled(true);
    resize(520, 300);
    SetDefaultColumnWidths();
    UpdateButtons();
    UpdateSentence();
    UpdateEmptyText();
}

CWitnessesDlg::~CWitnessesDlg()
{
    if (m_owner)
        m_owner->RemoveEditor(this);
}

void CWitnessesDlg::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = nullptr;
    *node = nullptr;
    *path = nullptr;
    const std::vector<CDataNode *> selected = SelectedFields();
    if (!m_fact || selected.size() != 1)
        return;
    *node = selected.front();
    *record = selected.front()->GetOwnerRecord();
}

// Witness half the list's width, role and note a quarter each.
void CWitnessesDlg::SetDefaultColumnWidths()
{
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    const int w = m_list->viewport()->width() > 0 ? m_list->viewport()->width() : m_list->width();
    m_list->setColumnWidth(0, w * 2 / 4);
    m_list->setColumnWidth(1, w / 4);
    m_list->setColumnWidth(2, w - w / 4 - w * 2 / 4);
}

// A witness's name with life dates and record id is longer than half the
// list: the Witness and Role columns widen to their texts, the Note column
// giving up all but its heading, then the Role column what its texts do not
// need. Neither column narrows, and one the user sized stays as it is.
void CWitnessesDlg::FitColumns()
{
    const int room = m_list->viewport()->width();
    if (m_columnsSizedByUser || room <= 0 || m_list->topLevelItemCount() == 0)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    QHeaderView *header = m_list->header();
    // The item views' text margin on each side, and a little air.
    const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) + 4;
    const QFontMetrics fm(m_list->font());
    const auto wanted = [&](int column) {
        int width = header->sectionSizeHint(column);
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            width = std::max(width, fm.horizontalAdvance(m_list->topLevelItem(i)->text(column)) + margin);
        return width;
    };
    const int note = header->sectionSizeHint(2);
    int witness = std::max(m_list->columnWidth(0), wanted(0));
    int role = std::max(m_list->columnWidth(1), wanted(1));
    // Short of room, the role gives what its texts do not need, then the
    // witness stops at what is left.
    const int over = witness + role + note - room;
    if (over > 0)
        role = std::max(wanted(1), role - over);
    witness = std::min(witness, std::max(m_list->columnWidth(0), room - role - note));
    m_list->setColumnWidth(0, witness);
    m_list->setColumnWidth(1, role);
}

void CWitnessesDlg::UpdateEmptyText()
{
    m_empty->setGeometry(m_list->viewport()->rect());
    m_empty->setVisible(m_list->topLevelItemCount() == 0);
}

void CWitnessesDlg::showEvent(QShowEvent *event)
{
    if (m_initialising) {
        setMinimumSize(size());
        CPrefsWndLayout *layout = CPrefs::GetWndLayout(kLayoutKind, 0);
        if (layout) {
            layout->ApplyTo(this);
            const QList<int> widths = layout->GetColumnWidths();
            if (widths.size() == m_list->columnCount()) {
                for (int i = 0; i < widths.size(); ++i)
                    m_list->setColumnWidth(i, std::max(widths[i], 4));
            } else {
                SetDefaultColumnWidths();
            }
        }
        m_initialising = false;
    }
    QDialog::showEvent(event);
    FitColumns();
    UpdateEmptyText();
}

void CWitnessesDlg::SaveLayout()
{
    if (m_initialising || isMaximized() || !isVisible())
        return;
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(kLayoutKind, 0);
    if (!layout)
        return;
    layout->rect = Rect::FromQRect(geometry());
    QList<int> widths;
    for (int i = 0; i < m_list->columnCount(); ++i)
        widths.append(m_list->columnWidth(i));
    layout->SetColumnWidths(widths);
}

void CWitnessesDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    SaveLayout();
}

void CWitnessesDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SaveLayout();
}

bool CWitnessesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        FitColumns();
        UpdateEmptyText();
    }
    // The list taking the focus makes this window the box's citation editor.
    if (watched == m_list && event->type() == QEvent::FocusIn && m_owner)
        m_owner->SetActiveEditor(this, true, false, false);
    return QDialog::eventFilter(watched, event);
}

void CWitnessesDlg::FollowField(CDataNode *node, bool force)
{
    CDataNode *fact = nullptr;
    for (CDataNode *n = node; n && !n->IsRecord(); n = n->GetParent()) {
        const CTypeNode *type = n->GetFieldType();
        if (type && (type->IsEvent() || type->IsAttribute())) {
            fact = n;
            break;
        }
    }
    SetFact(fact, force);
}

void CWitnessesDlg::SetFact(CDataNode *fact, bool force)
{
    if (fact == m_fact && !force)
        return;
    CommitSentence();
    m_current = nullptr;
    m_ownSentence = false;
    m_fact = fact;
    UpdateTitle();
    RefillList();
    UpdateSentence();
    UpdateButtons();
}

void CWitnessesDlg::OnRecordShown()
{
    CDataNode *record = m_owner ? m_owner->GetRecord() : nullptr;
    const int type = record ? record->GetTypeId() : 0;
    if (type != kWitIndRecord && type != kWitFamilyRecord) {
        if (m_owner)
            m_owner->CloseWitnesses();
        return;
    }
    // A fact of another record stays shown until the box's field moves on;
    // a fact that went with its record does not.
    if (m_fact && (m_fact->IsDeleted() || !m_fact->GetOwnerRecord()))
        SetFact(nullptr, true);
}

void CWitnessesDlg::OnUpdate(BroadcastHint hint)
{
    // Another output language words the sentence differently; text being
    // typed is left alone.
    if (hint == BroadcastHint::OutputLanguageChanged) {
        if (!SentenceHasFocus())
            UpdateSentence();
        return;
    }
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::Refresh)
        return;
    if (m_fact && (m_fact->IsDeleted() || !m_fact->GetOwnerRecord())) {
        SetFact(nullptr, true);
        return;
    }
    UpdateTitle();
    RefillList(SelectedFields());
    if (!SentenceHasFocus())
        UpdateSentence();
    UpdateButtons();
}

bool CWitnessesDlg::SentenceHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == m_sentence->Edit() || m_sentence->Edit()->isAncestorOf(focus));
}

std::vector<CDataNode *> CWitnessesDlg::RowFields() const
{
    std::vector<CDataNode *> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out.push_back(static_cast<CDataNode *>(m_list->topLevelItem(i)->data(0, Qt::UserRole).value<void *>()));
    return out;
}

std::vector<CDataNode *> CWitnessesDlg::SelectedFields() const
{
    std::vector<CDataNode *> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            out.push_back(
                static_cast<CDataNode *>(m_list->topLevelItem(i)->data(0, Qt::UserRole).value<void *>()));
    return out;
}

void CWitnessesDlg::SelectRows(int first, int last)
{
    m_list->clearSelection();
    for (int i = std::max(first, 0); i <= last && i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setSelected(true);
    if (last >= 0 && last < m_list->topLevelItemCount()) {
        m_list->setCurrentItem(m_list->topLevelItem(last), 0, QItemSelectionModel::NoUpdate);
        m_list->scrollToItem(m_list->topLevelItem(last));
    }
}

void CWitnessesDlg::RefillList(const std::vector<CDataNode *> &keep)
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_current = nullptr;
    m_ownSentence = false;
    if (!m_fact)
        return;
    const CRecordNode *factRecord = m_fact->GetOwnerRecord();
    for (CDataNode *w = m_fact->FindNextSourceField(); w; w = m_fact->FindNextSourceField(w)) {
        if (w->IsDeleted())
            continue;
        QString name;
        if (w->GetTypeId() == kWitLink) {
            CIndRec *ind = TargetOf(w);
            if (!ind)
                continue;   // a link without its individual is not listed
            DisplayNameOptions options;
            options.lifeDates = true;
            options.recordId = true;
            name = ind->GetDisplayName(options);
            if (name.isEmpty())
                name = tr("(no name)");
            if (factRecord == ind)
                name += tr(" (principal)");
        } else {
            w->GetText(name);
            if (name.isEmpty())
                name = tr("(no name)");
        }
        auto *item = new QTreeWidgetItem(m_list, {name, WitnessChildText(w, kWitRoleField),
                                                  WitnessChildText(w, kWitNoteField).simplified()});
        item->setData(0, Qt::UserRole, QVariant::fromValue<void *>(w));
    }
    bool any = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        auto *field = static_cast<CDataNode *>(item->data(0, Qt::UserRole).value<void *>());
        if (std::find(keep.begin(), keep.end(), field) != keep.end()) {
            item->setSelected(true);
            any = true;
        }
    }
    if (!any && m_list->topLevelItemCount() > 0) {
        m_list->topLevelItem(0)->setSelected(true);
        m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    // The selection was made quietly: the witness whose sentence shows is
    // taken from it here, as a selection change would.
    m_current = SingleWitnessLink();
    m_ownSentence = m_current && m_current->FindChild(TypeId::Sentence);
    ApplyOwnLook();
    FitColumns();
    UpdateEmptyText();
}

void CWitnessesDlg::UpdateTitle()
{
    QString title;
    if (m_fact) {
        QString date;
        if (const CDataNode *d = m_fact->FindDate())
            d->GetDisplayText(date, 10);
        const CTypeNode *type = m_fact->GetFieldType();
        const QString label = type && type->FactType() ? type->FactType()->Label()
                                                       : (type ? type->Label() : QString());
        QString record;
        if (CRecordNode *r = m_fact->GetOwnerRecord())
            r->GetDisplayText(record);
        title = tr("Witnesses for %1 (%2) - %3").arg(label, date, record);
    }
    if (title.isEmpty())
        title = tr("Witnesses");
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CWitnessesDlg::UpdateButtons()
{
    const bool selected = m_fact && !m_list->selectedItems().isEmpty();
    m_add->setEnabled(m_fact != nullptr);
    m_goTo->setEnabled(m_fact != nullptr);
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_up->setEnabled(selected);
    m_down->setEnabled(selected);
    m_list->setEnabled(m_fact != nullptr);
}

void CWitnessesDlg::OnSelectionChanged()
{
    if (m_current && m_sentenceModified)
        CommitSentence();
    m_sentenceModified = false;
    m_current = SingleWitnessLink();
    m_ownSentence = m_current && m_current->FindChild(TypeId::Sentence);
    ApplyOwnLook();
    UpdateSentence();
    UpdateButtons();
    if (m_owner && m_list->hasFocus())
        m_owner->SetActiveEditor(this, true, false, false);
}

void CWitnessesDlg::ApplyOwnLook()
{
    m_sentence->SetOwnLook(m_ownSentence);
}

void CWitnessesDlg::UpdateSentence()
{
    // The current witness may have gone with an edit elsewhere.
    if (m_current && (m_current->IsDeleted() || m_current != SingleWitnessLink())) {
        m_current = SingleWitnessLink();
        m_ownSentence = m_current && m_current->FindChild(TypeId::Sentence);
        ApplyOwnLook();
    }
    if (!m_fact) {
        m_sentence->SetText(QString());
        m_sentenceLabel->setEnabled(false);
        m_sentence->EnableAll(false);
        return;
    }
    if (!m_current) {
        const std::vector<CDataNode *> sel = SelectedFields();
        const bool nameOnly = sel.size() == 1 && sel.front()->GetTypeId() == kWitName;
        m_sentence->SetText(nameOnly ? tr("Not applicable for 'name only' witness (see Help)") : QString());
        m_sentenceLabel->setEnabled(nameOnly);
        m_sentence->EnableAll(false);
        return;
    }
    m_sentenceLabel->setEnabled(true);
    m_sentence->EnableAll(true);
    CIndRec *witness = TargetOf(m_current);
    if (!witness || !m_current->GetParent() || m_adding)
        return;
    if (IsSentenceExcluded(m_current)) {
        m_sentence->SetText(tr("Sentence Excluded from Narrative Reports"));
        m_sentence->Edit()->setEnabled(false);
        return;
    }
    QString text;
    if (!LangCurrentFactSentence(m_current, witness, &text)) {
        // The display language's pack script does not load.
        m_sentence->SetText(tr("(language pack error)"));
        m_sentence->EnableAll(false);
        return;
    }
    // Line breaks show as pilcrows on the one-paragraph line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QChar(0x00B6));
    m_sentence->SetText(text);
}

void CWitnessesDlg::OnSentenceBeginEdit(CQkEditSentence *ctl)
{
    if (!m_current)
        return;
    // The user edits the template, not the sentence made from it.
    ctl->SetText(FactSentenceTemplate(m_current, true));
    m_sentenceModified = false;
}

void CWitnessesDlg::OnSentenceChanged(CQkEditSentence *)
{
    if (!m_current)
        return;
    if (!m_ownSentence) {
        m_ownSentence = true;
        ApplyOwnLook();
    }
    m_sentenceModified = true;
}

void CWitnessesDlg::OnSentenceCommit(CQkEditSentence *)
{
    if (!m_current)
        return;
    CommitSentence();
    UpdateSentence();
}

void CWitnessesDlg::CommitSentence()
{
    if (!m_sentenceModified)
        return;
    m_sentenceModified = false;
    CDataNode *witness = m_current;
    if (!witness || witness->IsDeleted())
        return;
    QString text = m_sentence->Text();
    text.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0x00B6), u' ');
    text = text.trimmed();
    const bool own = !text.isEmpty() && text != FactSentenceTemplate(witness, false);
    bool changed = false;
    {
        WitnessesStep step(CUndoLog::kAutoStep);
        CDataNode *field = witness->FindChild(TypeId::Sentence);
        if (own) {
            if (!field)
                field = witness->AddChildOfType(TypeId::Sentence);
            if (field) {
                QString old;
                field->GetText(old);
                if (old != text) {
                    field->SetTextValue(text);
                    changed = true;
                }
            }
        } else if (field) {
            witness->DeleteChild(field);
            changed = true;
        }
    }
    if (changed)
        CDataNode::BroadcastAndCommit();
    if (m_ownSentence != own) {
        m_ownSentence = own;
        ApplyOwnLook();
    }
}

void CWitnessesDlg::OnSentenceCommand(int item)
{
    if (item == SentenceEdit) {
        if (m_current) {
            m_sentence->Edit()->setEnabled(true);
            m_sentence->Edit()->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    CDataNode *witness = m_current;
    if (!witness || (item != SentenceExclude && item != SentenceReset))
        return;
    m_sentenceModified = false;
    bool changed = false;
    {
        WitnessesStep step(CUndoLog::kAutoStep);
        CDataNode *field = witness->FindChild(TypeId::Sentence);
        if (item == SentenceExclude) {
            if (!field)
                field = witness->AddChildOfType(TypeId::Sentence);
            if (field) {
                field->SetTextValue(QString::fromUtf16(kExcludedSentence));
                changed = true;
            }
            m_ownSentence = true;
        } else {
            m_sentence->SetText(QString());
            if (field) {
                witness->DeleteChild(field);
                changed = true;
            }
            m_ownSentence = false;
        }
    }
    if (changed)
        CDataNode::BroadcastAndCommit();
    ApplyOwnLook();
    UpdateSentence();
    m_list->setFocus(Qt::OtherFocusReason);
}

void CWitnessesDlg::OnSentenceButton(CQkEditSentence *)
{
    ShowSentenceMenu();
}

void CWitnessesDlg::ShowSentenceMenu()
{
    if (!m_current || QDateTime::currentMSecsSinceEpoch() - m_sentence->lastMenuTime < 500)
        return;
    CommitSentence();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("witnessSentenceMenu"));
    const struct { int item; const char *text; } kItems[] = {
        {SentenceEdit, QT_TR_NOOP("Edit Sentence")},
        {SentenceExclude, QT_TR_NOOP("Exclude Sentence")},
        {SentenceReset, QT_TR_NOOP("Reset Sentence")},
    };
    for (const auto &i : kItems) {
        QAction *a = menu.addAction(tr(i.text));
        a->setData(i.item);
        if (i.item == SentenceReset)
            a->setEnabled(m_current->FindChild(TypeId::Sentence) != nullptr || m_sentence->Edit()->document()->isModified());
    }
    const QPoint at = m_sentence->mapToGlobal(QPoint(m_sentence->width(), m_sentence->height()))
                      - QPoint(menu.sizeHint().width(), 0);
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    m_sentence->lastMenuTime = QDateTime::currentMSecsSinceEpoch();
    if (chosen > 0)
        OnSentenceCommand(chosen);
}

CDataNode *CWitnessesDlg::SingleWitnessLink() const
{
    const std::vector<CDataNode *> sel = SelectedFields();
    return sel.size() == 1 && sel.front()->GetTypeId() == kWitLink ? sel.front() : nullptr;
}

CIndRec *CWitnessesDlg::SingleWitnessTarget() const
{
    return TargetOf(SingleWitnessLink());
}

int CWitnessesDlg::AddIndividuals(const std::vector<CIndRec *> &individuals, bool editAfter)
{
    if (!m_fact)
        return 0;
    const int before = m_list->topLevelItemCount();
    int added = 0;
    {
        WitnessesStep step(kUndoAddWitnesses);
        for (CIndRec *ind : individuals) {
            if (!ind)
                continue;
            auto *link = dynamic_cast<CWitnessLinkNode *>(m_fact->AddChildOfType(kWitLink));
            if (!link)
                continue;
            if (link->LinkIndividual(ind))
                ++added;
            else
                m_fact->DeleteChild(link);
        }
        if (added == 0)
            return 0;
        CDataNode::BroadcastAndCommit();
    }
    RefillList();
    SelectRows(before, m_list->topLevelItemCount() - 1);
    if (editAfter) {
        m_adding = true;
        EditSelected();
        m_adding = false;
    }
    UpdateSentence();
    UpdateButtons();
    return added;
}

void CWitnessesDlg::AddNameOnly()
{
    if (!m_fact)
        return;
    const int before = m_list->topLevelItemCount();
    CWitnessEditDlg dlg(this);
    dlg.fact = m_fact;
    dlg.newWitness = true;
    if (RunRecordDialog(&dlg) != QDialog::Accepted)
        return;
    RefillList();
    SelectRows(before, m_list->topLevelItemCount() - 1);
}

void CWitnessesDlg::EditSelected()
{
    const std::vector<CDataNode *> sel = SelectedFields();
    if (!m_fact || sel.empty())
        return;
    CWitnessEditDlg dlg(this);
    dlg.fact = m_fact;
    if (sel.size() > 1)
        dlg.witnesses = sel;
    else if (sel.front()->GetTypeId() == kWitLink)
        dlg.witnessLink = sel.front();
    else
        dlg.nameOnly = sel.front();
    RunRecordDialog(&dlg);
}

void CWitnessesDlg::DeleteSelected()
{
    const std::vector<CDataNode *> sel = SelectedFields();
    if (!m_fact || sel.empty())
        return;
    bool deleted = false;
    {
        WitnessesStep step(CUndoLog::kAutoStep);
        for (CDataNode *w : sel)
            deleted = m_fact->DeleteChild(w) || deleted;
        if (deleted)
            CDataNode::BroadcastAndCommit();
    }
    RefillList();
    UpdateSentence();
    UpdateButtons();
}

void CWitnessesDlg::MoveSelected(bool up)
{
    std::vector<CDataNode *> rows = RowFields();
    const std::vector<CDataNode *> sel = SelectedFields();
    if (!m_fact || sel.empty())
        return;
    // The new order of the rows: each selected row passes its unselected
    // neighbour (a block at the edge stays).
    auto isSel = [&sel](CDataNode *n) { return std::find(sel.begin(), sel.end(), n) != sel.end(); };
    if (up) {
        for (size_t i = 1; i < rows.size(); ++i)
            if (isSel(rows[i]) && !isSel(rows[i - 1]))
                std::swap(rows[i], rows[i - 1]);
    } else {
        for (size_t i = rows.size() - 1; i-- > 0;)
            if (isSel(rows[i]) && !isSel(rows[i + 1]))
                std::swap(rows[i], rows[i + 1]);
    }
    // The witness fields follow the rows: each one moves directly after the
    // previous witness (the first one before the first witness), other
    // fields of the fact staying where they are.
    bool moved = false;
    {
        WitnessesStep step(CUndoLog::kAutoStep);
        for (size_t i = 1; i < rows.size(); ++i) {
            CDataNode *field = rows[i];
            CDataNode *previous = rows[i - 1];
            // Walk the field up to just after `previous`, or down to it.
            auto position = [this](const CDataNode *n) {
                int index = 0;
                for (CDataNode *c = m_fact->GetFirstChild(); c && c != n; c = c->GetNextSibling())
                    ++index;
                return index;
            };
            int guard = 1000;
            while (position(field) > position(previous) + 1 && guard-- > 0 && field->MoveUp() == 1)
                moved = true;
            while (position(field) < position(previous) && guard-- > 0 && field->MoveDown() == 1)
                moved = true;
        }
        if (moved)
            CDataNode::BroadcastAndCommit();
    }
    RefillList(sel);
    UpdateSentence();
    UpdateButtons();
}

QPushButton *CWitnessesDlg::Button(int id) const
{
    for (QPushButton *b : {m_add, m_edit, m_goTo, m_up, m_down, m_delete, m_close, m_help})
        if (b->property("commandId").toInt() == id)
            return b;
    return nullptr;
}

void CWitnessesDlg::ShowAddMenu()
{
    if (!m_fact) {
        m_add->setChecked(false);
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("Add Individual(s)..."))->setData(int(ItemAddIndividuals));
    menu.addAction(tr("Add Name Only..."))->setData(int(ItemAddNameOnly));
    const QPoint at = m_add->mapToGlobal(m_add->rect().bottomLeft());
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    ReleaseLater(m_add);
    if (chosen == ItemAddIndividuals) {
        CSelectorDlg selector(0, this);
        selector.prefillFromActive = false;
        if (!selector.Prepare() || RunRecordDialog(&selector) != QDialog::Accepted)
            return;
        std::vector<CIndRec *> chosenPeople;
        for (CDataNode *r : selector.Rows())
            if (auto *ind = dynamic_cast<CIndRec *>(r))
                chosenPeople.push_back(ind);
        AddIndividuals(chosenPeople);
    } else if (chosen == ItemAddNameOnly) {
        AddNameOnly();
    }
}

void CWitnessesDlg::ShowGoToMenu()
{
    if (!m_fact) {
        m_goTo->setChecked(false);
        return;
    }
    const CTypeNode *type = m_fact->GetFieldType();
    const QString word = type && type->IsEvent() ? tr("Event") : tr("Fact");
    CIndRec *target = SingleWitnessTarget();
    QMenu menu(this);
    menu.addAction(tr("Locate %1 for Principal").arg(word))->setData(int(ItemLocatePrincipal));
    QAction *w = menu.addAction(tr("Locate %1 for Witness").arg(word));
    w->setData(int(ItemLocateWitness));
    w->setEnabled(target && target != m_fact->GetOwnerRecord());
    const QPoint at = m_goTo->mapToGlobal(m_goTo->rect().bottomLeft());
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    ReleaseLater(m_goTo);
    if (chosen)
        RunGoTo(chosen);
}

void CWitnessesDlg::RunGoTo(int item)
{
    if (!m_fact || !m_owner)
        return;
    CIndRec *target = SingleWitnessTarget();
    CRecordNode *record = m_fact->GetOwnerRecord();
    if (item == ItemLocatePrincipal) {
        bool secondFirst = false;
        if (target && record && record->GetTypeId() == kWitFamilyRecord) {
            CIndRec *husband = nullptr, *wife = nullptr;
            static_cast<CFamRec *>(record)->GetPartners(&husband, &wife);
            secondFirst = wife == target;
        }
        m_owner->ShowField(m_fact, false, secondFirst);
    } else if (item == ItemLocateWitness && target && target != record) {
        m_owner->ShowField(SingleWitnessLink(), false, false);
    }
}

void CWitnessesDlg::ShowContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *clicked = m_list->itemAt(pos);
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (!m_fact || !clicked || selected.size() != 1 || selected.first() != clicked)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("witnessContextMenu"));
    menu.addAction(tr("Edit..."))->setData(int(ContextEdit));
    QAction *note = menu.addAction(tr("Edit Note in Note Window..."));
    note->setData(int(ContextEditNote));
    note->setEnabled(GetRichEditAppSink().CanOpenNoteWindow());
    menu.addSeparator();
    menu.addAction(tr("Delete"))->setData(int(ContextDelete));
    // At the click's x and the bottom edge of the clicked row.
    const QRect row = m_list->visualItemRect(clicked);
    const QPoint at = m_list->viewport()->mapToGlobal(QPoint(pos.x(), row.bottom() + 1));
    RunContextItem(GetPropBoxHost().TrackPopupMenuWithData(&menu, at));
}

void CWitnessesDlg::RunContextItem(int item)
{
    switch (item) {
    case ContextEdit:
        EditSelected();
        break;
    case ContextEditNote: {
        const std::vector<CDataNode *> selected = SelectedFields();
        if (m_fact && selected.size() == 1 && selected.front()
            && (selected.front()->GetTypeId() == kWitLink || selected.front()->GetTypeId() == kWitName))
            GetRichEditAppSink().OpenNoteWindow(selected.front(), kWitNoteField, 0);
        break;
    }
    case ContextDelete:
        DeleteSelected();
        break;
    default:
        break;
    }
}

void CWitnessesDlg::closeEvent(QCloseEvent *event)
{
    // Out of the box's editor registry at once: the window goes later.
    if (m_owner)
        m_owner->RemoveEditor(this);
    QDialog::closeEvent(event);
}

void CWitnessesDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Delete && m_list->hasFocus()) {
        DeleteSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}
