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

int UiSetDialogMinimumSize(QDialog *dialog, int minWidth, int width)
{
    QLayout *layout = dialog ? dialog->layout() : nullptr;
    if (!layout)
        return 0;
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    layout->activate();
    const QSize least = layout->totalMinimumSize();
    const int smallest = std::max(minWidth, least.width());
    auto heightAt = [&](int w) {
        return std::max(least.height(), dialog->hasHeightForWidth() ? dialog->heightForWidth(w) : 0);
    };
    dialog->setMinimumSize(smallest, heightAt(smallest));
    return heightAt(std::max(width, smallest));
}
