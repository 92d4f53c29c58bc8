#include "ui/subeditmulti.h"

#include "core/utstring.h"

#include <QKeyEvent>
#include <QMimeData>

CUSubEditMulti::CUSubEditMulti(QWidget *parent, bool multiLine) : CUSubEdit(parent, multiLine)
{
    setMouseTracking(true);
}

void CUSubEditMulti::Paste()
{
    paste();
}

void CUSubEditMulti::keyPressEvent(QKeyEvent *event)
{
    // In pilcrow mode the edit's own copy and cut go through the conversion
    // (createMimeDataFromSelection); nothing else differs.
    CUSubEdit::keyPressEvent(event);
}

QMimeData *CUSubEditMulti::createMimeDataFromSelection() const
{
    if (!PilcrowMode())
        return CUSubEdit::createMimeDataFromSelection();
    auto *data = new QMimeData;
    QString text = GetSelectedText();
    UtLfToCrLf(text);
    data->setText(text);
    return data;
}

void CUSubEditMulti::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    if (PilcrowMode()) {
        UtNormaliseToLf(text);
        UtLfToPilcrow(text);
        insertPlainText(text);
    } else {
        insertPlain(text);
    }
    notifyPasted();
}

// After every paste, in either mode: Changed, then KillFocus(null, true).
void CUSubEditMulti::notifyPasted()
{
    if (!m_sink)
        return;
    m_sink->Changed(this);
    if (!m_accentShowing)
        m_sink->KillFocus(this, nullptr, true);
}

void CUSubEditMulti::mouseMoveEvent(QMouseEvent *event)
{
    if (m_owner && !m_tracking && !m_hoverSuppressed) {
        m_tracking = true;
        m_owner->OnEditHot(true);
    }
    CUSubEdit::mouseMoveEvent(event);
}

void CUSubEditMulti::leaveEvent(QEvent *event)
{
    if (m_tracking) {
        m_tracking = false;
        if (m_owner)
            m_owner->OnEditHot(false);
    }
    CUSubEdit::leaveEvent(event);
}

void CUSubEditMulti::mouseDoubleClickEvent(QMouseEvent *)
{
    if (m_owner)
        m_owner->OnEditDoubleClick();
}

void CUSubEditMulti::dragEnterEvent(QDragEnterEvent *event)
{
    m_dragAccepted = event->mimeData() && event->mimeData()->hasText();
    if (!m_dragAccepted) {
        event->ignore();
        return;
    }
    setFocus();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CUSubEditMulti::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_dragAccepted) {
        event->ignore();
        return;
    }
    setTextCursor(cursorForPosition(event->position().toPoint()));
    ensureCursorVisible();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CUSubEditMulti::dropEvent(QDropEvent *event)
{
    if (!m_dragAccepted || !event->mimeData() || !event->mimeData()->hasText()) {
        m_dragAccepted = false;
        event->ignore();
        return;
    }
    QString text = event->mimeData()->text();
    if (PilcrowMode()) {
        UtNormaliseToLf(text);
        UtLfToPilcrow(text);
    } else if (!m_multiLine) {
        UtRemoveLineBreaks(text);
    }
    QTextCursor c = cursorForPosition(event->position().toPoint());
    c.insertText(text);
    setTextCursor(c);
    if (m_sink) {
        m_sink->Changed(this);
        if (!m_accentShowing)
            m_sink->KillFocus(this, nullptr, true);
    }
    m_dragAccepted = false;
    viewport()->update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
