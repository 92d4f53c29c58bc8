// libFuzzer target for the rich-text engine: every input is read as RTF
// (CRtfReader), and as markup (UTF-8) that is parsed into a document, written
// as RTF and read back, and scanned as plain text and searched. Built by
// build_richtext.sh with clang, AddressSanitizer and libFuzzer; not part of the
// normal build. Findings go to richtext/tests/data/fuzz/ and are read by the
// engine's tests.

#include "richtext/kwtparser.h"
#include "richtext/kwttortf.h"
#include "richtext/kwttotext.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "richtext_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        CRichLinkTable links;
        CRtfReader reader;
        reader.Convert(QStringLiteral("Arial"), 20, &links, bytes);
    }
    CRichText value(QString::fromUtf8(bytes), true);
    value.links.AddCitLink(1, nullptr, nullptr);
    {
        CKwtParser parser(value);
        parser.Parse(nullptr);
    }
    LogFont font;
    font.lfHeight = 200;
    font.lfFaceName = QStringLiteral("Arial");
    QByteArray rtf;
    if (KwtToRtf(font, value.text, &value.links, &rtf, false, false, true)) {
        CRtfReader reader;
        reader.Convert(QStringLiteral("Arial"), 20, &value.links, rtf);
    }
    value.GetPlainText();
    CKwtToText search;
    search.SetLinks(&value.links);
    search.SetSearch(QStringLiteral("aab"), false, (size & 1) != 0);
    search.Convert(value.text, nullptr);
    return 0;
}
