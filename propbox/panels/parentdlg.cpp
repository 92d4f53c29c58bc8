#include "propbox/panels/parentdlg.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/datactlenum.h"
#include "propbox/datactlname.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/namedrelative.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// A link label that runs an action when clicked.
QLabel *ParentLink(const QString &text, QWidget *parent, const std::function<void(const QPoint &)> &onClick)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::TabFocus);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [label, onClick](const QString &) { onClick(label->mapToGlobal(QPoint(0, label->height()))); });
    return label;
}

} // namespace

CQkParentDlg::CQkParentDlg(CPropertyDlg *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("parentsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Tool);
    setWindowTitle(tr("Parents"));
    auto *grid = new QGridLayout(this);
    auto row = [&](bool father, int at) {
        QLabel *label = new QLabel(father ? tr("Father:") : tr("Mother:"), this);
        auto *name = new CDataCtlName;
        auto *path = new CDataRefPath;
        path->Parse(QStringLiteral("INDI.NAME"));
        name->Create(true, Rect(0, 0, 200, 24), this, nullptr, father ? 2476 : 2477, nullptr, this, path,
                     CDataCtl::StyleNormal);
        name->setObjectName(father ? QStringLiteral("fatherName") : QStringLiteral("motherName"));
        auto *go = new QToolButton(this);
        go->setArrowType(Qt::RightArrow);
        go->setToolTip(father ? tr("Show the father") : tr("Show the mother"));
        go->setObjectName(father ? QStringLiteral("fatherGo") : QStringLiteral("motherGo"));
        connect(go, &QToolButton::clicked, this, [this, father] {
            if (CIndRec *parent = ParentOf(father); parent && m_owner)
                m_owner->ShowRecord(parent, false);
        });
        QLabel *add = ParentLink(father ? tr("Add Father") : tr("Add Mother"), this,
                                 [this, father](const QPoint &at) { ShowAddParentMenu(father, at); });
        add->setObjectName(father ? QStringLiteral("addFather") : QStringLiteral("addMother"));
        // A name dropped on the link adds that parent.
        add->setAcceptDrops(true);
        add->installEventFilter(this);
        grid->addWidget(label, at, 0);
        grid->addWidget(name, at, 1);
        grid->addWidget(add, at, 1);
        grid->addWidget(go, at, 2);
        (father ? m_fatherLabel : m_motherLabel) = label;
        (father ? m_fatherName : m_motherName) = name;
        (father ? m_fatherGo : m_motherGo) = go;
        (father ? m_fatherAdd : m_motherAdd) = add;
    };
    row(true, 0);
    row(false, 1);
    grid->addWidget(new QLabel(tr("Relationship to Parents:"), this), 2, 0);
    // The relationship: the codes' drop-down of the children grid, with
    // "<more options...>" (the relationship type dialog) and "<clear>".
    m_relationship = new CDataCtlEnum;
    // Framed and as tall as the names above it (the grid's in-cell look,
    // frameless and a line high, read as a stray strip in a window).
    m_relationship->Create(true, Rect(0, 0, 60, 24), this, nullptr, 1253, nullptr, this, nullptr,
                           CDataCtl::StyleNormal);
    m_relationship->setObjectName(QStringLiteral("relationship"));
    m_relationship->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")) + 24);
    m_relationship->setMinimumHeight(m_fatherName ? m_fatherName->sizeHint().height() : 0);
    CQkChildGrid::FillRelationshipItems(m_relationship, QString());
    grid->addWidget(m_relationship, 2, 1, Qt::AlignLeft);
    auto *nav = new QHBoxLayout;
    nav->addStretch(1);
    m_addSet = ParentLink(tr("add set"), this, [this](const QPoint &) { AddSet(); });
    m_prev = ParentLink(tr("< prev"), this, [this](const QPoint &) { ShowPrevious(); });
    m_position = new QLabel(this);
    m_next = ParentLink(tr("next >"), this, [this](const QPoint &) { ShowNext(); });
    for (QWidget *w : {static_cast<QWidget *>(m_addSet), static_cast<QWidget *>(m_prev),
                       static_cast<QWidget *>(m_position), static_cast<QWidget *>(m_next)})
        nav->addWidget(w);
    grid->addLayout(nav, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    resize(sizeHint().width() + 120, sizeHint().height());
    setMinimumSize(size());
    setMaximumHeight(height());
}

CQkParentDlg::~CQkParentDlg()
{
    for (CDataCtlName *name : {m_fatherName, m_motherName})
        if (name)
            name->SetSink(nullptr);
    if (m_relationship)
        m_relationship->SetSink(nullptr);
}

CIndRec *CQkParentDlg::DropParentName(bool father, const QString &text)
{
    if (!m_individual)
        return nullptr;
    QString name = text;
    name.remove(u'\r');
    name.remove(u'\n');
    CIndRec *parent = AddNamedRelative(this, father ? 2 : 3, name.trimmed(), m_family, m_individual);
    if (parent) {
        // The window shows the family the parent went into.
        const QList<CFamRec *> families = m_individual->GetParentFamilies();
        for (int i = 0; i < families.size(); ++i) {
            CIndRec *h = nullptr, *w = nullptr;
            families[i]->GetPartners(&h, &w);
            if (h == parent || w == parent) {
                m_index = i;
                break;
            }
        }
        m_count = int(families.size());
    }
    Refresh();
    return parent;
}

bool CQkParentDlg::eventFilter(QObject *watched, QEvent *event)
{
    const bool father = watched == m_fatherAdd;
    if (!father && watched != m_motherAdd)
        return QDialog::eventFilter(watched, event);
    auto *link = static_cast<QLabel *>(watched);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        if (m_owner)
            m_owner->CommitEdits(true);
        m_dropLink = m_owner && m_owner->GetRecord() && e->mimeData()->hasText() ? link : nullptr;
        if (m_dropLink) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        update();
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (m_dropLink == link) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_dropLink = nullptr;
        update();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const bool accepted = m_dropLink == link;
        m_dropLink = nullptr;
        update();
        if (!accepted) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        const QString text = e->mimeData()->text();
        // The dialog runs after the drag has ended.
        QMetaObject::invokeMethod(this, [this, father, text] { DropParentName(father, text); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void CQkParentDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (m_dropLink) {
        QPainter painter(this);
        painter.setPen(QPen(palette().highlight().color(), 5));
        painter.drawRect(m_dropLink->geometry().adjusted(-2, -2, 2, 2));
    }
}

CIndRec *CQkParentDlg::ParentOf(bool father) const
{
    if (!m_family)
        return nullptr;
    CIndRec *h = nullptr, *w = nullptr;
    m_family->GetPartners(&h, &w);
    return father ? h : w;
}

void CQkParentDlg::RefreshOrClose(bool force)
{
    auto *ind = m_owner ? dynamic_cast<CIndRec *>(m_owner->GetRecord()) : nullptr;
    if (!ind) {
        close();
        return;
    }
    if (ind == m_individual && !force)
        return;
    m_individual = ind;
    m_family = ind->GetNextParentFamily();
    m_index = 0;
    DisplayNameOptions options;
    options.recordId = true;
    setWindowTitle(tr("Parents of %1").arg(ind->GetDisplayName(options)));
    m_count = ind->CountParentFamilies(false);
    Refresh();
}

void CQkParentDlg::OnUpdate(BroadcastHint hint)
{
    if (hint != BroadcastHint::DataChanged)
        return;
    if (!m_individual || !m_owner || m_owner->GetRecord() != m_individual || m_individual->IsDeleted()) {
        close();
        return;
    }
    m_count = m_individual->CountParentFamilies(false);
    if (m_family && (m_family->IsDeleted() || !m_individual->GetParentFamilies().contains(m_family)))
        m_index = std::min(m_index, m_count);
    Refresh();
}

void CQkParentDlg::Refresh()
{
    if (!m_individual)
        return;
    const QList<CFamRec *> families = m_individual->GetParentFamilies();
    m_count = int(families.size());
    m_family = m_index < m_count ? families[m_index] : nullptr;
    CIndRec *h = nullptr, *w = nullptr;
    if (m_family)
        m_family->GetPartners(&h, &w);
    ShowParentRow(true, h);
    ShowParentRow(false, w);
    QString code;
    if (m_family)
        m_individual->GetChildRelationship(m_family, &code);
    CQkChildGrid::FillRelationshipItems(m_relationship, code);
    m_relationship->setEnabled(m_family != nullptr);
    m_relationship->SetReadOnly(m_family == nullptr);
    ShowRelationship();
    UpdateFamilyNavigation();
}

void CQkParentDlg::ShowParentRow(bool father, CIndRec *parent)
{
    QLabel *label = RowLabel(father);
    CDataCtlName *name = NameControl(father);
    const int sex = parent ? parent->GetSex() : kSexUnknown;
    if (sex == kSexMale)
        label->setText(tr("Father:"));
    else if (sex == kSexFemale)
        label->setText(tr("Mother:"));
    else
        label->setText(father ? tr("Father:") : tr("Mother:"));
    QToolButton *go = father ? m_fatherGo : m_motherGo;
    if (parent) {
        CDataNode *node = parent->FindChild(TypeId::NAME);
        name->SetNode(node);
        if (node)
            node->LoadEditor(name, false, true);
        else
            name->Clear();
        name->show();
        go->show();
        AddLink(father)->hide();
    } else {
        name->SetNode(nullptr);
        name->Clear();
        name->hide();
        go->hide();
        AddLink(father)->show();
    }
}

void CQkParentDlg::UpdateFamilyNavigation()
{
    const int n = m_count, i = m_index;
    if (n == 0) {
        m_prev->hide();
        m_next->hide();
        m_addSet->hide();
        m_position->hide();
    } else if (n == 1) {
        m_prev->setVisible(i != 0);
        m_next->hide();
        m_addSet->setVisible(i == 0);
        m_position->hide();
    } else {
        m_position->setText(i < n ? QStringLiteral("%1/%2").arg(i + 1).arg(n) : QString());
        m_position->setVisible(i < n);
        m_addSet->setVisible(i < n);
        m_prev->show();
        m_next->setVisible(i < n);
    }
    m_prev->setEnabled(i > 0);
    m_next->setEnabled(i < n - 1);
}

void CQkParentDlg::ShowPrevious()
{
    if (m_index > 0)
        --m_index;
    Refresh();
}

void CQkParentDlg::ShowNext()
{
    if (m_index < m_count - 1)
        ++m_index;
    Refresh();
}

void CQkParentDlg::AddSet()
{
    m_index = m_count;
    Refresh();
}

CIndRec *CQkParentDlg::CreateParent(bool father)
{
    if (!m_individual)
        return nullptr;
    if (m_family && ParentOf(father))
        return nullptr;
    CFamRec *family = m_family;
    CIndRec *parent = nullptr;
    {
        // The step ends with this scope, whatever happens inside it.
        CUndoStep step(kUndoCreateParent, 1);
        try {
            if (!family)
                family = m_individual->CreateParentFamily(nullptr, true, false);
            if (family) {
                parent = family->AddNewPartner(father ? kSexMale : kSexFemale);
                if (parent && father && Prefs::autoAddSurnames)
                    parent->InheritSurname(m_individual);
            }
        } catch (...) {
            parent = nullptr;
        }
    }
    m_family = family;
    const QList<CFamRec *> families = m_individual->GetParentFamilies();
    m_count = int(families.size());
    m_index = family ? std::max(0, int(families.indexOf(family))) : m_count;
    if (family && !families.contains(family))
        m_index = m_count;
    CDataNode::BroadcastAndCommit();
    Refresh();
    return parent;
}

void CQkParentDlg::ShowAddParentMenu(bool father, const QPoint &globalPos)
{
    if (m_owner)
        m_owner->CommitEdits(true);
    if (!m_owner || !dynamic_cast<CIndRec *>(m_owner->GetRecord()))
        return;
    const int chosen = RunAddPersonMenu(this, QStringLiteral("addParentMenu"), globalPos);
    if (chosen == ItemCreateNew)
        CreateParent(father);
    else if (chosen == ItemLinkExisting)
        LinkParent(father);
    CDataCtlName *name = NameControl(father);
    if (name->isVisible())
        name->setFocus(Qt::OtherFocusReason);
}

CIndRec *CQkParentDlg::LinkParent(bool father)
{
    if (!m_individual)
        return nullptr;
    CFamRec *family = m_family;
    bool newFamily = false, cancelled = false;
    // The record classes pick the person (and, for a parent with spouse
    // families, the family the child joins) and make the link in one step.
    CIndRec *parent = m_individual->AddParent(&family, father ? kSexMale : kSexFemale, true, &newFamily, &cancelled);
    if (parent && family) {
        const QList<CFamRec *> families = m_individual->GetParentFamilies();
        m_count = int(families.size());
        const int at = int(families.indexOf(family));
        m_index = at >= 0 ? at : m_count;
    }
    CDataNode::BroadcastAndCommit();
    Refresh();
    return parent;
}

void CQkParentDlg::ShowRelationship()
{
    QString code;
    if (m_individual && m_family)
        m_individual->GetChildRelationship(m_family, &code);
    m_relationship->SelectItem(code.isEmpty() ? CDataCtlEnum::kNoSelection : m_relationship->FindItem(code));
    m_relationship->ClearChanged();
}

bool CQkParentDlg::OnEnumSelChanged(CDataCtl *ctl)
{
    if (ctl != m_relationship || !m_individual || !m_family)
        return false;
    if (m_relationship->GetItemText(m_relationship->SelectedItem()) != CQkChildGrid::MoreOptionsItem())
        return false;
    ShowRelationship();
    m_relationship->SetBusyFlag(true);
    ChooseRelationship();
    m_relationship->SetBusyFlag(false);
    m_relationship->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CQkParentDlg::ChooseRelationship()
{
    if (m_owner)
        m_owner->CommitEdits(true);
    if (!m_individual || !m_family)
        return false;
    const bool done = EditChildRelationship(this, m_individual, m_family);
    Refresh();
    return done;
}

void CQkParentDlg::CommitFields()
{
    for (CDataCtlName *name : {m_fatherName, m_motherName})
        if (name && name->isVisible())
            OnCtlCommit(name, nullptr, true, false);
}

void CQkParentDlg::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    Q_UNUSED(newFocus);
    Q_UNUSED(applyNow);
    if (!m_individual || !m_family || !ctl)
        return;
    if (ctl == m_relationship) {
        CQkChildGrid::SaveRelationshipFromEditor(m_relationship, m_individual, m_family);
        ShowRelationship();
        return;
    }
    CIndRec *parent = ParentOf(ctl == m_fatherName);
    if (!parent || !ctl->GetRefPath())
        return;
    CDataNode *node = ctl->GetRefPath()->Evaluate(parent);
    if (node) {
        QString before;
        node->GetText(before);
        {
            CUndoStep step(CUndoLog::kAutoStep, 0);
            node->LoadEditor(ctl, !nodeChanged, false);
        }
        QString after;
        node->GetText(after);
        if (before != after)
            CDataNode::BroadcastAndCommit();
    } else if (!ctl->IsEmpty()) {
        if (nodeChanged) {
            ctl->Clear();
        } else {
            {
                CUndoStep step(CUndoLog::kAutoStep, 0);
                node = ctl->GetRefPath()->FindFirstMatch(parent, false, 1);
                if (node) {
                    ctl->SetNode(node);
                    node->LoadEditor(ctl, true, false);
                }
            }
            CDataNode::BroadcastAndCommit();
        }
    }
    // The box's side panels follow the name as it now stands (a name just
    // made has citations and witnesses of its own).
    if (m_owner)
        m_owner->UpdateSidePanels();
}

void CQkParentDlg::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    *record = ParentOf(ctl == m_fatherName);
    *factType = nullptr;
}

void CQkParentDlg::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = ctl ? ctl->GetNode() : nullptr;
    *typeId = 0;
    *subTypeId = 0;
}

void CQkParentDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter does nothing; Escape closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
