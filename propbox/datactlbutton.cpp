#include "propbox/datactlbutton.h"

#include "core/geometry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

CDataCtlButtonEdit::CDataCtlButtonEdit() = default;
CDataCtlButtonEdit::~CDataCtlButtonEdit() = default;

bool CDataCtlButtonEdit::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                                const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtl::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    const bool bordered = style != StyleInCell && style != StyleBorderless;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setMaxLength(1000);
    m_edit->setFrame(bordered);
    if (font)
        m_edit->setFont(*font);
    if (bordered) {
        QMargins m = m_edit->textMargins();
        m.setLeft(std::max(m.left(), 3));
        m_edit->setTextMargins(m);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    if (style != StyleBorderless) {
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
    }
    setFocusProxy(m_edit);
    WatchWindow(m_edit);
    if (m_button)
        SetHelperButtons({m_button});
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (IsEnding())
            return;
        OnTextEdited();
        if (GetSink())
            GetSink()->OnCtlEditChange(this);
    });
    return true;
}

void CDataCtlButtonEdit::Clear()
{
    SetTextQuiet(QString());
}

void CDataCtlButtonEdit::CommitPickedText(const QString &text)
{
    SetTextQuiet(text);
    SetModified(true);
    if (GetSink())
        GetSink()->OnCtlCommit(this, nullptr, true, false);
}

void CDataCtlButtonEdit::SetReadOnly(bool readOnly)
{
    CDataCtl::SetReadOnly(readOnly);
    if (m_edit)
        m_edit->setReadOnly(readOnly);
    if (m_button)
        m_button->setEnabled(!readOnly);
}

bool CDataCtlButtonEdit::IsEmpty() const
{
    return m_edit->text().trimmed().isEmpty();
}

void CDataCtlButtonEdit::Cut()
{
    m_edit->cut();
}

void CDataCtlButtonEdit::Copy()
{
    m_edit->copy();
}

void CDataCtlButtonEdit::Paste()
{
    m_edit->paste();
    OnTextEdited();
    if (GetSink())
        GetSink()->OnCtlEditChange(this);
}

bool CDataCtlButtonEdit::IsModified() const
{
    return m_edit->isModified();
}

QWidget *CDataCtlButtonEdit::GetEditWnd() const
{
    return m_edit;
}

int CDataCtlButtonEdit::GetSideButtonsWidth() const
{
    // In the in-cell style the button shows only with the focus, over the text.
    return m_button && GetStyle() != StyleInCell ? m_button->width() : 0;
}

void CDataCtlButtonEdit::ClearModified()
{
    m_edit->setModified(false);
}

void CDataCtlButtonEdit::SetModified(bool modified)
{
    m_edit->setModified(modified);
}

void CDataCtlButtonEdit::SelectAll()
{
    m_edit->selectAll();
}

void CDataCtlButtonEdit::CaretToStart()
{
    m_edit->deselect();
    m_edit->setCursorPosition(0);
}

void CDataCtlButtonEdit::SetTextQuiet(const QString &text)
{
    // setText never reports textEdited: only the user's typing does.
    if (m_edit->text() != text) {
        m_edit->setText(text);
        // A shown value reads from its start (a long date is cut at its end).
        if (!m_edit->hasFocus())
            m_edit->setCursorPosition(0);
    }
    m_edit->setModified(false);
}

void CDataCtlButtonEdit::ShowCellButton(bool show)
{
    if (m_button && GetStyle() == StyleInCell)
        m_button->setVisible(show);
}

void CDataCtlButtonEdit::HandleFocusIn()
{
    ShowCellButton(true);
    CDataCtl::HandleFocusIn();
}

bool CDataCtlButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && !IsEnding()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
                if (!IsReadOnly())
                    OnButton();
                return true;
            }
            if (key->key() != Qt::Key_F5 && GetSink()
                && GetSink()->OnCtlKeyDown(this, key->key(), key->isAutoRepeat() ? 2 : 1, int(key->modifiers())))
                return true;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (!IsReadOnly())
                OnButton();
            return true;
        }
    }
    return CDataCtl::eventFilter(watched, event);
}
