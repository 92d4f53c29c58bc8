#include "query/ui/qrylistcells.h"

#include "core/geometry.h"
#include "ui/treebox.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <algorithm>

void QryDrawSwitchableCell(const CTreeBox *tree, const QWidget *page, bool switchedOff, int rowState,
                           QPainter *painter, int textLeft, const Rect &cell, const QString &text)
{
    // The box's own text colours: selected with and without the focus, normal.
    CTreeBoxColors colours;
    tree->GetColors(&colours);
    QColor colour = ColorRefToQColor(rowState ? colours.c[tree->HasFocus() ? 7 : 8] : colours.c[6]);
    if (switchedOff && !rowState)
        colour = page->palette().color(QPalette::Disabled, QPalette::Text);
    const QRect box(textLeft, cell.top, std::max(0, cell.right - textLeft - 2), cell.bottom - cell.top);
    painter->save();
    painter->setPen(colour);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    painter->restore();
}

bool QryRunSwitchMenu(QWidget *page, CTreeBox *tree, CTreeBoxItem *row, int x, bool enabled, bool editable)
{
    QMenu menu(page);
    QAction *toggle = menu.addAction(enabled ? QStringLiteral("Disable") : QStringLiteral("Enable"));
    toggle->setEnabled(editable);
    Rect rect;
    tree->GetItemRect(row, &rect, 3);
    return menu.exec(tree->viewport()->mapToGlobal(QPoint(x, rect.bottom))) == toggle;
}
