#pragma once

// The Language Packs window and its dialogs in the main menus: Tools >
// Language Packs... and File > Import/Export > Import / Export > Language
// Pack... all bring the one window forward. What the windows ask of the
// application goes through CLanguageUiHost (the application passes its own).
// UI thread only.

#include "core/broadcasthint.h"

#include <QString>

#include <functional>

class CCommandRegistry;
class QDialog;
class QObject;

class CLanguageUiHost
{
public:
    virtual ~CLanguageUiHost() = default;
    // Tells every window that something changed (hint 37: the packs changed).
    virtual void Broadcast(BroadcastHint hint) { (void)hint; }
    // Calls onHint for each broadcast while owner lives.
    virtual void ListenToBroadcasts(QObject *owner, std::function<void(BroadcastHint hint)> onHint)
    {
        (void)owner;
        (void)onHint;
    }
    virtual void ShowHelpTopic(const QString &topic) { (void)topic; }
    // The remembered folder of a file dialog kind (1 export, 2 import).
    virtual QString DialogFolder(int kind)
    {
        (void)kind;
        return QString();
    }
    virtual void SetDialogFolder(int kind, const QString &folder)
    {
        (void)kind;
        (void)folder;
    }
    // An application folder (1 the program's data, 56 the Preferences).
    virtual QString AppFolder(int id)
    {
        (void)id;
        return QString();
    }
    // The plugin store's address (scheme and host, no final "/").
    virtual QString PluginStoreAddress() { return QString(); }
    // Whether a pack's script can be opened in the plugin editor, and opening
    // it there (after the caution about plugins); false when it was not opened.
    virtual bool HasPluginEditor() { return false; }
    virtual bool OpenPluginEditor(const QString &path)
    {
        (void)path;
        return false;
    }
};
void SetLanguageUiHost(CLanguageUiHost *host);   // not owned; null resets
CLanguageUiHost &GetLanguageUiHost();             // never null

// Registers the window, its three commands and the accent popup of text fields.
void RegisterLanguagePacksUi(CCommandRegistry &registry);

// Runs a modal dialog of the language windows (AppExecDialog); a test's
// modal script fills a dialog's fields before it is answered.
int LangExecDialog(QDialog *dialog);
