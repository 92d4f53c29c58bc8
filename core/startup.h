#pragma once

// Program-wide objects of the core utilities, created at start-up and
// destroyed at shut-down through UtCoreInit / UtCoreShutdown (tests call the
// same pair), and the question/message sink through which code below the user
// interface asks the user.
//
// Objects kept here: the message sink (registered by the UI library), the
// scripted answers of tests, the start time of the session (names the trace
// log), and the hooks that flush the registry and the profile caches at exit.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

// ---- start-up and shut-down ----

// Creates the core's program-wide state; a second call does nothing. The
// registry and profile stores are opened lazily under LINDOREL_HOME (or the
// XDG folders) at first use.
void UtCoreInit();
// Writes pending registry changes, forgets cached INI files, ends the trace
// session and unregisters the message sink. Safe to call twice.
void UtCoreShutdown();
bool UtCoreIsInitialised();
// The local time UtCoreInit ran (the current time before that).
QDateTime UtSessionStartTime();

// ---- messages and questions ----

// Message box styles and answers, numbered as the Windows message box numbers
// them because callers compare and store them.
enum : int {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kMbDefButton2 = 0x100,
    kMbDefButton3 = 0x200,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// The answer a box gives without anyone at the keyboard: its default button
// (OK, or Yes/Retry unless kMbDefButton2/3 selects No/Cancel).
int UtDefaultMessageAnswer(int flags);

// Shows messages; the UI library registers one at start-up.
class CUtMessageSink
{
public:
    virtual ~CUtMessageSink() = default;
    // Shows the text with the caption (empty: the program's name) and returns
    // the button pressed (kIdOk...). owner is the parent window or null.
    virtual int ShowMessage(void *owner, const QString &text, const QString &caption,
                            int flags) = 0;
};

// Registers the sink (not owned; null resets to the default).
void UtSetMessageSink(CUtMessageSink *sink);
// Never null: without a registration, a default that logs the text and gives
// the box's default answer (no user interface).
CUtMessageSink &UtGetMessageSink();

// Asks through the active script, else the registered sink; without either
// (no user interface) the text is logged and the default answer returned.
int UtCoreMessageBox(const QString &text, const QString &caption = QString(),
                     int flags = kMbOk, void *owner = nullptr);

// Test hook: while an instance lives, every message is recorded instead of
// shown and answered from the queue (the default answer once it is empty).
// Scripts nest; the newest answers.
class CUtMessageScript
{
public:
    explicit CUtMessageScript(std::initializer_list<int> answers = {});
    ~CUtMessageScript();
    CUtMessageScript(const CUtMessageScript &) = delete;
    CUtMessageScript &operator=(const CUtMessageScript &) = delete;

    void Push(int answer) { m_answers.push_back(answer); }
    // Answers every message the queue does not (called with the text, the
    // caption and the flags); a negative answer falls back to the default.
    void SetResponder(std::function<int(const QString &, const QString &, int)> responder)
    {
        m_responder = std::move(responder);
    }
    // Texts and captions of the messages asked so far, in order.
    const QStringList &Texts() const { return m_texts; }
    const QStringList &Captions() const { return m_captions; }
    const std::vector<int> &Flags() const { return m_flags; }
    int Count() const { return int(m_texts.size()); }

    // Used by UtCoreMessageBox: records the message and returns the answer.
    int Answer(const QString &text, const QString &caption, int flags);
    static CUtMessageScript *Active();

private:
    std::vector<int> m_answers;
    std::function<int(const QString &, const QString &, int)> m_responder;
    QStringList m_texts;
    QStringList m_captions;
    std::vector<int> m_flags;
    CUtMessageScript *m_previous = nullptr;
};
