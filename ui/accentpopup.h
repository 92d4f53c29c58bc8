#pragma once

// CAccentPopupSink: the accent-character popup that sub-edits offer on a
// repeated key. The popup itself belongs to the language-pack layer above the
// kit, which registers it at start-up; without a registration no popup is
// offered and keys are typed as usual.

#include <QChar>
#include <Qt>
#include <QPoint>

class QLineEdit;
class QWidget;

class CAccentPopupSink
{
public:
    virtual ~CAccentPopupSink() = default;
    // False for the default: no popup exists, the key is typed as usual.
    virtual bool OffersPopup() const { return true; }
    // Shows the popup for the typed character at the screen position; true
    // with *chosen set when it was closed with OK, false when cancelled.
    virtual bool ShowAccentPopup(QWidget *edit, const QPoint &screenPos, QChar typed, QChar *chosen) = 0;
    // The accent options dialog (the lists of every key, named sets): false
    // for the default, which has none.
    virtual bool OffersOptions() const { return false; }
    // Runs it over parent; true when it ended with OK.
    virtual bool ShowAccentOptions(QWidget *parent)
    {
        (void)parent;
        return false;
    }
};

// Not owned; null resets to the default.
void SetAccentPopupSink(CAccentPopupSink *sink);
// Never null: without a registration, a default that offers no popup.
CAccentPopupSink &GetAccentPopupSink();

// The characters that can open the popup: a-z, A-Z, blank, ! " $ ' , - . / ?
// and the pound sign.
bool IsAccentTrigger(QChar c);

// What a typed character does by the preference "Accent Popup": nothing
// (typed as usual), the popup for a held key (0: its repeat; the character
// typed the first time is replaced), or the popup for a key typed while
// Insert is held (1). lastTyped is the character of the key still held down
// (null after a release). Without a registered popup, for a character that
// opens none, or with modifiers other than Shift, nothing.
enum class AccentTrigger { None, Repeat, Insert };
AccentTrigger AccentPopupTrigger(QChar typed, bool autoRepeat, QChar lastTyped, bool insertHeld,
                                 Qt::KeyboardModifiers modifiers);

// Gives a one-line edit the popup of the sub-edits: with the preference
// "Accent Popup" 0 a held key (its repeat) opens it, with 1 a key typed while
// Insert is held; the chosen character replaces the typed one. The hook is a
// child of the edit and lives as long as it.
void InstallAccentPopup(QLineEdit *edit);
