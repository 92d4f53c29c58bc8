#include "core/ui/utmenu.h"

#include "core/ui/utdraw.h"
#include "core/utfile.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

namespace {

QStringList sortedNoCase(QStringList list)
{
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return list;
}

} // namespace

bool UtAddFolderFilesToMenu(QMenu *menu, int *nextId, int lastId, const QString &folder,
                            const QString &extension, int *counter, int index, QString *path)
{
    QString ext = extension;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    const QDir dir(folder);
    bool any = false;

    const QStringList folders = sortedNoCase(
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
    for (const QString &sub : folders) {
        if (sub.startsWith(QLatin1Char('.')))
            continue;
        if (menu) {
            QString title = sub;
            title.replace(QLatin1Char('&'), QLatin1String("&&"));
            auto *subMenu = new QMenu(title, menu);
            if (UtAddFolderFilesToMenu(subMenu, nextId, lastId, dir.filePath(sub), extension,
                                       counter, index, path)) {
                menu->addMenu(subMenu);
                any = true;
            } else {
                delete subMenu;
            }
        } else if (UtAddFolderFilesToMenu(nullptr, nextId, lastId, dir.filePath(sub), extension,
                                          counter, index, path)) {
            return true;
        }
        if (*nextId > lastId)
            return any;
    }

    QStringList files;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted))
        if (ext.isEmpty() || name.endsWith(ext, Qt::CaseInsensitive))
            files.append(name);
    for (const QString &name : sortedNoCase(files)) {
        if (*nextId > lastId)
            break;
        if (menu) {
            QString text = name.left(name.size() - ext.size());
            text.replace(QLatin1Char('&'), QLatin1String("&&"));
            QAction *action = menu->addAction(text);
            action->setData(*nextId);
            any = true;
        } else if (*counter == index) {
            *path = dir.filePath(name);
            return true;
        }
        ++*nextId;
        ++*counter;
    }
    return any;
}

bool UtCreateImageToolBar(QToolBar *bar, const QList<int> &ids, int imageWidth, int imageHeight,
                          const QString &normalStrip, const QString &disabledStrip)
{
    if (!bar || normalStrip.isEmpty())
        return false;
    const QList<QIcon> normal = UtLoadImageStrip(normalStrip, imageWidth, imageHeight);
    if (normal.isEmpty())
        return false;
    const QList<QIcon> disabled = disabledStrip.isEmpty()
                                      ? QList<QIcon>()
                                      : UtLoadImageStrip(disabledStrip, imageWidth, imageHeight);
    bar->setIconSize(QSize(imageWidth, imageHeight));
    int image = 0;
    for (int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QIcon icon;
        if (image < normal.size()) {
            icon = normal.at(image);
            if (image < disabled.size())
                icon.addPixmap(disabled.at(image).pixmap(imageWidth, imageHeight), QIcon::Disabled);
        }
        ++image;
        QAction *action = bar->addAction(icon, QString());
        action->setData(id);
        action->setObjectName(QString::number(id));
    }
    bar->show();
    return true;
}

QList<QIcon> UtCreateButtonImageList()
{
    const UtLayoutMetrics &m = UtInitLayoutMetrics();
    int id = 835;
    switch (m.iconSize) {
    case 15: id = 938; break;
    case 17: id = 1007; break;
    case 20: id = 939; break;
    case 30: id = 940; break;
    default: break;
    }
    return UtLoadImageStrip(QStringLiteral(":/bitmaps/%1.png").arg(id), m.iconSize, m.iconSize);
}

QPixmap UtLoadSysColorButtonBitmap(const QWidget *window, const QString &path, int cx, int cy,
                                   int kind)
{
    Q_UNUSED(cx);
    Q_UNUSED(cy);
    Q_UNUSED(kind);
    QImage image(path);
    if (image.isNull())
        return QPixmap();
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QPalette palette = window ? window->palette() : QApplication::palette();
    const struct { QRgb from; QColor to; } map[] = {
        {qRgb(0, 0, 0), palette.color(QPalette::ButtonText)},
        {qRgb(128, 128, 128), palette.color(QPalette::Dark)},
        {qRgb(192, 192, 192), palette.color(QPalette::Button)},
        {qRgb(223, 223, 223), palette.color(QPalette::Midlight)},
        {qRgb(255, 255, 255), palette.color(QPalette::Light)},
    };
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            if (qAlpha(px) != 255)
                continue;
            for (const auto &m : map)
                if ((px & 0xFFFFFF) == (m.from & 0xFFFFFF)) {
                    line[x] = m.to.rgba();
                    break;
                }
        }
    }
    return QPixmap::fromImage(image);
}

void UtGetFullClientRect(const QWidget *window, Rect *out, Rect *inner)
{
    if (!window) {
        *out = Rect();
        if (inner)
            *inner = Rect();
        return;
    }
    int width = window->width();
    int height = window->height();
    int vbar = 0, hbar = 0;
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(window)) {
        width = area->viewport()->width();
        height = area->viewport()->height();
        if (area->verticalScrollBar() && area->verticalScrollBar()->isVisible())
            vbar = area->verticalScrollBar()->width();
        if (area->horizontalScrollBar() && area->horizontalScrollBar()->isVisible())
            hbar = area->horizontalScrollBar()->height();
    }
    *out = Rect(0, 0, width + vbar, height + hbar);
    if (inner) {
        const int sv = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        *inner = Rect(0, 0, out->right - sv, out->bottom - sv);
    }
}

bool UtTranslateDialogAccelerator(const QList<QAction *> &actions, const QKeyEvent *event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    const int key = event->key();
    static const int allowed[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F, Qt::Key_G, Qt::Key_H,
                                  Qt::Key_O, Qt::Key_P, Qt::Key_R, Qt::Key_S, Qt::Key_F1, Qt::Key_F4};
    if (std::find(std::begin(allowed), std::end(allowed), key) == std::end(allowed))
        return false;
    const QKeySequence pressed(event->keyCombination());
    for (QAction *action : actions) {
        if (!action || !action->isEnabled())
            continue;
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
                action->trigger();
                return true;
            }
        }
    }
    return false;
}
