#pragma once

// Registers a test's sink through a library's Set…Sink for one scope and puts
// back whatever was registered before (the default when nothing was), so a
// failing test leaves the next one the sinks it found.
//
//     RecordingErrors errors;
//     LindorelTest::ScopedSink<CSchemaErrorSink> use(SetSchemaErrorSink, GetSchemaErrorSink, &errors);

namespace LindorelTest {

template <class Sink>
class ScopedSink
{
public:
    ScopedSink(void (*set)(Sink *), Sink &(*get)(), Sink *sink) : m_set(set), m_saved(&get()) { set(sink); }
    ~ScopedSink() { m_set(m_saved); }
    ScopedSink(const ScopedSink &) = delete;
    ScopedSink &operator=(const ScopedSink &) = delete;

private:
    void (*m_set)(Sink *);
    Sink *m_saved;   // not owned; the default when nothing was registered
};

} // namespace LindorelTest
