#include "propbox/datactledit.h"

#include "ui/accentpopup.h"
#include "ui/cloudiconwnd.h"
#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "ui/plaintextdlg.h"
#include "ui/syscolour.h"

#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>
#include <QTextDocument>
#include <QToolButton>

namespace {

constexpr QChar kEditPilcrow(0x00B6);

CDataCtlEditMulti::TextDialogHook g_textDialogHook = nullptr;

// The larger text dialog of the multi-line control.
bool RunEditMultiTextDialog(QWidget *parent, const QString &title, QString &text, bool readOnly)
{
    if (g_textDialogHook)
        return g_textDialogHook(title, text, readOnly);
    CPlainTextDlg dlg(parent, title, text, readOnly, QSize(480, 320));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.Text();
    return true;
}

// The single-line edit's length limit: an edit (typed, pasted, dropped) that
// would take the text past it is refused whole and the control says why;
// a text that already stands longer (loaded from a file) may still be
// shortened. The limit was a silent cut: a pasted text filled the field and
// what was typed after it was dropped.
class CEditLengthLimit final : public QValidator
{
public:
    CEditLengthLimit(QLineEdit *edit, QWidget *control, int limit)
        : QValidator(edit), m_edit(edit), m_control(control), m_limit(limit)
    {
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_length = text.size(); });
    }
    State validate(QString &input, int &) const override
    {
        if (input.size() <= m_limit || input.size() <= m_length)
            return Acceptable;
        QPointer<QWidget> control(m_control);
        const int limit = m_limit;
        QMetaObject::invokeMethod(
            m_edit,
            [control, limit] {
                if (control)
                    UiShowTrackingTip(control, QStringLiteral("This field holds at most %1 characters: the text "
                                                              "typed or pasted would make it longer, so it was "
                                                              "not added.")
                                                   .arg(limit));
            },
            Qt::QueuedConnection);
        return Invalid;
    }

private:
    QLineEdit *m_edit;
    QWidget *m_control;
    int m_limit;
    qsizetype m_length = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// CDataCtlEdit

CDataCtlEdit::CDataCtlEdit() = default;
CDataCtlEdit::~CDataCtlEdit() = default;

bool CDataCtlEdit::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                          CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(true, rect, parent, node, id, font, sink, path, style))
        return false;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setValidator(new CEditLengthLimit(m_edit, this, kMaxText));
    InstallAccentPopup(m_edit);
    m_edit->setFrame(style != StyleInCell && style != StyleBorderless);
    if (style != StyleInCell && style != StyleBorderless) {
        QMargins m = m_edit->textMargins();
        m.setLeft(std::max(m.left(), 3));
        m_edit->setTextMargins(m);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    WatchWindow(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (GetSink() && !IsEnding())
            GetSink()->OnCtlEditChange(this);
    });
    CDataCtl::Create(owned, rect, parent, node, id, font, sink, GetRefPath(), style);
    // A type marked not editable by the user stays read-only (a source-data
    // field's type is the template's, never such a mark).
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type && GetRefPath())
        type = GetRefPath()->GetLastFieldType();
    m_typeReadOnly = type && type->IsReadOnly() && type->ValueType() != kVtSdField;
    if (m_typeReadOnly)
        SetReadOnly(true);
    return true;
}

void CDataCtlEdit::Clear()
{
    m_edit->setText(QString());
}

void CDataCtlEdit::SetReadOnly(bool readOnly)
{
    readOnly = readOnly || m_typeReadOnly;
    CDataCtl::SetReadOnly(readOnly);
    if (!m_edit)
        return;
    m_edit->setReadOnly(readOnly);
    // A field the user cannot change says so: its text in the grey-text
    // colour (the line edit itself shows the arrow over it while read-only).
    const bool grey = readOnly && m_greyText;
    if (grey == m_greyShown)
        return;
    m_greyShown = grey;
    if (grey) {
        QPalette palette = m_edit->palette();
        const QColor greyText = UtGetSysQColor(SysGrayText);
        palette.setColor(QPalette::Active, QPalette::Text, greyText);
        palette.setColor(QPalette::Inactive, QPalette::Text, greyText);
        m_edit->setPalette(palette);
    } else {
        // Back to the palette the edit inherits.
        m_edit->setPalette(QPalette());
    }
}

void CDataCtlEdit::SetGreyText(bool grey)
{
    if (m_greyText == grey)
        return;
    m_greyText = grey;
    const bool readOnly = IsReadOnly();
    m_greyShown = !(readOnly && grey);
    SetReadOnly(readOnly);
}

bool CDataCtlEdit::IsEmpty() const
{
    return m_edit->text().isEmpty();
}

void CDataCtlEdit::Cut()
{
    m_edit->cut();
}

