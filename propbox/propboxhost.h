#pragma once

// What the Property Box asks of the application it lives in: menus shown by
// the main frame, going to a record in the workspace or the Focus Window,
// opening the Preferences dialog, and the broadcast of a font change. The
// application installs one (SetPropBoxHost); without one the default host
// answers: the box shows its menus itself (RunRecordMenu), rebuilds its own
// fonts, and the commands that need the application are disabled.
//
// Not owned by the box. UI thread only.

#include "core/broadcasthint.h"

#include <QPoint>
#include <QString>

class CRecordNode;
class QMenu;

class CPropBoxHost
{
public:
    virtual ~CPropBoxHost() = default;
    // Whether an application answers (false in the default host): the
    // commands that need it (Go To, Show in Focus Window, Options...) are
    // enabled, and a font change is broadcast rather than applied here.
    virtual bool HasApplication() const { return true; }
    // Shows the menu at the global point and returns the chosen command id
    // (0 when none was chosen).
    virtual int TrackPopupMenuWithData(QMenu *menu, const QPoint &globalPos) = 0;
    // Selects the record in the active workspace window.
    virtual void GoToRecord(CRecordNode *record) = 0;
    // Shows the individual in the Focus Window.
    virtual void ShowInFocusWindow(CRecordNode *record) = 0;
    // Opens the Preferences dialog on a page (6: the Property Box's page).
    virtual void PostFrameMessage(int page) = 0;
    // Passes a hint to every window of the application.
    virtual void Broadcast(BroadcastHint hint) = 0;
    // Tells the program's other running instances (code 1: the Property Box
    // layouts changed, so their boxes rebuild). The default tells nobody.
    virtual void PostInstanceBroadcast(int code) {}
    // Lists a source's citations in a result window (with a message when it
    // has none). Hosts without result windows answer false to the question.
    virtual bool CanShowSourceCitations() const { return false; }
    virtual void ShowSourceCitations(CRecordNode *source) {}
    // Opens a page of the program's help ("howto_....html"). Hosts without
    // help answer why not (an empty answer: it can be shown).
    virtual QString HelpUnavailableReason() const { return QStringLiteral("The help pages are not available here."); }
    virtual void ShowHelpTopic(const QString &topic) {}
    // Shows a media record in the workspace's Media Window. Hosts without
    // one answer false to the question.
    virtual bool CanShowInMediaWindow() const { return false; }
    virtual void ShowInMediaWindow(CRecordNode *media) {}
};

void SetPropBoxHost(CPropBoxHost *host);   // not owned; null resets to the default
CPropBoxHost &GetPropBoxHost();             // never null
