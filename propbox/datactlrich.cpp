#include "propbox/datactlrich.h"

#include "richtext/edit/richeditapp.h"

#include "core/geometry.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "propbox/datactledit.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

#include <optional>

CDataCtlEditRich::CDataCtlEditRich(bool borderless) : m_borderless(borderless) {}

CDataCtlEditRich::~CDataCtlEditRich()
{
    // The rich edit is a child and outlives this part of the destruction.
    if (m_rich)
        m_rich->SetSink(nullptr);
}

bool CDataCtlEditRich::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                              const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    setWindowTitle(QStringLiteral("QK_DataCtlEditRich"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(QStringLiteral("\u2026"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setProperty("controlId", id + kButtonIdOffset);
    m_button->setVisible(!(style == StyleInCell && !m_panelForm));
    // The button's own modifiers decide what it opens (Alt+Ctrl: the raw
    // text).
    m_button->installEventFilter(this);
    if (!IsNoteWindowAvailable() && !m_buttonSink) {
        m_button->setEnabled(false);
        m_button->setToolTip(tr("The Note Window is not available yet."));
    }
    connect(m_button, &QToolButton::clicked, this, [this] { OnButtonClicked(); });

    m_rich = new CQkRichEditCtrl(this);
    if (!m_rich->CreateCtrl(Rect(), this, id + kEditIdOffset)) {
        delete m_rich;
        m_rich = nullptr;
        return false;
    }
    m_rich->setObjectName(QStringLiteral("rich"));
    m_rich->SetSink(this);
    if (style == StyleInCell || style == StyleBorderless || m_borderless)
        m_rich->setFrameShape(QFrame::NoFrame);
    if (m_panelForm)
        m_rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_rich, &QTextEdit::textChanged, this, [this] {
        if (GetSink() && !IsEnding() && !m_loading)
            GetSink()->OnCtlEditChange(this);
    });

    m_label = new QLabel(tr("(see Note Window)"), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setProperty("controlId", 99999);
    m_label->setAutoFillBackground(true);
    {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
        m_label->setPalette(palette);
    }
    m_label->installEventFilter(this);
    m_label->hide();

    setFocusProxy(m_rich);
    Relayout();
    return true;
}

void CDataCtlEditRich::Relayout()
{
    if (!m_rich)
        return;
    const int bw = m_button->isHidden() ? 0 : GetDataCtlButtonSize(m_panelForm);
    const int w = std::max(width() - bw, std::min(width(), GetDataCtlMinEditWidth()));
    m_rich->setGeometry(0, 0, w, height());
    m_label->setGeometry(0, 0, w, height());
    m_button->setGeometry(w, 0, bw, std::min(height(), GetDataCtlButtonSize(m_panelForm)));
}

void CDataCtlEditRich::resizeEvent(QResizeEvent *event)
{
    CDataCtl::resizeEvent(event);
    Relayout();
}

void CDataCtlEditRich::Clear()
{
    m_loading = true;
    m_rich->ClearText();
    m_loading = false;
}

void CDataCtlEditRich::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (!m_rich)
        return;
    m_rich->SetReadOnly(readOnly || m_locked);
    if (IsNoteWindowAvailable())
        m_button->setEnabled(!(readOnly && IsEmpty()));
}

bool CDataCtlEditRich::IsEmpty() const
{
    return m_rich->IsEmpty();
}

void CDataCtlEditRich::Cut()
{
    m_rich->CutSelection();
}

void CDataCtlEditRich::Copy()
{
    m_rich->CopySelection();
}

void CDataCtlEditRich::Paste()
{
    m_rich->Paste();
}

bool CDataCtlEditRich::IsModified() const
{
    return m_rich->IsModified();
}

QString CDataCtlEditRich::GetText() const
{
    QString text = m_rich->toPlainText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void CDataCtlEditRich::SetText(const QString &text)
{
    // Plain text: the markup is escaped so that it shows as typed.
    CRichText value(text);
    m_loading = true;
    m_rich->SetRichTextAndLinks(&value.text, nullptr, true);
    m_loading = false;
}

void CDataCtlEditRich::ClearModified()
{
    m_rich->SetModified(false);
}

void CDataCtlEditRich::SelectAll()
{
    m_rich->selectAll();
    m_rich->ensureCursorVisible();
}

void CDataCtlEditRich::CaretToStart()
{
    QTextCursor c = m_rich->textCursor();
    c.movePosition(QTextCursor::Start);
    m_rich->setTextCursor(c);
    m_rich->ensureCursorVisible();
}

void CDataCtlEditRich::ShowAndFocus()
{
    show();
    m_rich->setFocus(Qt::OtherFocusReason);
}

void CDataCtlEditRich::OnButtonClicked()
{
    if (m_buttonSink && !m_buttonSink->OnEditRichButton(this))
        return;
    ShowHelperDlg();
}

void CDataCtlEditRich::ShowHelperDlg()
{
    const Qt::KeyboardModifiers mods = m_clickModifiers | QApplication::keyboardModifiers();
    m_clickModifiers = Qt::NoModifier;
    if ((mods & Qt::AltModifier) && (mods & Qt::ControlModifier)) {
        EditRawText(mods & Qt::ShiftModifier);
        return;
    }
    if (!IsNoteWindowAvailable())
        return;
    // The host stores the current text before the Note Window takes the field.
    if (!GetSink())
        return;
    GetSink()->OnCtlCommit(this, nullptr, true, false);
    CDataNode *node = nullptr;
    int typeA = 0, typeB = 0;
    GetSink()->GetTargetNode(this, &node, &typeA, &typeB);
    if (!node)
        node = GetNode();
    if (node)
        GetRichEditAppSink().OpenNoteWindow(node, typeA, typeB);
}

bool CDataCtlEditRich::EditRawText(bool plainView)
{
    if (m_dialogOpen)
        return false;
    QPointer<CDataCtlEditRich> self(this);
    if (GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
    if (!self)
        return false;
    CDataNode *node = GetNode();
    int typeA = 0, typeB = 0;
    if (!node && GetSink())
        GetSink()->GetTargetNode(this, &node, &typeA, &typeB);
    if (!node)
        return false;
    // The rich-text field: the node itself, or the child (and its child)
    // that the host names; it may not exist yet.
    auto isRich = [](const CTypeNode *type) { return type && type->ValueType() == kVtRichText; };
    const CTypeNode *fieldType = nullptr;
    CEditRichNode *field = nullptr;
    if (isRich(node->GetFieldType())) {
        fieldType = node->GetFieldType();
        field = dynamic_cast<CEditRichNode *>(node);
    } else if (typeA && node->GetFieldType()) {
        const CTypeNode *first = node->GetFieldType()->FindChildById(typeA);
        fieldType = typeB && first ? first->FindChildById(typeB) : first;
        CDataNode *middle = typeB ? node->FindChild(typeA) : node;
        field = middle ? dynamic_cast<CEditRichNode *>(middle->FindChild(typeB ? typeB : typeA)) : nullptr;
    }
    if (!isRich(fieldType))
        return false;
    QString text;
    if (field)
        text = plainView ? RichFieldPlainText(*field) : field->GetValue();
    const bool hadMark = field && field->FindChild(TypeId::RichFormat);
    QString title = m_caption;
    if (title.isEmpty())
        title = fieldType->Label();
    if (title.isEmpty())
        title = QStringLiteral("Note");
    const bool readOnly = plainView || IsReadOnly();
    m_dialogOpen = true;
    bool ok = false;
    try {
        ok = CDataCtlEditMulti::RunTextDialog(window(), title, text, readOnly);
    } catch (...) {
        ok = false;
    }
    if (!self)
        return false;
    m_dialogOpen = false;
    if (!ok || readOnly)
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (field ? text == field->GetValue() : text.isEmpty())
        return false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        if (!field) {
            CDataNode *middle = node;
            if (typeB) {
                middle = node->FindChild(typeA);
                if (!middle)
                    middle = node->AddChildOfType(typeA);
            }
            field = middle ? dynamic_cast<CEditRichNode *>(middle->AddChildOfType(typeB ? typeB : typeA)) : nullptr;
            if (!field)
                return false;
        }
        field->SetText(text);
        // The rich-text mark as it was.
        CDataNode *mark = field->FindChild(TypeId::RichFormat);
        if (hadMark && !mark) {
            if ((mark = field->AddChildOfType(TypeId::RichFormat)))
                mark->SetTextValue(QStringLiteral("1"));
        } else if (!hadMark && mark) {
            field->DeleteChild(mark);
        }
    }
    CDataNode::BroadcastAndCommit();
    return true;
}

void CDataCtlEditRich::RefreshState()
{
    if (!m_rich)
        return;
    bool lock = false;
    if (GetSink()) {
        CDataNode *node = GetNode();
        int typeA = 0, typeB = 0;
        if (!node)
            GetSink()->GetTargetNode(this, &node, &typeA, &typeB);
        lock = node && GetRichEditAppSink().IsNoteWindowEditing(node, typeA, typeB);
    }
    if (lock == m_locked)
        return;
    m_locked = lock;
    m_rich->SetReadOnly(lock || IsReadOnly());
    m_rich->setVisible(!lock);
    m_label->setVisible(lock);
    setFocusProxy(lock ? nullptr : m_rich);
}

bool CDataCtlEditRich::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        m_clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        GetRichEditAppSink().ActivateNoteWindow();
        return true;
    }
    return CDataCtl::eventFilter(watched, event);
}

bool CDataCtlEditRich::IsNoteWindowAvailable()
{
    return GetRichEditAppSink().CanOpenNoteWindow();
}

// ---- the rich edit's notifications ----

void CDataCtlEditRich::OnRichEditSetFocus(CQkRichEditCtrl *)
{
    if (GetStyle() == StyleInCell && !m_panelForm) {
        m_button->show();
        Relayout();
    }
    if (!m_dialogOpen)
        HandleFocusIn();
}

void CDataCtlEditRich::OnRichEditKillFocus(CQkRichEditCtrl *, QWidget *, int)
{
    if (IsBusyFlag() || m_dialogOpen)
        return;
    if (GetStyle() == StyleInCell && !m_panelForm) {
        m_button->hide();
        Relayout();
    }
    HandleFocusOut();
}

bool CDataCtlEditRich::OnRichEditDblClk(CQkRichEditCtrl *, Qt::KeyboardModifiers, int, int)
{
    // Acts as the button when the Note Window can open; otherwise the
    // double click selects a word as usual.
    if (!IsNoteWindowAvailable())
        return true;
    OnButtonClicked();
    return false;
}

bool CDataCtlEditRich::OnRichEditKey(CQkRichEditCtrl *, int character, int, Qt::KeyboardModifiers flags)
{
    if (!GetSink() || IsEnding())
        return true;
    switch (character) {
    case '\t':
        // Tab leaves the field (the host may move the focus itself); Ctrl+Tab types one.
        if (flags & Qt::ControlModifier)
            return true;
        if (IsModified() && !ValidateWithHost())
            return false;
        if (!GetSink()->OnCtlTab(this))
            focusNextPrevChild(!(flags & Qt::ShiftModifier));
        return false;
    case '\r':
        // Enter belongs to the text.
        return true;
    case 27:
        GetSink()->OnCtlKey(this, CDataCtlSink::KeyEscape);
        return false;
    default:
        return !GetSink()->OnCtlKey(this, character);
    }
}

void CDataCtlEditRich::GetRichEditCitationTarget(CDataNode **node, int *typeA, int *typeB)
{
    *node = nullptr;
    *typeA = *typeB = 0;
    if (GetSink())
        GetSink()->GetTargetNode(this, node, typeA, typeB);
}

// ---- the node's exchange ----

namespace {

// Same markup flag and the same links (ids, kinds and targets) in the same order.
bool SameLinks(const CRichLinkTable &a, const CRichLinkTable &b)
{
    if (a.IsMarkup() != b.IsMarkup())
        return false;
    const CRichRecLink *ra = a.RecLinks();
    const CRichRecLink *rb = b.RecLinks();
    for (; ra && rb; ra = static_cast<const CRichRecLink *>(ra->next), rb = static_cast<const CRichRecLink *>(rb->next))
        if (ra->linkId != rb->linkId || ra->target != rb->target || ra->linkType != rb->linkType)
            return false;
    if (ra || rb)
        return false;
    const CRichCitLink *ca = a.CitLinks();
    const CRichCitLink *cb = b.CitLinks();
    for (; ca && cb; ca = static_cast<const CRichCitLink *>(ca->next), cb = static_cast<const CRichCitLink *>(cb->next))
        if (ca->linkId != cb->linkId || ca->citation != cb->citation)
            return false;
    return !ca && !cb;
}

} // namespace

bool LoadRichEditor(CEditRichNode *node, CDataCtlEditRich *control, bool toNode, bool commit)
{
    if (!node || !control || !control->RichEdit())
        return false;
    if (control->IsBusy())
        return true;
    CQkRichEditCtrl *rich = control->RichEdit();
    if (!toNode) {
        // The field's own edit is under way (citations pasted into it): the
        // text shown is newer than the node's.
        if (node->GetNoReload())
            return true;
        const QString text = node->GetValue();
        const QSignalBlocker quiet(rich);
        const bool ok = rich->SetRichText(&text, node, true);
        control->ClearModified();
        return ok;
    }
    // An untouched text is not written back: an auto-named link shows the
    // record's current name, which alone is no edit.
    if (!rich->IsModified())
        return true;
    CRichText value;
    if (!rich->GetRichTextValue(value, false))
        return false;
    CRichLinkTable stored;
    stored.LoadFromNode(node);
    if (value.text == node->GetValue() && SameLinks(value.links, stored)) {
        control->ClearModified();
        return true;
    }
    {
        // Text, format marker and links: one step.
        std::optional<CUndoStep> step;
        if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen())
            step.emplace(kRichUndoKind);
        CValueEdit bracket;
        node->SetText(value.text);
        if (!value.links.WriteToNode(node))
            return false;
        node->MarkChanged();
    }
    control->ClearModified();
    if (commit)
        CValueEdit::CommitFromEditor(control);
    return true;
}
