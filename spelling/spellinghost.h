#pragma once

// CSpellingHost: what the spell checker asks of the application shell: the
// application folders (42 the common "Spellcheck" folder, 52 the language
// packs) and the change broadcast that tells the windows of the checker
// (SpellCheckerReady, SpellingWordAdded, SpellCheckerReleasing). The
// application object implements it; the spelling functions receive it as
// "app", which may be null (no folders, no broadcast).

#include "core/broadcasthint.h"

#include <QString>

class CQkView;

class CSpellingHost
{
public:
    virtual ~CSpellingHost() = default;
    virtual QString AppFolder(int id, bool trailingSeparator = false) const = 0;
    virtual void Broadcast(CQkView *sender, BroadcastHint hint, void *object, bool modified) = 0;
};
