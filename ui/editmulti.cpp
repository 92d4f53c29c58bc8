#include "ui/editmulti.h"

#include <QKeyEvent>
#include <QPainter>

CQkEditMulti::CQkEditMulti(QWidget *parent) : QPlainTextEdit(parent)
{
    enabledColour = disabledColour = ColorRefFromQColor(palette().color(QPalette::Window));
    setTabChangesFocus(true);
}

void CQkEditMulti::SetMargins(int top, int left, int bottom, int right)
{
    marginTop = top;
    marginLeft = left;
    marginBottom = bottom;
    marginRight = right;
    setViewportMargins(left, top, right, bottom);
    update();
}

bool CQkEditMulti::event(QEvent *e)
{
    const bool r = QPlainTextEdit::event(e);
    if (e->type() == QEvent::Paint) {
        // The margin bands lie outside the viewport, in the edit's own area.
        QPainter p(this);
        const QColor c = ColorRefToQColor(isEnabled() ? enabledColour : disabledColour);
        const QRect inner = contentsRect();
        if (marginTop)
            p.fillRect(QRect(inner.left(), inner.top(), inner.width(), marginTop), c);
        if (marginBottom)
            p.fillRect(QRect(inner.left(), inner.bottom() + 1 - marginBottom, inner.width(), marginBottom), c);
        if (marginLeft)
            p.fillRect(QRect(inner.left(), inner.top(), marginLeft, inner.height()), c);
        if (marginRight)
            p.fillRect(QRect(inner.right() + 1 - marginRight, inner.top(), marginRight, inner.height()), c);
    } else if (e->type() == QEvent::EnabledChange) {
        update();
    }
    return r;
}

void CQkEditMulti::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // neither the edit nor the dialog sees it
        return;
    }
    if (e->key() == Qt::Key_A && (e->modifiers() & Qt::ControlModifier)) {
        selectAll();
        ensureCursorVisible();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore(); // the dialog's default button
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CQkEditMulti::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (owner)
        owner->OnEditFocusGained(this);
}

void CQkEditMulti::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (owner)
        owner->OnEditFocusLost(this);
}
