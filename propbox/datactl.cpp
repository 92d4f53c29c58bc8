#include "propbox/datactl.h"

#include <QLineEdit>

#include "core/geometry.h"
#include "model/records/srcrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

constexpr int kCitationTypeId = 3115;   // source citation: owns an automatic title

int DataCtlDpi()
{
    static int dpi = 0;
    if (dpi == 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
        if (dpi <= 0)
            dpi = 96;
    }
    return dpi;
}

} // namespace

CDataCtl::CDataCtl() = default;

CDataCtl::~CDataCtl()
{
    m_ending = true;
    if (m_sink)
        m_sink->OnCtlDestroyed(this);
    delete m_path;
}

bool CDataCtl::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                      CDataCtlSink *sink, CDataRefPath *path, int style)
{
    m_parentWnd = parent;
    m_node = node;
    if (path != m_path) {
        delete m_path;
        m_path = path;
    }
    m_sink = sink;
    m_id = id;
    m_style = style;
    m_autoDelete = !owned;
    if (parent)
        setParent(parent);
    if (!rect.IsEmpty())
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (font)
        setFont(*font);
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(this);
    return true;
}

void CDataCtl::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    update();
}

void CDataCtl::SetReadOnlyColours(const QColor &colour)
{
    m_readOnlyColour = colour;
}

bool CDataCtl::EndEdit(int mode)
{
    if (m_ending)
        return false;
    m_ending = true;
    m_autoDelete = true;
    bool result = true;
    if ((mode == EndCommit || mode == EndCommitNoTitle) && m_node) {
        m_node->LoadEditor(this, true, false);
        if (m_node->IsChanged()) {
            CRecordNode *record = m_node->GetOwnerRecord();
            if (record && record->GetTypeId() == kCitationTypeId && mode == EndCommit) {
                if (auto *source = dynamic_cast<CSrcRec *>(record))
                    source->UpdateAutoTitle();
            }
            CDataNode::BroadcastAndCommit();
        }
    }
    if (m_keepAlive)
        return result;
    // Deferred: EndEdit is often called from this control's own event handler.
    hide();
    deleteLater();
    return result;
}

bool CDataCtl::ValidateWithHost()
{
    if (!m_sink)
        return true;
    const bool was = m_busy;
    m_busy = true;
    const bool ok = m_sink->OnCtlValidate(this);
    m_busy = was;
    return ok;
}

const CTypeNode *CDataCtl::GetFieldType() const
{
    if (m_node)
        return m_node->GetFieldType();
    if (m_path)
        return m_path->GetLastFieldType();
    return nullptr;
}

void CDataCtl::GetEditText(QString &out) const
{
    out = GetText();
}

QString CDataCtl::GetText() const
{
    QWidget *edit = GetEditWnd();
    if (!edit)
        return QString();
    const QVariant text = edit->property("text");
    if (text.isValid())
        return text.toString();
    return edit->property("plainText").toString();
}

void CDataCtl::SetEditText(const QString &text)
{
    SetWindowTextIfChanged(GetEditWnd(), text);
}

void CDataCtl::LoadFromNode(const CDataNode *node)
{
    QString text;
    if (node)
        node->GetText(text);
    SetText(text);
}

void CDataCtl::ShowAndFocus()
{
    show();
    QWidget *edit = GetEditWnd();
    (edit ? edit : this)->setFocus(Qt::OtherFocusReason);
}

void CDataCtl::WatchWindow(QWidget *w)
{
    if (w && w != this)
        w->installEventFilter(this);
}

bool CDataCtl::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *edit = GetEditWnd();
    if (watched != this && watched != edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (event->type() == QEvent::ShortcutOverride) {
            // Clipboard keys, F5 and Escape belong to the control, not to
            // window shortcuts (the main window's Escape would leave an open
            // cell editor standing, to be committed when the focus leaves).
            auto *key = static_cast<QKeyEvent *>(event);
            const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_sink;
            if (key->key() == Qt::Key_F5 || escape || key->matches(QKeySequence::Copy)
                || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) {
                event->accept();
                return true;
            }
            return false;
        }
        return HandleKey(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        // The control's own window passes the focus on to its edit.
        if (watched == this && edit && edit != this)
            return false;
        m_editFocus = true;
        HandleFocusIn();
        UpdateButtonVisibility();
        return false;
    case QEvent::FocusOut:
        if (watched == this && edit && edit != this)
            return false;
        // The control's own drop-down list taking the focus is no leaving.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            return false;
        m_editFocus = false;
        HandleFocusOut();
        UpdateButtonVisibility();
        return false;
    case QEvent::Enter:
    case QEvent::Leave:
        // Moving between the control's own parts reports no leaving of the
        // control: only the mouse leaving the whole control does.
        if (watched == this) {
            m_mouseInside = event->type() == QEvent::Enter;
            UpdateButtonVisibility();
        }
        return false;
    default:
        return false;
    }
}

