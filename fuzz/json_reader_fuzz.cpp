// libFuzzer target for the JSON reader: every input, taken as UTF-8, is parsed
// as a value and as an object; what parses is written back and parsed again,
// and the second parse must give the same text (the writer escapes what the
// reader unescapes). Paths are looked up on what was read. Built by build.sh;
// the normal build links it with replaymain.cpp, which runs its seed inputs as
// a test.

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    CJsonValue value;
    if (value.Parse(text)) {
        for (bool indented : {false, true}) {
            const QString written = value.ToText(indented);
            CJsonValue again;
            if (!again.Parse(written) || again.ToText(indented) != written) {
                std::fprintf(stderr, "written JSON does not read back the same\n");
                std::abort();
            }
        }
        value.FindPath(u"a.b[0].c");
    }

    CJsonObject object;
    if (object.Parse(text)) {
        const QString written = object.ToText();
        CJsonObject again;
        if (!again.Parse(written) || again.ToText() != written) {
            std::fprintf(stderr, "written JSON object does not read back the same\n");
            std::abort();
        }
    }

    QString unescaped = text;
    JsonUnescape(unescaped);
    QString escaped = unescaped;
    JsonEscape(escaped);
    JsonUnescape(escaped);
    if (escaped != unescaped) {
        std::fprintf(stderr, "escape and unescape do not give the text back\n");
        std::abort();
    }
    return 0;
}
