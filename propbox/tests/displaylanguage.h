#pragma once

// A language pack made for one test and set as the program's display
// language ("Output Language Id"): the pack folder in a temporary folder,
// the language host pointing at it, the current engine made afresh. The
// destructor puts the preference, the host and the engine back.

#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "prefs/prefvalues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace PropBoxTest {

class DisplayLanguagePack : public CLangHostSink
{
public:
    explicit DisplayLanguagePack(const QString &code) : m_pack(m_packs.filePath(code)), m_savedId(Prefs::outputLanguageId)
    {
        QDir().mkpath(m_pack);
        Write(QStringLiteral("lang_main.qka"), "[lang]\nname=Test\n");
        SetLangHostSink(this);
        Prefs::outputLanguageId = code;
        LangUnloadCurrent();
    }
    ~DisplayLanguagePack() override
    {
        Prefs::outputLanguageId = m_savedId;
        LangUnloadCurrent();
        SetLangHostSink(nullptr);
    }
    DisplayLanguagePack(const DisplayLanguagePack &) = delete;
    DisplayLanguagePack &operator=(const DisplayLanguagePack &) = delete;

    QString LanguagePacksFolder() override { return m_packs.path(); }
    // Writes a file of the pack and makes the current engine again, so that
    // it reads the pack as it now is.
    bool Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_pack + u'/' + name);
        const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        f.close();
        LangUnloadCurrent();
        return written;
    }

private:
    QTemporaryDir m_packs;
    QString m_pack;
    QString m_savedId;
};

}   // namespace PropBoxTest
