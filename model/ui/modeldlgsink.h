#pragma once

// What the model's dialogs ask of the application: help pages, change
// broadcasts, the language packs, and the dialogs that live above this library
// (the fact-sets dialog, the choose-family dialog). Registered by the
// application at start-up; the default shows no help, broadcasts nothing, knows
// no language packs and offers neither dialog.

#include "core/broadcasthint.h"
#include "ui/commands/commandids.h"

#include <QString>
#include <QStringList>

class QWidget;
class CRecordNode;

class CModelDialogsSink
{
public:
    virtual ~CModelDialogsSink() = default;
    // Help by topic page ("howto_enterdates.html") and by help context id.
    virtual void ShowHelpTopic(const QString &topic) = 0;
    virtual void ShowHelpContext(int contextId) = 0;
    // The application's change broadcast with that hint (no object).
    virtual void Broadcast(BroadcastHint hint) = 0;
    // Tells other running instances of the program (code 3: reload fact sets).
    virtual void PostInstanceBroadcast(int code) = 0;
    // Folder of the installed language packs (one sub-folder per pack); empty
    // when there is none.
    virtual QString LanguagePacksFolder() = 0;
    // Display name of a language pack by its folder name.
    virtual QString LanguageDisplayName(const QString &code) = 0;
    // Opens the fact-sets dialog over parent; false when the application has none
    // (the caller then leaves its button disabled).
    virtual bool CanOpenFactSetsDialog() = 0;
    virtual void OpenFactSetsDialog(QWidget *parent) = 0;
    // Lets the user choose one of the individual's families for a family fact;
    // false when cancelled or when no family was chosen.
    virtual bool ChooseFamily(QWidget *parent, CRecordNode *individual, CRecordNode **family) = 0;
};
void SetModelDialogsSink(CModelDialogsSink *sink);   // not owned; null resets to the default
CModelDialogsSink &GetModelDialogsSink();             // never null

// Inter-instance broadcast: reload the fact sets.
inline constexpr int kInstanceReloadFactSets = 3;
// Help command of every dialog.
inline constexpr int kHelpCommandId = CommandId::Help;

// The installed language packs: every folder name longer than two characters
// in the language packs folder, sorted.
QStringList ListLanguagePacks();