void CDataCtlEdit::Copy()
{
    m_edit->copy();
}

void CDataCtlEdit::Paste()
{
    m_edit->paste();
    if (GetSink())
        GetSink()->OnCtlEditChange(this);
}

bool CDataCtlEdit::IsModified() const
{
    return m_edit->isModified();
}

QWidget *CDataCtlEdit::GetEditWnd() const
{
    return m_edit;
}

void CDataCtlEdit::ClearModified()
{
    m_edit->setModified(false);
}

void CDataCtlEdit::SelectAll()
{
    m_edit->selectAll();
}

void CDataCtlEdit::CaretToStart()
{
    m_edit->deselect();
    m_edit->setCursorPosition(0);
}

bool CDataCtlEdit::DropReplaces(const QPoint &at) const
{
    // Over the text a drop replaces it; at or after its end it is appended.
    return m_edit->cursorPositionAt(at) < m_edit->text().size();
}

void CDataCtlEdit::DropText(const QString &dropped, bool replace)
{
    QString text = dropped;
    text.remove(u'\r');
    text.remove(u'\n');
    if (replace) {
        m_edit->setText(text);
    } else {
        const QString shown = m_edit->text();
        m_edit->setText(shown.isEmpty() || shown.endsWith(u' ') ? shown + text : shown + u' ' + text);
    }
    m_edit->setCursorPosition(m_edit->text().size());
    m_edit->setModified(true);
    if (GetSink() && !IsEnding())
        GetSink()->OnCtlEditChange(this);
}

bool CDataCtlEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && !IsReadOnly()) {
        // Text dragged over the field: the whole text is selected where a
        // drop would replace it, the caret goes to the end where it would
        // be appended.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!drag->mimeData() || !drag->mimeData()->hasText()) {
                drag->ignore();
                return true;
            }
            m_edit->setFocus(Qt::MouseFocusReason);
            if (DropReplaces(drag->position().toPoint()))
                m_edit->selectAll();
            else
                m_edit->setCursorPosition(m_edit->text().size());
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::DragLeave:
            m_edit->update();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!drop->mimeData() || !drop->mimeData()->hasText()) {
                drop->ignore();
                return true;
            }
            DropText(drop->mimeData()->text(), DropReplaces(drop->position().toPoint()));
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            break;
        }
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Space never types a blank.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier))
            return true;
        if (key->key() != Qt::Key_F5 && GetSink() && !IsEnding()
            && GetSink()->OnCtlKeyDown(this, key->key(), key->isAutoRepeat() ? 2 : 1, int(key->modifiers())))
            return true;
        if (HandleKey(key))
            return true;
        if (key->key() == Qt::Key_Delete && GetSink()) {
            // Let the edit delete first, then report the change.
            m_edit->event(event);
            GetSink()->OnCtlEditChange(this);
            return true;
        }
        return false;
    }
    if (watched == m_edit && GetSink() && !IsEnding()) {
        if (event->type() == QEvent::MouseButtonPress && GetSink()->OnCtlLButtonDown(this))
            return true;
        if (event->type() == QEvent::MouseButtonRelease && GetSink()->OnCtlLButtonUp(this))
            return true;
    }
    return CDataCtl::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// CDataCtlEditMulti

CDataCtlEditMulti::CDataCtlEditMulti(bool borderless) : m_borderless(borderless) {}
CDataCtlEditMulti::~CDataCtlEditMulti() = default;

void CDataCtlEditMulti::SetTextDialogHook(TextDialogHook hook)
{
    g_textDialogHook = hook;
}

bool CDataCtlEditMulti::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                               const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    m_multiLine = style == StyleMultiLine;
    setWindowTitle(QStringLiteral("QK_DataCtlEditMulti"));
    m_edit = new CUSubEditMulti(this, m_multiLine);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->SetOwner(this);
    if (font)
        m_edit->setFont(*font);
    if (!m_multiLine) {
        m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (style == StyleInCell || style == StyleBorderless || m_borderless)
        m_edit->setFrameShape(QFrame::NoFrame);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(QStringLiteral("\u2026"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setVisible(!(style == StyleInCell && !m_multiLine));
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_altButton && OnAltButtonClicked())
            return;
        ShowTextDialog();
    });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // The edit's length limit.
        if (m_edit->document()->characterCount() - 1 > kMaxText) {
            QTextCursor c = m_edit->textCursor();
            c.movePosition(QTextCursor::End);
            c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                           m_edit->document()->characterCount() - 1 - kMaxText);
            c.removeSelectedText();
        }
        if (GetSink() && !IsEnding() && !m_edit->IsSettingText())
            GetSink()->OnCtlEditChange(this);
    });
    setFocusProxy(m_edit);
    WatchWindow(m_edit);
    // The in-cell one-line form shows its button with the focus only.
    if (!m_button->isHidden())
        SetHelperButtons({m_button});
    Relayout();
    return true;
}

