#include "propbox/datactlatom.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/values/atommgr.h"
#include "model/values/atomnode.h"
#include "propbox/controls/atomeditdlgs.h"
#include "records/ui/workwithdatadlg.h"
#include "ui/plaintextdlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QToolButton>

namespace {
CDataCtlAtom::SelectHook g_atomSelectHook = nullptr;
CDataCtlAtom::AddressHook g_atomAddressHook = nullptr;
CDataCtlPlaceR::NameHook g_placeNameHook = nullptr;

QString PilcrowsToLines(QString text)
{
    text.replace(kAtomPilcrow, QLatin1Char('\n'));
    return text;
}

QString LinesToPilcrows(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), kAtomPilcrow);
    return text;
}
} // namespace

// The kit's view of a shared list.
class CDataCtlAtom::Source : public CUAtomSource
{
public:
    explicit Source(const CDataCtlAtom *owner) : m_owner(owner) {}
    QString FindPrefix(const QString &prefix, bool) const override
    {
        CAtomMgr *mgr = m_owner->GetAtomManager();
        return mgr ? mgr->FindByPrefix(prefix) : QString();
    }
    QString FindExact(const QString &text) const override
    {
        CAtomMgr *mgr = m_owner->GetAtomManager();
        return mgr ? mgr->FindExact(text) : QString();
    }

private:
    const CDataCtlAtom *m_owner;   // not owned
};

CDataCtlAtom::CDataCtlAtom(int listIndex) : m_source(std::make_unique<Source>(this)), m_listIndex(listIndex) {}
CDataCtlAtom::~CDataCtlAtom()
{
    // The edit is a child and outlives this part of the control: a focus-out
    // sent while the widget is taken apart must not reach the list source.
    if (m_edit)
        m_edit->SetAtomSource(nullptr);
}

void CDataCtlAtom::SetSelectHook(SelectHook hook)
{
    g_atomSelectHook = hook;
}

void CDataCtlAtom::SetAddressHook(AddressHook hook)
{
    g_atomAddressHook = hook;
}

bool CDataCtlAtom::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlAtom"));
    // The list: the preset one, else the field type's.
    if (m_listIndex >= 0) {
        m_mgr = CAtomMgr::Get(m_listIndex);
    } else if (const CTypeNode *type = GetFieldType()) {
        const int kind = type->ValueType();
        if (kind == kVtAtom || kind == kVtAtomPlaceR || kind == kVtAddress) {
            m_mgr = CAtomMgr::Get(type->ValueListIndex());
            m_listIndex = CAtomMgr::IndexOf(m_mgr);
        }
    }
    const bool bordered = style != StyleInCell && style != StyleBorderless;
    m_edit = new CUSubEditAtom(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->SetAtomSource(m_source.get(), m_listIndex < 0 ? 0 : m_listIndex);
    m_edit->SetAtomSink(this);
    if (font)
        m_edit->setFont(*font);
    if (!bordered)
        m_edit->setFrameShape(QFrame::NoFrame);
    else
        m_edit->document()->setDocumentMargin(3);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(QStringLiteral("\u2026"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(GetDataCtlButtonSize(style == StyleInCell) + 4);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_button->setVisible(style != StyleInCell);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (!IsEnding())
            OnButton();
    });
    setFocusProxy(m_edit);
    WatchWindow(m_edit);
    SetHelperButtons({m_button});
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // The length limit of the edit.
        if (m_edit->document()->characterCount() - 1 > CUSubEditAtom::kMaxCompletion) {
            QTextCursor c = m_edit->textCursor();
            c.movePosition(QTextCursor::End);
            c.setPosition(CUSubEditAtom::kMaxCompletion, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
    });
    return true;
}

void CDataCtlAtom::SetAtomManager(CAtomMgr *mgr)
{
    m_mgr = mgr;
    m_listIndex = CAtomMgr::IndexOf(mgr);
    if (m_edit)
        m_edit->SetAtomSource(m_source.get(), m_listIndex < 0 ? 0 : m_listIndex);
}

