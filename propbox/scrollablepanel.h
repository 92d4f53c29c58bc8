#pragma once

// The scrolling panel in which a page lays out its fields: a vertical scroll
// area over one content widget that holds the labels and controls. The panel
// scrolls a control into view when it gets the focus.
//
// Threads: user-interface thread only.

#include <QScrollArea>

class CQkScrollablePanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit CQkScrollablePanel(QWidget *parent = nullptr);
    // The widget the page puts its fields on (owned by the panel).
    QWidget *Content() const { return m_content; }
    // Scrolls so that w (a descendant of the content) is in view.
    void ScrollIntoView(QWidget *w);

private:
    QWidget *m_content = nullptr;   // owned through the scroll area
};
