#include "core/startup.h"

#include "core/registry.h"
#include "core/uttrace.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>


namespace {

struct CoreState
{
    QMutex mutex;
    bool initialised = false;
    QDateTime start;
    CUtMessageSink *sink = nullptr; // not owned
    CUtMessageScript *script = nullptr; // not owned; innermost active script
};

CoreState &state()
{
    static CoreState s;
    return s;
}

} // namespace

void UtCoreInit()
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.initialised)
        return;
    s.initialised = true;
    s.start = QDateTime::currentDateTime();
}

void UtCoreShutdown()
{
    UtRegFlushAll();
    UtTraceEndSession();
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    s.sink = nullptr;
    s.initialised = false;
}

bool UtCoreIsInitialised()
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.initialised;
}

QDateTime UtSessionStartTime()
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.initialised ? s.start : QDateTime::currentDateTime();
}

int UtDefaultMessageAnswer(int flags)
{
    const int buttons = flags & 0xF;
    const int def = (flags & 0xF00) >> 8; // 0 first, 1 second, 2 third
    switch (buttons) {
    case kMbOkCancel:
        return def == 1 ? kIdCancel : kIdOk;
    case kMbYesNoCancel:
        return def == 1 ? kIdNo : def == 2 ? kIdCancel : kIdYes;
    case kMbYesNo:
        return def == 1 ? kIdNo : kIdYes;
    case kMbRetryCancel:
        return def == 1 ? kIdCancel : kIdRetry;
    case kMbAbortRetryIgnore:
        return def == 1 ? kIdRetry : def == 2 ? kIdIgnore : kIdAbort;
    default:
        return kIdOk;
    }
}

void UtSetMessageSink(CUtMessageSink *sink)
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    s.sink = sink;
}

CUtMessageSink &UtGetMessageSink()
{
    // No user interface: the text goes to the log, the box gives its default.
    class CLoggedMessages final : public CUtMessageSink
    {
    public:
        int ShowMessage(void *, const QString &text, const QString &, int flags) override
        {
            qWarning("Message (no user interface): %s", qUtf8Printable(text));
            return UtDefaultMessageAnswer(flags);
        }
    };
    static CLoggedMessages logged;
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.sink ? *s.sink : logged;
}

int UtCoreMessageBox(const QString &text, const QString &caption, int flags, void *owner)
{
    if (CUtMessageScript *script = CUtMessageScript::Active())
        return script->Answer(text, caption, flags);
    return UtGetMessageSink().ShowMessage(owner, text, caption, flags);
}

CUtMessageScript::CUtMessageScript(std::initializer_list<int> answers) : m_answers(answers)
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    m_previous = s.script;
    s.script = this;
}

CUtMessageScript::~CUtMessageScript()
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.script == this)
        s.script = m_previous;
}

CUtMessageScript *CUtMessageScript::Active()
{
    CoreState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.script;
}

int CUtMessageScript::Answer(const QString &text, const QString &caption, int flags)
{
    m_texts.append(text);
    m_captions.append(caption);
    m_flags.push_back(flags);
    if (m_answers.empty()) {
        if (m_responder) {
            const int answer = m_responder(text, caption, flags);
            if (answer >= 0)
                return answer;
        }
        return UtDefaultMessageAnswer(flags);
    }
    const int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}
