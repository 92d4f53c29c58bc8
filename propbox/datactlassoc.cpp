#include "propbox/datactlassoc.h"

#include "core/geometry.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/selectrectypedlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {
CDataCtlAssoc::KindHook g_assocKindHook = nullptr;
CDataCtlAssoc::PickHook g_assocPickHook = nullptr;
CDataCtlAssoc::MenuHook g_assocMenuHook = nullptr;
CDataCtlAssoc::GoToHook g_assocGoToHook = nullptr;

constexpr int kSourceDataTypeId = 3173;   // a source's data field links a repository
constexpr int kSourceTemplateKind = 10;
constexpr int kHeaderKind = 11;

// The kind a link type points at; -1 when it names none.
int LinkedKindOfType(const CTypeNode *type)
{
    if (!type)
        return -1;
    if (type->TypeId() == kSourceDataTypeId)
        return 4;
    const CTypeNode *target = type->LinkTarget();
    return target ? target->GetRecordKind() : -1;
}

// The text a linked record shows: its display text; for kinds without one
// (templates, repositories ...) its name or title field, else the kind and
// the record's number.
QString LinkedRecordText(const CDataNode *record)
{
    QString text;
    record->GetDisplayText(text, 0);
    if (!text.trimmed().isEmpty())
        return text;
    for (const char *tag : {"NAME", "TITL", "TEXT"}) {
        if (const CDataNode *field = record->FindChildByTag(QLatin1String(tag))) {
            field->GetDisplayText(text, 0);
            if (!text.trimmed().isEmpty())
                return text;
        }
    }
    const auto *r = dynamic_cast<const CRecordNode *>(record);
    return r ? QStringLiteral("%1 %2").arg(GetRecordKindName(r->GetRecordKind(), false, true)).arg(r->GetRecordId())
             : QString();
}

CDataNode *PickWithDialog(QWidget *parent, int kind, CDataNode *current)
{
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    if (!root)
        return nullptr;
    CRecSelDlg dialog(parent);
    dialog.m_pListRoot = root;
    dialog.m_nRecordKind = kind;
    dialog.SetInitialRecord(current);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return dialog.m_pResult && !dialog.m_pResult->IsDeleted() ? dialog.m_pResult : nullptr;
}

CDataNode *PickExWithDialog(QWidget *parent, int kind, CDataNode *current, const QString &caption)
{
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    if (!root)
        return nullptr;
    CRecSelExDlg dialog(parent);
    dialog.m_strCaption = caption;
    dialog.m_nRecordKind = kind;
    dialog.m_pListRoot = root;
    dialog.m_pTypeNode = root->GetFieldType();
    dialog.m_pResult = current;
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return nullptr;
    return dialog.m_pResult && !dialog.m_pResult->IsDeleted() ? dialog.m_pResult : nullptr;
}
} // namespace

void CDataCtlAssoc::SetHooks(KindHook kind, PickHook pick, MenuHook menu, GoToHook goTo)
{
    g_assocKindHook = kind;
    g_assocPickHook = pick;
    g_assocMenuHook = menu;
    g_assocGoToHook = goTo;
}

CDataCtlAssoc::CDataCtlAssoc() = default;
CDataCtlAssoc::~CDataCtlAssoc() = default;

bool CDataCtlAssoc::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                           const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlAssoc"));
    // The kind the field's link type points at. A source's template is
    // changed by its own command (its fields follow the template): its link
    // only goes to the template.
    const int kind = LinkedKindOfType(GetFieldType());
    if (kind == kSourceTemplateKind)
        m_oneButton = true;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setReadOnly(true);
    m_edit->setFrame(style != StyleInCell && style != StyleBorderless);
    if (font)
        m_edit->setFont(*font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    auto makeButton = [&](const QString &text, const QString &tip, const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(GetDataCtlButtonSize(false) + (m_oneButton ? 7 : 4));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(b);
        return b;
    };
    if (m_oneButton) {
        m_menu = makeButton(QStringLiteral("\u25BE"), QStringLiteral("Link"), "menu");
        connect(m_menu, &QToolButton::clicked, this, [this] {
            m_edit->setFocus();
            ShowLinkMenu();
        });
    } else {
        m_select = makeButton(QStringLiteral("\u2026"), QStringLiteral("Select a record"), "select");
        m_clear = makeButton(QStringLiteral("\u00D7"), QStringLiteral("Clear the link"), "clear");
        connect(m_select, &QToolButton::clicked, this, [this] {
            m_edit->setFocus();
            SelectRecord();
        });
        connect(m_clear, &QToolButton::clicked, this, [this] {
            m_edit->setFocus();
            ClearLink();
        });
    }
    if (kind >= 0)
        AllowKind(kind, true);
    setFocusProxy(m_edit);
    WatchWindow(m_edit);
    return true;
}

