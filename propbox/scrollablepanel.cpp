#include "propbox/scrollablepanel.h"

CQkScrollablePanel::CQkScrollablePanel(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("panel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
}

void CQkScrollablePanel::ScrollIntoView(QWidget *w)
{
    if (w && m_content->isAncestorOf(w))
        ensureWidgetVisible(w, 4, 4);
}
