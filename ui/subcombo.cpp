#include "ui/subcombo.h"

#include "core/utstring.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

CUSubCombo::CUSubCombo(QWidget *parent, bool editable) : QComboBox(parent)
{
    setEditable(editable);
    if (QLineEdit *edit = lineEdit()) {
        edit->installEventFilter(this);
        edit->setAcceptDrops(true);
    }
    connect(this, &QComboBox::activated, this, [this](int) {
        if (m_sink)
            m_sink->Notify(this, 0);
    });
}

bool CUSubCombo::HasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || focus->parentWidget() == this);
}

bool CUSubCombo::notifyKey(QKeyEvent *event)
{
    if (!m_sink)
        return false;
    if (event->key() == Qt::Key_Tab)
        m_sink->Notify(this, 9);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_sink->Notify(this, 13);
    return false;   // processed as usual afterwards
}

void CUSubCombo::keyPressEvent(QKeyEvent *event)
{
    notifyKey(event);
    QComboBox::keyPressEvent(event);
}

bool CUSubCombo::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *edit = lineEdit();
    if (watched != edit || !edit)
        return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        notifyKey(static_cast<QKeyEvent *>(event));
        return false;
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        m_dragAccepted = e->mimeData() && e->mimeData()->hasText();
        if (m_dragAccepted) {
            edit->setFocus();
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (m_dragAccepted) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_dragAccepted = false;
        edit->update();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!m_dragAccepted || !e->mimeData() || !e->mimeData()->hasText()) {
            e->ignore();
            return true;
        }
        QString text = e->mimeData()->text();
        UtRemoveLineBreaks(text);
        const int at = edit->cursorPositionAt(e->position().toPoint());
        if (m_insertAtPoint && at >= edit->text().size())
            edit->setText(edit->text() + text);
        else
            edit->setText(text);
        m_dragAccepted = false;
        edit->update();
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    default:
        return QComboBox::eventFilter(watched, event);
    }
}