bool CDataCtlEditMulti::RunTextDialog(QWidget *parent, const QString &title, QString &text, bool readOnly)
{
    return RunEditMultiTextDialog(parent, title, text, readOnly);
}

void CDataCtlEditMulti::Relayout()
{
    if (!m_edit)
        return;
    const int bw = m_button->isVisible() || !m_button->isHidden() ? GetDataCtlButtonSize(m_multiLine) : 0;
    const int w = std::max(width() - bw, 0);
    m_edit->setGeometry(0, 0, w, height());
    if (m_multiLine)
        m_button->setGeometry(w, 0, bw, std::min(height(), 16));
    else
        m_button->setGeometry(w, 0, bw, height());
}

void CDataCtlEditMulti::resizeEvent(QResizeEvent *event)
{
    CDataCtl::resizeEvent(event);
    Relayout();
}

void CDataCtlEditMulti::Clear()
{
    m_edit->SetTextQuiet(QString());
}

void CDataCtlEditMulti::SetText(const QString &text)
{
    if (m_edit->toPlainText() != text) {
        m_edit->SetTextQuiet(text);
        m_edit->document()->setModified(false);
    }
}

void CDataCtlEditMulti::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (!m_edit)
        return;
    m_edit->setReadOnly(readOnly);
    m_button->setEnabled(!(readOnly && IsEmpty()));
}

bool CDataCtlEditMulti::IsEmpty() const
{
    return m_edit->toPlainText().isEmpty();
}

void CDataCtlEditMulti::Cut()
{
    m_edit->Cut();
}

void CDataCtlEditMulti::Copy()
{
    m_edit->Copy();
}

void CDataCtlEditMulti::Paste()
{
    m_edit->Paste();
}

bool CDataCtlEditMulti::OnReturnKey()
{
    if (IsReadOnly())
        return true;
    m_edit->insertPlainText(m_multiLine ? QStringLiteral("\n") : QString(kEditPilcrow));
    return true;
}

bool CDataCtlEditMulti::IsModified() const
{
    return m_edit->document()->isModified();
}

QWidget *CDataCtlEditMulti::GetEditWnd() const
{
    return m_edit;
}

void CDataCtlEditMulti::OnEditDoubleClick()
{
    m_button->click();
}

void CDataCtlEditMulti::ClearModified()
{
    m_edit->document()->setModified(false);
}

void CDataCtlEditMulti::SelectAll()
{
    m_edit->selectAll();
}

void CDataCtlEditMulti::CaretToStart()
{
    QTextCursor c = m_edit->textCursor();
    c.movePosition(QTextCursor::Start);
    m_edit->setTextCursor(c);
    m_edit->ensureCursorVisible();
}

void CDataCtlEditMulti::SetEditFont(const QFont *font)
{
    if (!font || !m_edit)
        return;
    m_edit->setFont(*font);
    m_edit->update();
}

QString CDataCtlEditMulti::DialogTitle() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (const CTypeNode *type = GetFieldType()) {
        const QString label = type->GetDisplayName();
        if (!label.isEmpty())
            return label;
    }
    return QStringLiteral("Note");
}

void CDataCtlEditMulti::ShowTextDialog()
{
    try {
        QString text = m_edit->toPlainText();
        if (!m_multiLine)
            text.replace(kEditPilcrow, QChar('\n'));
        const bool wasBusy = IsBusyFlag();
        m_dialogOpen = true;
        SetBusyFlag(true);
        const bool ok = RunEditMultiTextDialog(this, DialogTitle(), text, IsReadOnly());
        if (ok && !IsReadOnly()) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QChar('\r'), QChar('\n'));
            if (!m_multiLine)
                text.replace(QChar('\n'), kEditPilcrow);
            m_edit->SetTextQuiet(text);
            m_edit->document()->setModified(true);
        }
        m_edit->setFocus(Qt::OtherFocusReason);
        SetBusyFlag(wasBusy);
        m_dialogOpen = false;
        if (ok && GetSink())
            GetSink()->OnCtlCommit(this, nullptr, true, false);
    } catch (...) {
        m_dialogOpen = false;
    }
}

bool CDataCtlEditMulti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
            // The text dialog, read-only for a read-only field: its text can
            // still be read whole (an empty read-only field has nothing).
            if (m_button->isEnabled())
                m_button->click();
            return true;
        }
    }
    if (watched == m_edit && m_dialogOpen
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        return false;
    return CDataCtl::eventFilter(watched, event);
}
