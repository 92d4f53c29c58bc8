#pragma once

// CQkBroadcastSink: a window that is neither a view nor one of the
// application's tool windows and wants to hear the application's change
// broadcast. It registers itself with the application while it lives (at the
// head of the list) and unregisters in its destructor.

#include "core/broadcasthint.h"

class CQkView;

class CQkBroadcastSink
{
public:
    CQkBroadcastSink();
    virtual ~CQkBroadcastSink();
    CQkBroadcastSink(const CQkBroadcastSink &) = delete;
    CQkBroadcastSink &operator=(const CQkBroadcastSink &) = delete;

    // The change: the view that caused it (null for none), the hint and
    // the hint's object.
    virtual void OnBroadcastUpdate(CQkView *sender, BroadcastHint hint, void *object) = 0;

    CQkBroadcastSink *NextBroadcastSink() const { return m_next; }

private:
    friend class CQkApp;
    CQkBroadcastSink *m_next = nullptr;   // not owned: the next sink in the list
};
