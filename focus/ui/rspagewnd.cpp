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

QString RsLinkUnavailableText()
{
    return QStringLiteral("Not available yet: linking an existing person needs the record picker, which is not "
                          "part of this version.");
}

int RsAskCreateOrLink(QWidget *parent, const QPoint &globalPos)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("Create or Link"), &answer))
            return 0;
        const int value = answer.trimmed().toInt();
        return value == kRsAddCreate ? kRsAddCreate : 0;   // Link cannot be chosen
    }
    if (!UtCanShowModalBoxes())
        return 0;
    QMenu menu(parent);
    QAction *create = menu.addAction(QStringLiteral("Create New Record"));
    QAction *link = menu.addAction(QStringLiteral("Link Existing Record"));
    link->setEnabled(false);
    link->setStatusTip(RsLinkUnavailableText());
    link->setToolTip(RsLinkUnavailableText());
    menu.setToolTipsVisible(true);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"));
    return menu.exec(globalPos) == create ? kRsAddCreate : 0;
}