void CDataCtlAtom::ShowQuiet(const QString &shown)
{
    m_edit->SetTextQuiet(shown);
    m_edit->document()->setModified(false);
}

void CDataCtlAtom::Clear()
{
    ShowQuiet(QString());
}

void CDataCtlAtom::SetText(const QString &text)
{
    ShowQuiet(SpansLines() ? LinesToPilcrows(text) : text);
}

void CDataCtlAtom::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (m_edit)
        m_edit->setReadOnly(readOnly);
    if (m_button)
        m_button->setEnabled(!readOnly);
}

bool CDataCtlAtom::IsEmpty() const
{
    return m_edit->toPlainText().trimmed().isEmpty();
}

void CDataCtlAtom::Cut()
{
    m_edit->Cut();
}

void CDataCtlAtom::Copy()
{
    m_edit->Copy();
}

void CDataCtlAtom::Paste()
{
    m_edit->Paste();
    if (GetSink())
        GetSink()->OnCtlEditChange(this);
}

bool CDataCtlAtom::IsModified() const
{
    return m_edit->document()->isModified();
}

void CDataCtlAtom::PrepareCommit()
{
    // Leading and trailing blanks never reach the node.
    const QString text = m_edit->toPlainText();
    const QString trimmed = text.trimmed();
    if (trimmed.size() != text.size()) {
        const bool modified = IsModified();
        m_edit->SetTextQuiet(trimmed);
        m_edit->document()->setModified(modified);
    }
}

QWidget *CDataCtlAtom::GetEditWnd() const
{
    return m_edit;
}

void CDataCtlAtom::ClearModified()
{
    m_edit->document()->setModified(false);
}

void CDataCtlAtom::SelectAll()
{
    m_edit->selectAll();
}

void CDataCtlAtom::CaretToStart()
{
    QTextCursor c = m_edit->textCursor();
    c.setPosition(0);
    m_edit->setTextCursor(c);
    m_edit->ensureCursorVisible();
}

void CDataCtlAtom::Typed(CUSubEditAtom *)
{
    if (IsEnding())
        return;
    if (m_atomSink)
        m_atomSink->OnAtomTextChanged(this);
    if (GetSink())
        GetSink()->OnCtlEditChange(this);
}

void CDataCtlAtom::OnButton()
{
    SelectValue();
}

void CDataCtlAtom::SelectValue()
{
    if (IsReadOnly() || !m_mgr || m_dialogOpen)
        return;
    const int list = CAtomMgr::IndexOf(m_mgr);
    if (list < 0 && !g_atomSelectHook)
        return;
    QString value = m_edit->toPlainText().trimmed();
    if (SpansLines())
        value = PilcrowsToLines(value);
    QPointer<CDataCtlAtom> self(this);
    bool ok = false;
    CWorkWithDataFollowUp followUp;
    m_dialogOpen = true;
    try {
        if (g_atomSelectHook) {
            ok = g_atomSelectHook(m_mgr, value);
        } else {
            // The work-with-data list in its pick mode; it may also end with
            // a follow-up (a record, Where Used, the map, a report, a
            // picture), carried out once it is gone.
            CWorkWithDataDlg dlg(list, window());
            dlg.SetPickMode(value);
            ok = dlg.Run() == QDialog::Accepted;
            value = dlg.Value();
            followUp = dlg.TakeFollowUp();
        }
    } catch (...) {
        ok = false;
        followUp = CWorkWithDataFollowUp();
    }
    if (!self)
        return;
    m_dialogOpen = false;
    m_edit->setFocus(Qt::OtherFocusReason);
    if (followUp.command) {
        CWorkWithDataDlg::CarryOutFollowUp(followUp);
        return;
    }
    if (!ok)
        return;
    m_edit->SetTextQuiet(SpansLines() ? LinesToPilcrows(value) : value);
    m_edit->document()->setModified(true);
    m_edit->selectAll();
    if (GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}

void CDataCtlAtom::EditAddress()
{
    if (IsReadOnly() || m_dialogOpen)
        return;
    QString lines = PilcrowsToLines(m_edit->toPlainText());
    QPointer<CDataCtlAtom> self(this);
    bool ok = false;
    m_dialogOpen = true;
    if (g_atomAddressHook) {
        ok = g_atomAddressHook(lines);
    } else {
        CAtomListMultiEditDlg dlg(QStringLiteral("Address"), lines, window());
        ok = dlg.DoModal() == QDialog::Accepted;
        lines = dlg.Text();
    }
    if (!self)
        return;
    m_dialogOpen = false;
    m_edit->setFocus(Qt::OtherFocusReason);
    if (!ok)
        return;
    m_edit->SetTextQuiet(LinesToPilcrows(lines));
    m_edit->document()->setModified(true);
    if (GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}

void CDataCtlAtom::HandleFocusIn()
{
    if (GetStyle() == StyleInCell && m_button)
        m_button->setVisible(true);
    if (!m_dialogOpen)
        CDataCtl::HandleFocusIn();
}

bool CDataCtlAtom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && !IsEnding()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
                OnButton();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_dialogOpen) {
            return false;   // the dialog took the focus: no leaving
        }
    }
    return CDataCtl::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void CDataCtlPlaceR::SetNameHook(NameHook hook)
{
    g_placeNameHook = hook;
}

