#pragma once

// CUiAppSink: what the control kit asks of the application. The kit sits below
// the application shell, so it reaches the shell's folders and its change
// broadcast only through this interface, registered at start-up. Without a
// registration the default answers: no folders (files are neither read nor
// written) and broadcasts go nowhere.

#include "core/broadcasthint.h"

#include <QString>

class CUiAppSink
{
public:
    virtual ~CUiAppSink() = default;
    // The application folder with that id (41 Themes, 56 Preferences), without
    // a trailing separator; empty when it cannot be determined.
    virtual QString AppFolder(int id) = 0;
    // The application's change broadcast with that hint (the kit sends
    // FontsChanged), followed by a redraw of the main window when asked.
    virtual void Broadcast(BroadcastHint hint, bool redrawMainWindow) = 0;
    // The Preferences dialog on that page (10: the record lists). The
    // default shows nothing.
    virtual void ShowPreferences(int page) {}
};

// Not owned; null resets to the default.
void SetUiAppSink(CUiAppSink *sink);
// Never null.
CUiAppSink &GetUiAppSink();

// The folder that holds the kit's SVG image strips ("data/ui" in the source
// tree, "ui" in the program's data folder). Set at start-up and by tests.
void UiSetImageFolder(const QString &folder);
QString UiImageFolder();
