#pragma once

// The record-hint popup: the small window that lists an individual's matches
// per service when a badge is clicked. The window that opened it hears of its
// closing through CWdLookupDlgSink; the application registers the popup
// itself through WdSetRecordHintPopup (until then the windows show the counts
// as a tip). User-interface thread only.

#include <QRect>

class CWdRec;

class CWdLookupDlgSink
{
public:
    virtual ~CWdLookupDlgSink() = default;
    // The popup closed; its area on the screen, to be repainted.
    virtual void OnLookupDlgClosed(const QRect &screenRect) { Q_UNUSED(screenRect); }
};

class CWdRecordHintPopup
{
public:
    virtual ~CWdRecordHintPopup() = default;
    // Opens the popup for the entry beside the badge (screen coordinates);
    // the sink hears when it closes. Returns the popup's screen rectangle,
    // empty when nothing opened.
    virtual QRect Show(CWdLookupDlgSink *sink, CWdRec *entry, const QRect &badge, int slot, const QRect &box,
                       int count) = 0;
    // Closes the popup when open (the sink is told).
    virtual void Close() = 0;
    // The sink of the open popup, or null.
    virtual CWdLookupDlgSink *OpenSink() const = 0;
    // Opens one service's matches page of the entry at once (the badge's
    // "Activate Link" click); false when this popup cannot, and the caller
    // opens the popup instead.
    virtual bool OpenServiceMatches(CWdRec *entry, bool myHeritage)
    {
        Q_UNUSED(entry);
        Q_UNUSED(myHeritage);
        return false;
    }
    // Answers arrived (the results handler): the open popup shows them.
    virtual void OnEntryUpdated() {}
};

// Not owned; null: none.
void WdSetRecordHintPopup(CWdRecordHintPopup *popup);
CWdRecordHintPopup *WdGetRecordHintPopup();