bool CDataCtl::HandleKey(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Ctrl+Tab belongs to the page (it steps through the tabs).
        if (ctrl)
            return false;
        if (m_sink) {
            if (IsModified() && !ValidateWithHost())
                return true;
            if (m_sink->OnCtlTab(this))
                return true;
        }
        return false;   // the window moves the focus on; losing it commits
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (OnReturnKey())
            return true;
        // Enter applies the value as Tab and F5 do: checked first (a date
        // against the person's other dates), so that no way of entering it
        // skips the warning.
        if (m_sink && IsModified() && !ValidateWithHost())
            return true;
        if (m_sink)
            m_sink->OnCtlKey(this, CDataCtlSink::KeyEnter);
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (m_sink)
            m_sink->OnCtlKey(this, CDataCtlSink::KeyEscape);
        return true;
    }
    if ((ctrl && (key == Qt::Key_Insert || key == Qt::Key_C)) || event->matches(QKeySequence::Copy)) {
        Copy();
        return true;
    }
    if ((shift && key == Qt::Key_Insert) || (ctrl && key == Qt::Key_V) || event->matches(QKeySequence::Paste)) {
        Paste();
        return true;
    }
    if ((shift && key == Qt::Key_Delete) || (ctrl && key == Qt::Key_X) || event->matches(QKeySequence::Cut)) {
        Cut();
        return true;
    }
    if (key == Qt::Key_F5) {
        if (m_sink && ValidateWithHost()) {
            PrepareCommit();
            m_sink->OnCtlCommit(this, nullptr, true, false);
        }
        return true;
    }
    return false;
}

bool CDataCtl::HasHoverOnlyButtons() const
{
    return Prefs::pdHotButtons && !m_helperButtons.isEmpty() && m_style != StyleInCell && m_style != StyleBorderless;
}

void CDataCtl::SetHelperButtons(const QList<QWidget *> &buttons)
{
    m_helperButtons.clear();
    for (QWidget *b : buttons)
        if (b)
            m_helperButtons.append(b);
    UpdateButtonVisibility();
}

void CDataCtl::UpdateButtonVisibility()
{
    if (!HasHoverOnlyButtons() || m_readOnly || m_busy || m_ending)
        return;
    const bool show = m_mouseInside || m_editFocus;
    bool changed = false;
    for (const QPointer<QWidget> &b : m_helperButtons) {
        if (b && b->isHidden() == show) {
            b->setVisible(show);
            changed = true;
        }
    }
    if (changed)
        OnHelperButtonsShown();
}

void CDataCtl::HandleFocusIn()
{
    m_hasFocus = true;
    if (m_sink && !m_ending)
        m_sink->OnCtlSetFocus(this);
}

void CDataCtl::HandleFocusOut()
{
    if (m_ending)
        return;
    m_hasFocus = false;
    ReportFocusLost();
}

void CDataCtl::ReportFocusLost()
{
    m_hasFocus = false;
    if (m_ending || m_busy || !m_sink)
        return;
    PrepareCommit();
    m_sink->OnCtlCommit(this, QApplication::focusWidget(), false, false);
}

bool IsFocusInWindow(QWidget *w)
{
    QWidget *focus = QApplication::focusWidget();
    if (!w || !focus)
        return false;
    return focus == w || focus->parentWidget() == w;
}

void SetWindowTextIfChanged(QWidget *w, const QString &text)
{
    if (!w)
        return;
    const char *prop = w->property("text").isValid() ? "text" : "plainText";
    if (w->property(prop).toString() != text) {
        w->setProperty(prop, text);
        // A shown value reads from its start: setting a line's text puts
        // the caret at its end, and a value wider than its field (a media
        // title at a large text size) showed only its tail. Typing keeps
        // its caret.
        if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->hasFocus())
            line->setCursorPosition(0);
    }
}

int GetDataCtlButtonSize(bool small)
{
    const int base = small ? 12 : 16;
    return std::max(base, base * DataCtlDpi() / 96);
}

int GetDataCtlMinEditWidth()
{
    return std::max(32, 32 * DataCtlDpi() / 96);
}