bool CDataCtlPlaceR::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                            const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlPlace::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlPlaceR"));
    // The name is changed through its parts, never typed over.
    Edit()->setReadOnly(true);
    // The edit's mouse events arrive at its viewport (a double-click opens
    // the dialog).
    Edit()->viewport()->installEventFilter(this);
    if (Button())
        Button()->setToolTip(QStringLiteral("Edit the place name"));
    return true;
}

void CDataCtlPlaceR::SetReadOnly(bool readOnly)
{
    CDataCtlPlace::SetReadOnly(readOnly);
    Edit()->setReadOnly(true);
}

void CDataCtlPlaceR::EditName()
{
    if (IsReadOnly() || !GetSink() || m_nameDialogOpen)
        return;
    CDataNode *record = nullptr;
    const CTypeNode *factType = nullptr;
    GetSink()->GetRecordContext(this, &record, &factType);
    if (!record)
        return;
    const QString before = Edit()->toPlainText();
    QString name = before;
    QPointer<CDataCtlPlaceR> self(this);
    bool ok = false;
    m_nameDialogOpen = true;
    try {
        if (g_placeNameHook) {
            ok = g_placeNameHook(record, name);
        } else {
            CPlaceNameEditDlg dlg(record, before, window());
            ok = dlg.DoModal() == QDialog::Accepted;
            name = dlg.Name();
        }
    } catch (...) {
        ok = false;
    }
    if (!self)
        return;
    m_nameDialogOpen = false;
    Edit()->setFocus(Qt::OtherFocusReason);
    name = name.trimmed();
    if (!ok || name.isEmpty() || name == before)
        return;
    Edit()->SetTextQuiet(name);
    Edit()->document()->setModified(true);
    // The box has no record dialog that takes the name when it closes: the
    // name is stored at once.
    if (GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}

bool CDataCtlPlaceR::eventFilter(QObject *watched, QEvent *event)
{
    CUSubEditAtom *edit = Edit();   // none yet while the control is made
    if (edit && (watched == edit || watched == edit->viewport()) && !IsEnding()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            EditName();
            return true;
        }
        if (event->type() == QEvent::FocusOut && m_nameDialogOpen)
            return false;
    }
    return CDataCtlPlace::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

CDataCtlAddress::CDataCtlAddress() : CDataCtlAtom(CAtomMgr::Addresses) {}

void CDataCtlAddress::OnButton()
{
    if (IsReadOnly())
        return;
    QMenu menu(this);
    QAction *edit = menu.addAction(QStringLiteral("Edit Address"));
    QAction *select = menu.addAction(QStringLiteral("Select Address"));
    QAction *chosen = menu.exec(mapToGlobal(QPoint(0, height())));
    if (chosen == edit)
        EditAddress();
    else if (chosen == select)
        SelectValue();
}
