#include "query/ui/qrylistcells.h"

#include "core/geometry.h"
#include "core/ui/utdraw.h"
#include "ui/colbox.h"
#include "ui/dlgtoolbar.h"
#include "ui/treebox.h"
#include "ui/uiappsink.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

const int kQryToolIds[] = {kQryCmdDelete, 0, kQryCmdMoveUp, kQryCmdMoveDown};
// Cells of the kit's button strip: delete, up, down.
const int kQryToolCells[] = {2, 5, 6};

} // namespace

CColBox *QryCreateSwitchList(QWidget *page, CColBoxSink *sink, CDlgCmdTarget *target, int id, const Rect &rect)
{
    auto *list = new CColBox;
    list->Create(CTreeBox::kStyleFullRowSelect | CTreeBox::kStyleSinkDrawsText, false, rect, page, id, sink);
    list->setObjectName(QString::number(id));
    list->CreateToolBar(4, kQryToolIds, QString(), QString(), target, QString(), QString());
    const QList<QIcon> icons = UtLoadImageStrip(UiImageFolder() + QStringLiteral("/kit-buttons.svg"), 16, 16);
    const char *const tips[] = {"Delete", "Move Up", "Move Down"};
    for (int i = 0, cell = 0; i < 4; ++i) {
        QAction *button = list->ToolBar() ? list->ToolBar()->ButtonAt(i) : nullptr;
        if (!button || kQryToolIds[i] == 0)
            continue;
        if (kQryToolCells[cell] < icons.size())
            button->setIcon(icons[kQryToolCells[cell]]);
        button->setToolTip(QString::fromLatin1(tips[cell]));
        ++cell;
    }
    if (list->ToolBar())
        list->ToolBar()->FitToButtons();
    return list;
}

QHBoxLayout *QryAddUpdateButtons(QWidget *page, int addId, int updateId, QPushButton **add, QPushButton **update)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    *add = new QPushButton(QStringLiteral("&Add"), page);
    (*add)->setObjectName(QString::number(addId));
    *update = new QPushButton(QStringLiteral("&Update"), page);
    (*update)->setObjectName(QString::number(updateId));
    buttons->addWidget(*add);
    buttons->addWidget(*update);
    return buttons;
}

int QryListRowCount(const CColBox *list)
{
    return int(list->Tree()->RowCount());
}

QString QryListRowText(const CColBox *list, int row)
{
    CTreeBoxItem *item = list->Tree()->GetItemAtRow(row);
    return item ? item->text : QString();
}

int QryListSelectedRow(const CColBox *list)
{
    CTreeBoxItem *item = list->Tree()->GetNextSelectedItem(nullptr);
    return item ? item->displayIndex : -1;
}

void QrySetRowText(CTreeBox *tree, CTreeBoxItem *row, const QString &text)
{
    tree->SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
    tree->RedrawItem(row);
}

quintptr QrySwapRows(CTreeBox *tree, int at, int to, bool &quiet)
{
    CTreeBoxItem *a = tree->GetItemAtRow(at);
    CTreeBoxItem *b = tree->GetItemAtRow(to);
    const QString textA = a->text, textB = b->text;
    const quintptr dataA = a->data, dataB = b->data;
    const bool wasQuiet = quiet;
    quiet = true;
    tree->SetItem(a, &textB, false, 0, true, dataB, false, 0, false, 0, 0);
    tree->SetItem(b, &textA, false, 0, true, dataA, false, 0, false, 0, 0);
    tree->SelectItem(b, true, true);
    quiet = wasQuiet;
    tree->EnsureVisible(b);
    tree->viewport()->update();
    return dataA;
}

bool QryUpdateListCmdUI(int commandId, const std::function<bool(int)> &isEnabled, bool *enabled, bool *checked)
{
    if (commandId != kQryCmdDelete && commandId != kQryCmdMoveUp && commandId != kQryCmdMoveDown)
        return false;
    if (enabled)
        *enabled = isEnabled(commandId);
    if (checked)
        *checked = false;
    return true;
}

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
