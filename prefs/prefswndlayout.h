#pragma once

// A window's remembered placement: its last rectangle and the widths of its list
// columns. The fifty records live in the store (CPrefs::GetWndLayout) for the
// whole run and are saved under "Preferences\Dialogs" as "rect%d" and "cols%d".
//
// The column-widths text holds groups separated by "|", widths inside a group by
// "," (for example "120,80|60,60,200"); group -1 means the whole text as one list.

#include "core/geometry.h"

#include <QList>
#include <QString>

#include <optional>

class QObject;
class CPrefsColumnBox;

class CPrefsWndLayout
{
public:
    Rect rect;             // last rectangle in screen coordinates; empty when never saved
    QString columnWidths;  // the column-widths text
    bool fitToScreen = true; // move the rectangle into the visible screen before the next use

    // Where a window goes: the saved rectangle (fitted into `screen` when the fit
    // flag is set), or centred on `parent` when the rectangle is empty and centring
    // is asked; nothing when neither applies. Clears the fit flag either way.
    std::optional<Rect> PlaceWindow(const Rect &current, const Rect &parent, const Rect &screen,
                                    bool centreWhenEmpty);
    // Moves a top-level window (anything with a "geometry" property) to its saved
    // place, centring it on its parent object (or the screen) when asked.
    // Windows store their geometry() into `rect` (not the frame geometry).
    void ApplyTo(QObject *window, bool centreWhenEmpty = false);

    // The widths of one group (or the whole text for -1); a missing group: none.
    QList<int> GetColumnWidths(int group = -1) const;
    // Replaces one group (bars are added until it exists) or, for -1, the whole text.
    void SetColumnWidths(const QList<int> &widths, int group = -1);
    // Reads the box's current widths into a group.
    void SaveColumnWidths(const CPrefsColumnBox &box, int group = -1);
    // Sets the box's widths from a group, each between 4 and the maximum column width.
    void ApplyColumnWidths(CPrefsColumnBox &box, int group = -1) const;

    // Text helpers (exposed for tests and for code that keeps its own texts).
    static QString FormatWidths(const QList<int> &widths);
    static QList<int> GroupWidths(const QString &text, int group);
    static QString ReplaceGroup(const QString &text, int group, const QList<int> &widths);
};
