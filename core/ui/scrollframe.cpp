#include "core/ui/scrollframe.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace {

// Paints the viewport's background under the frame, before QFrame draws it.
class CScrollFrameFill final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *area = static_cast<QAbstractScrollArea *>(watched);
            QWidget *viewport = area->viewport();
            QPainter painter(area);
            painter.fillRect(area->contentsRect(), viewport->palette().brush(viewport->backgroundRole()));
        }
        return false;
    }
};

} // namespace

void UiKeepScrollAreaFrame(QAbstractScrollArea *area)
{
    if (!area || !area->viewport() || !area->viewport()->autoFillBackground() ||
        area->property("lindorelKeepsFrame").toBool())
        return;
    area->setProperty("lindorelKeepsFrame", true);
    area->viewport()->setAutoFillBackground(false);
    area->installEventFilter(new CScrollFrameFill(area));
}
