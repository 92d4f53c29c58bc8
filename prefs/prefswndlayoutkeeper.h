#pragma once

// CPrefsWndLayoutKeeper: keeps a top-level window's rectangle in one
// window-layout record (CPrefs::GetWndLayout) for as long as the preferences
// are kept. When the window is first shown it goes to the remembered
// rectangle (fitted to the screen; nothing moves while none was remembered);
// from then on every move or resize is remembered, except while the window
// is maximised. A window whose width depends on a mode passes adjustments:
// `fromStored` widens the remembered rectangle for the mode in force, and
// `toStored` takes that width off again, so that the record always holds
// the narrow form.
//
// Ownership: a child object of the window, which it watches through an event
// filter; the record belongs to the preferences store. UI thread only.

#include "core/geometry.h"

#include <QObject>

#include <functional>

class CPrefsWndLayout;

class CPrefsWndLayoutKeeper : public QObject
{
public:
    using Adjust = std::function<Rect(const Rect &)>;

    // The window is any top-level object with the "geometry", "visible" and
    // "maximized" properties of a widget. A kind without a record keeps
    // nothing.
    CPrefsWndLayoutKeeper(QObject *window, int windowKind, int index, Adjust fromStored = {},
                          Adjust toStored = {});

    CPrefsWndLayout *Layout() const { return m_layout; }
    // Goes to the remembered rectangle now (once; the first show does it
    // otherwise).
    void Place();
    // Remembers the window's rectangle now (not while maximised or hidden,
    // nor before it was placed).
    void Store();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_window = nullptr;          // not owned: the parent
    CPrefsWndLayout *m_layout = nullptr; // not owned
    Adjust m_fromStored;
    Adjust m_toStored;
    bool m_placed = false;
};