QWidget *CDataCtlAssoc::GetEditWnd() const
{
    return m_edit;
}

int CDataCtlAssoc::GetSideButtonsWidth() const
{
    int width = 0;
    for (const QToolButton *b : {m_select, m_clear, m_menu})
        if (b)
            width += b->width();
    return width;
}

QString CDataCtlAssoc::GetText() const
{
    return m_edit ? m_edit->text() : QString();
}

void CDataCtlAssoc::Clear()
{
    m_linked = nullptr;
    if (m_edit && !m_edit->text().isEmpty())
        m_edit->setText(QString());
}

void CDataCtlAssoc::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (m_select)
        m_select->setEnabled(!readOnly);
    if (m_clear)
        m_clear->setEnabled(!readOnly);
}

void CDataCtlAssoc::AllowAllKinds(bool withHeader)
{
    for (int k = 0; k < kHeaderKind; ++k)
        m_kinds[size_t(k)] = true;
    if (withHeader)
        m_kinds[kHeaderKind] = true;
}

void CDataCtlAssoc::AllowKind(int kind, bool exclusive)
{
    if (exclusive)
        m_kinds.fill(false);
    if (kind >= 0 && kind <= kHeaderKind)
        m_kinds[size_t(kind)] = true;
}

bool CDataCtlAssoc::IsKindAllowed(int kind, bool only) const
{
    if (kind < 0 || kind > kHeaderKind || !m_kinds[size_t(kind)])
        return false;
    return !only || GetSingleKind() == kind;
}

int CDataCtlAssoc::GetSingleKind() const
{
    int found = -1;
    for (int k = 0; k <= kHeaderKind; ++k) {
        if (!m_kinds[size_t(k)])
            continue;
        if (found >= 0)
            return -1;
        found = k;
    }
    return found;
}

int CDataCtlAssoc::KindOfRecord(const CDataNode *record)
{
    const auto *r = dynamic_cast<const CRecordNode *>(record);
    return r ? r->GetRecordKind() : -1;
}

void CDataCtlAssoc::SetLinkedRecord(CDataNode *record)
{
    if (!record || record->IsDeleted() || !IsKindAllowed(KindOfRecord(record), false)) {
        Clear();
        return;
    }
    m_linked = record;
    const QString text = LinkedRecordText(record);
    if (m_edit->text() != text) {
        m_edit->setText(text);
        m_edit->setCursorPosition(0);
    }
}

void CDataCtlAssoc::OnLinkedRecordChanged(int hint)
{
    if (!m_linked)
        return;
    if (hint == 2 || m_linked->IsDeleted()) {
        Clear();
        return;
    }
    if (m_linked->IsChanged())
        SetLinkedRecord(m_linked);
}

void CDataCtlAssoc::Commit()
{
    m_modified = true;
    if (CDataCtlSink *sink = GetSink()) {
        sink->OnCtlEditChange(this);
        sink->OnCtlCommit(this, nullptr, true, false);
    }
}

