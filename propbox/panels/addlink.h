#pragma once

// A text link that adds something (a child, a spouse): a label that reports a
// click, Enter or Space with the screen point its menu opens at.

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <functional>
#include <utility>

class CPdAddLink final : public QLabel
{
public:
    CPdAddLink(std::function<void(const QPoint &)> onClick, QWidget *parent)
        : QLabel(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setTextInteractionFlags(Qt::NoTextInteraction);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick(event->globalPosition().toPoint());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_onClick(mapToGlobal(QPoint(0, height())));
        else
            QLabel::keyPressEvent(event);
    }

private:
    std::function<void(const QPoint &)> m_onClick;
};
