#include "prefs/prefswndlayout.h"

#include "prefs/prefscoldata.h"
#include "prefs/prefvalues.h"

#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QVariant>

namespace {

// The stored text is limited to 80 characters: widths stop being added once fewer
// than 20 remain.
constexpr int kWidthsTextMax = 80;
constexpr int kWidthsTextReserve = 20;
constexpr int kMinColumnWidth = 4;

// Start and end (exclusive) of group g, or -1 when the text has fewer groups.
std::pair<int, int> groupSpan(const QString &text, int group)
{
    int start = 0;
    for (int g = 0; g < group; ++g) {
        const int bar = text.indexOf(u'|', start);
        if (bar < 0)
            return {-1, -1};
        start = bar + 1;
    }
    const int bar = text.indexOf(u'|', start);
    return {start, bar < 0 ? int(text.size()) : bar};
}

QList<int> parseWidths(QStringView text)
{
    QList<int> widths;
    for (QStringView part : text.split(u',')) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok)
            widths.append(value);
    }
    return widths;
}

Rect virtualScreen()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QScreen *screen = app->primaryScreen())
            return Rect::FromQRect(screen->virtualGeometry());
    }
    return Rect();
}

} // namespace

QString CPrefsWndLayout::FormatWidths(const QList<int> &widths)
{
    QString text;
    for (int i = 0; i < widths.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(widths.at(i));
        if (kWidthsTextMax - text.size() < kWidthsTextReserve)
            break;
    }
    return text;
}

QList<int> CPrefsWndLayout::GroupWidths(const QString &text, int group)
{
    if (group < 0)
        return parseWidths(QStringView(text).left(text.indexOf(u'|') < 0 ? text.size() : text.indexOf(u'|')));
    const auto [start, end] = groupSpan(text, group);
    if (start < 0)
        return {};
    return parseWidths(QStringView(text).mid(start, end - start));
}

QString CPrefsWndLayout::ReplaceGroup(const QString &text, int group, const QList<int> &widths)
{
    if (group < 0)
        return FormatWidths(widths);
    QString before = text;
    QString after;
    const auto [start, end] = groupSpan(text, group);
    if (start < 0) {
        // Add bars until group `group` exists.
        for (int groups = int(text.count(u'|')) + 1; groups <= group; ++groups)
            before += u'|';
    } else {
        before = text.left(start);
        after = end < text.size() ? text.mid(end + 1) : QString();
    }
    return before + FormatWidths(widths) + u'|' + after;
}

QList<int> CPrefsWndLayout::GetColumnWidths(int group) const
{
    return GroupWidths(columnWidths, group);
}

void CPrefsWndLayout::SetColumnWidths(const QList<int> &widths, int group)
{
    columnWidths = ReplaceGroup(columnWidths, group, widths);
}

void CPrefsWndLayout::SaveColumnWidths(const CPrefsColumnBox &box, int group)
{
    QList<int> widths;
    for (int i = 0; i < box.ColumnCount(); ++i)
        widths.append(box.ColumnWidth(i));
    SetColumnWidths(widths, group);
}

void CPrefsWndLayout::ApplyColumnWidths(CPrefsColumnBox &box, int group) const
{
    const QList<int> widths = GetColumnWidths(group);
    const int count = std::min<int>(widths.size(), box.ColumnCount());
    const int maxWidth = std::max(Prefs::maxColumnWidth, 640);
    for (int i = 0; i < count; ++i)
        box.SetColumnWidth(i, std::clamp(widths.at(i), kMinColumnWidth, maxWidth));
    box.ColumnWidthsChanged();
}

std::optional<Rect> CPrefsWndLayout::PlaceWindow(const Rect &current, const Rect &parent, const Rect &screen,
                                                 bool centreWhenEmpty)
{
    std::optional<Rect> place;
    if (!rect.IsEmpty()) {
        Rect target = rect;
        if (fitToScreen && !screen.IsEmpty())
            UtKeepRectOnScreen(target, screen);
        place = target;
    } else if (centreWhenEmpty) {
        const Rect area = parent.IsEmpty() ? screen : parent;
        if (!area.IsEmpty()) {
            const Point centre = area.CenterPoint();
            const Size size = current.GetSize();
            place = Rect(Point(centre.x - size.cx / 2, centre.y - size.cy / 2), size);
        }
    }
    fitToScreen = false;
    return place;
}

void CPrefsWndLayout::ApplyTo(QObject *window, bool centreWhenEmpty)
{
    if (!window)
        return;
    const Rect current = Rect::FromQRect(window->property("geometry").toRect());
    Rect parent;
    if (QObject *owner = window->parent())
        parent = Rect::FromQRect(owner->property("geometry").toRect());
    if (const std::optional<Rect> place = PlaceWindow(current, parent, virtualScreen(), centreWhenEmpty))
        window->setProperty("geometry", place->ToQRect());
}