void CDataCtlAssoc::SelectRecord()
{
    if (IsReadOnly())
        return;
    QList<int> kinds;
    for (int k = 0; k <= kHeaderKind; ++k)
        if (m_kinds[size_t(k)])
            kinds << k;
    if (kinds.isEmpty())
        return;
    int kind = kinds.front();
    if (kinds.size() > 1) {
        if (g_assocKindHook) {
            kind = g_assocKindHook(kinds);
        } else {
            CSelectRecTypeDlg chooser(window());
            chooser.DisallowAll();
            for (int k : kinds)
                chooser.AllowKind(k);
            chooser.recordKind = m_linked ? KindOfRecord(m_linked) : kinds.front();
            kind = RunRecordDialog(&chooser) == QDialog::Accepted ? chooser.recordKind : -1;
        }
        if (!kinds.contains(kind))
            return;
    }
    const bool wasBusy = IsBusyFlag();
    SetBusyFlag(true);
    CDataNode *picked = g_assocPickHook ? g_assocPickHook(kind, m_linked) : PickWithDialog(window(), kind, m_linked);
    SetBusyFlag(wasBusy);
    if (!picked)
        return;
    SetLinkedRecord(picked);
    Commit();
}

void CDataCtlAssoc::ClearLink()
{
    if (IsReadOnly())
        return;
    Clear();
    Commit();
}

QStringList CDataCtlAssoc::LinkMenuItems(QList<bool> *enabled) const
{
    QStringList items;
    QList<bool> states;
    const int kind = GetSingleKind();
    if (kind < 0)
        return items;
    const QString name = GetRecordKindName(kind, false, false);
    if (kind != kSourceTemplateKind) {
        items << QStringLiteral("Select %1...").arg(name) << QStringLiteral("Clear %1").arg(name) << QString();
        states << !IsReadOnly() << (!IsReadOnly() && m_linked) << false;
    }
    items << QStringLiteral("Go to %1 record").arg(name);
    states << (m_linked != nullptr);
    if (enabled)
        *enabled = states;
    return items;
}

void CDataCtlAssoc::ShowLinkMenu()
{
    const int kind = GetSingleKind();
    if (kind < 0)
        return;
    QList<bool> enabled;
    const QStringList items = LinkMenuItems(&enabled);
    int chosen = -1;
    if (g_assocMenuHook) {
        chosen = g_assocMenuHook(items, enabled);
    } else {
        QMenu menu(this);
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].isEmpty()) {
                menu.addSeparator();
                continue;
            }
            QAction *action = menu.addAction(items[i]);
            action->setEnabled(enabled[i]);
            action->setData(i);
        }
        if (QAction *a = menu.exec(mapToGlobal(QPoint(0, height()))))
            chosen = a->data().toInt();
    }
    if (chosen < 0 || chosen >= items.size() || !enabled.value(chosen))
        return;
    const bool goTo = chosen == items.size() - 1;
    if (goTo) {
        GoToLinked();
        return;
    }
    if (chosen == 0) {
        const QString caption = items[0].chopped(3);
        const bool wasBusy = IsBusyFlag();
        SetBusyFlag(true);
        CDataNode *picked = g_assocPickHook ? g_assocPickHook(kind, m_linked)
                                            : PickExWithDialog(window(), kind, m_linked, caption);
        SetBusyFlag(wasBusy);
        if (!picked || KindOfRecord(picked) != kind)
            return;
        SetLinkedRecord(picked);
        Commit();
    } else if (chosen == 1) {
        ClearLink();
    }
}

void CDataCtlAssoc::GoToLinked()
{
    CDataNode *record = m_linked;
    if (!record || record->IsDeleted())
        return;
    if (CDataCtlSink *sink = GetSink(); sink && !sink->CanGoToRecord(this))
        return;
    if (g_assocGoToHook) {
        g_assocGoToHook(record);
        return;
    }
    // The box rebuilds its page (and this control) to show the record: from
    // the event loop, once this control's handler has returned.
    CPropertyDlg *box = nullptr;
    for (QWidget *w = parentWidget(); w && !box; w = w->parentWidget())
        box = qobject_cast<CPropertyDlg *>(w);
    if (!box)
        return;
    QPointer<CPropertyDlg> guard(box);
    QTimer::singleShot(0, box, [guard, record] {
        if (guard && !record->IsDeleted())
            guard->ShowRecord(record, true);
    });
}

bool CDataCtlAssoc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && !IsEnding()) {
        if (event->type() == QEvent::MouseButtonDblClick && !m_oneButton) {
            SelectRecord();
            return true;
        }
        if (event->type() == QEvent::KeyPress && m_oneButton) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
                ShowLinkMenu();
                return true;
            }
        }
    }
    return CDataCtl::eventFilter(watched, event);
}
