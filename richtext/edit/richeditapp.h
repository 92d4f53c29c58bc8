#pragma once

// What the rich edit control asks of the windows above it: the Property Box,
// the Citation Window, messages, and the opening of web addresses. The application registers one sink at start; without one
// (tests, tools) record and citation clicks do nothing and messages are shown
// as a tool tip at the mouse.
//
// Threads: user-interface thread only.

#include <QString>
#include <QStringList>

#include <functional>

class CDataNode;
class CRecordNode;
class QDialog;
class QMenu;
class QPoint;
class QUrl;
class QWidget;

class CQkRichEditAppSink
{
public:
    virtual ~CQkRichEditAppSink() = default;
    // A click on a record link: show the record in the Property Box.
    virtual void ShowRecordInPropertyBox(CRecordNode *record) = 0;
    // "Locate this Note in Property Box": the field's record in the Property
    // Box with the field shown, the box floating (a docked one is undocked)
    // and given the keyboard focus. By default only its record is shown.
    virtual void LocateFieldInPropertyBox(CRecordNode *record, CDataNode *field)
    {
        (void)field;
        ShowRecordInPropertyBox(record);
    }
    // A click on a citation number: the Citation Window on that citation.
    // False when that window is not available.
    virtual bool OpenCitationWindow(CDataNode *citation) { return false; }
    // A message about a click or a command (non-blocking where possible).
    virtual void ShowMessage(QWidget *parent, const QString &text) = 0;
    // The record picker over the records of one kind (Add Link); null when
    // cancelled or when nothing can pick.
    virtual CDataNode *PickRecordOfKind(QWidget *parent, const QString &title, int kind) { return nullptr; }
    // The Note Window on a field (node, or its child of typeA, or that
    // child's child of typeB); false when it is not there or refused.
    virtual bool CanOpenNoteWindow() const { return false; }
    virtual bool OpenNoteWindow(CDataNode *node, int typeA, int typeB) { return false; }
    // True while the Note Window edits that field (the same node, or the same
    // owner with the same types for a field not made yet).
    virtual bool IsNoteWindowEditing(const CDataNode *node, int typeA, int typeB) const { return false; }
    // Brings the Note Window forward with the focus (a locked field's label).
    virtual void ActivateNoteWindow() {}
    // The spell checker: active while spelling is on and a dictionary is
    // loaded. SpellWord is true for a correct word; AddSpellingWord puts a
    // word in the user's dictionary (the application then broadcasts
    // SpellingWordAdded).
    // The Preferences on a page (7: the text sizes of notes), modal over
    // parent; posted to the main window instead (run once the caller's
    // command has returned) when asked. CanShowPreferences is false where
    // there is no Preferences window (tools, tests without one).
    virtual bool CanShowPreferences() const { return false; }
    virtual void ShowPreferences(QWidget *parent, int page, bool posted) {}
    // A page of the program's help ("notewindow.html"); CanShowHelp is false
    // where there is none.
    virtual bool CanShowHelp() const { return false; }
    virtual void ShowHelpTopic(const QString &topic) {}
    // The default note text sizes changed (the Note Window's Options menu):
    // every window with rich text is told (PropertyBoxFontsChanged).
    virtual void BroadcastTextSizesChanged() {}
    virtual bool IsSpellingActive() const { return false; }
    virtual bool SpellWord(const QString &word) { return true; }
    virtual QStringList SuggestSpellings(const QString &word) { return {}; }
    virtual bool AddSpellingWord(const QString &word) { return false; }
};

void SetRichEditAppSink(CQkRichEditAppSink *sink);   // not owned; null resets to the default
CQkRichEditAppSink &GetRichEditAppSink();             // never null

// True for the schemes a link in a text may open: http, https and mailto.
bool IsOpenableWebAddress(const QString &address);
// Opens an openable address (one call of the opener); any other is shown to
// the user and nothing is opened. True when opened.
bool OpenWebAddress(QWidget *parent, const QString &address);
// A message through the application's sink, else as a tool tip at the mouse.
void ShowRichEditMessage(QWidget *parent, const QString &text);

// Runs one of the control's dialogs (the link dialogs) modally through the
// modal service: Accepted or Rejected.
int RunRichEditDialog(QDialog *dialog);
// Shows a pop-up menu of the control at a global point through the modal
// service: the chosen action's command (its data), 0 when none.
int RunRichEditMenu(QMenu *menu, const QPoint &globalPos);
