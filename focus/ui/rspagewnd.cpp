#include "focus/ui/rspagewnd.h"

#include "core/ui/messageservice.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

bool CRsPageWnd::CreatePage(QWidget *parent, const QRect &rect, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    return true;
}

int RsAskCreateOrLink(QWidget *parent, const QPoint &globalPos)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("Create or Link"), &answer))
            return 0;
        const int value = answer.trimmed().toInt();
        return value == kRsAddCreate || value == kRsAddLink ? value : 0;
    }
    if (!UtCanShowModalBoxes())
        return 0;
    QMenu menu(parent);
    QAction *create = menu.addAction(QStringLiteral("Create New Record"));
    QAction *link = menu.addAction(QStringLiteral("Link Existing Record"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"));
    QAction *chosen = menu.exec(globalPos);
    return chosen == create ? kRsAddCreate : chosen == link ? kRsAddLink : 0;
}
