#pragma once

// The one way the program shows message boxes and asks yes/no questions.
//
// Every box goes through UtMessageBox: in tests a CUtMessageScript (core/startup.h)
// records the question and answers it; on a platform without a screen
// (offscreen, minimal) and without a script no modal box is opened, the text is
// logged and the default button answers, so no test can hang on a box.
// UtInitMessageService registers the service as the core's message sink, so
// code below the user interface (UtCoreMessageBox) reaches the same boxes, and
// the wait window of long network waits (core/ui/utwaitwindow.h).

#include "core/startup.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class QMessageBox;
class QWidget;

// Shows the text in a box with the caption (empty: the application's name).
// flags and the result use the kMb... / kId... values of core/startup.h.
// parent null: the active window.
int UtMessageBox(QWidget *parent, const QString &text, const QString &caption = QString(),
                 int flags = kMbOk);
inline int UtMessageBox(const QString &text, int flags = kMbOk)
{
    return UtMessageBox(nullptr, text, QString(), flags);
}

// The box UtMessageBox shows, made but not shown: the icon, caption (empty:
// the application's name), text and buttons of the flags, its text label at
// least as wide as the text's longest line (up to half the screen).
std::unique_ptr<QMessageBox> UtNewMessageBox(QWidget *parent, const QString &text, const QString &caption,
                                             int flags);
// The widest the box's text label is made on a screen of the given width
// (in device-independent pixels): half the screen, at least 500, yet with
// room for the icon and margins inside the width Qt's message box never
// exceeds (the screen less 480, at most 1000; a screen up to 1024 wide
// whole), which would otherwise cut the words off at its right edge.
int UtMessageLabelWidthLimit(int screenWidth);

// Registers / unregisters the service as the core's message sink.
void UtInitMessageService();
void UtShutdownMessageService();

// True when boxes can be shown to a person (not an offscreen or minimal
// platform, no message script answering).
bool UtCanShowModalBoxes();

// Test hook for the other modal choosers (folder browser, save-file prompt,
// font chooser): while an instance lives they return the queued answers
// instead of opening (an empty answer is Cancel; Cancel once the queue is
// empty) and record the starting points they were given. Without a script on
// a platform without a screen they answer Cancel.
class CUtDialogScript
{
public:
    explicit CUtDialogScript(std::initializer_list<QString> answers = {});
    ~CUtDialogScript();
    CUtDialogScript(const CUtDialogScript &) = delete;
    CUtDialogScript &operator=(const CUtDialogScript &) = delete;

    void Push(const QString &answer) { m_answers.append(answer); }
    // What each chooser was started with (folder, initial file or font text).
    const QStringList &Starts() const { return m_starts; }

    // Used by the choosers: records the start and returns the next answer
    // (false for Cancel).
    bool Answer(const QString &start, QString *answer);
    static CUtDialogScript *Active();

private:
    QStringList m_answers;
    QStringList m_starts;
    CUtDialogScript *m_previous = nullptr;
};
