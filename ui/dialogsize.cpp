#include "ui/dialogsize.h"

#include <QDialog>
#include <QLayout>

#include <algorithm>

void UiFixDialogSize(QDialog *dialog, int minWidth)
{
    QLayout *layout = dialog ? dialog->layout() : nullptr;
    if (!layout)
        return;
    layout->activate();
    const int width = std::max({minWidth, layout->totalMinimumSize().width(), dialog->sizeHint().width()});
    const int height = dialog->hasHeightForWidth() ? std::max(dialog->heightForWidth(width), layout->totalMinimumSize().height())
                                                   : dialog->sizeHint().height();
    dialog->setFixedSize(width, height);
}
