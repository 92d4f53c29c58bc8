#include "focus/ui/rspagewnd.h"

bool CRsPageWnd::CreatePage(QWidget *parent, const QRect &rect, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    return true;
}
