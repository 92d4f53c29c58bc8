#include "prefs/prefswndlayoutkeeper.h"

#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"

#include <QEvent>
#include <QRect>
#include <QVariant>

CPrefsWndLayoutKeeper::CPrefsWndLayoutKeeper(QObject *window, int windowKind, int index, Adjust fromStored,
                                             Adjust toStored)
    : QObject(window), m_window(window), m_layout(CPrefs::GetWndLayout(windowKind, index)),
      m_fromStored(std::move(fromStored)), m_toStored(std::move(toStored))
{
    if (m_window && m_layout)
        m_window->installEventFilter(this);
}

void CPrefsWndLayoutKeeper::Place()
{
    if (m_placed || !m_layout || !m_window)
        return;
    m_placed = true;
    if (m_layout->rect.IsEmpty())
        return;
    // The window goes where the record says, widened for its mode when asked;
    // the record itself keeps its own rectangle and only loses its fit flag.
    CPrefsWndLayout placed = *m_layout;
    if (m_fromStored)
        placed.rect = m_fromStored(m_layout->rect);
    placed.ApplyTo(m_window);
    m_layout->fitToScreen = placed.fitToScreen;
}

void CPrefsWndLayoutKeeper::Store()
{
    if (!m_placed || !m_layout || !m_window)
        return;
    if (m_window->property("maximized").toBool() || !m_window->property("visible").toBool())
        return;
    const Rect rect = Rect::FromQRect(m_window->property("geometry").toRect());
    if (rect.IsEmpty())
        return;
    m_layout->rect = m_toStored ? m_toStored(rect) : rect;
}

bool CPrefsWndLayoutKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            Place();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            Store();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
