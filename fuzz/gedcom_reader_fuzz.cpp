// libFuzzer target for the GEDCOM reader: every input is read into the record
// tree (ReadGedcomBytes) and the tree is written back to memory, so that the
// reader's repairs and the writer both see damaged input. The model is set up
// by InitDataModel, as the program sets it up: the record classes, link
// classes, load passes and fact sets are those of the program. Built by
// build.sh with clang, AddressSanitizer and libFuzzer; the normal build links
// it with replaymain.cpp, which runs its seed inputs as a test.

#include "fuzz/fuzzsupport.h"
#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "model/gedcom/gedcomreader.h"
#include "model/stream/gedcomstream.h"
#include "model/gedcom/gedcomwriter.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool SetUp()
{
    Fuzz::StartApp("gedcom_reader_fuzz");
    Fuzz::StartModel();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = SetUp();
    (void)ready;
    GedcomReadOptions options;
    options.writeReport = false;
    // Vary the options with the first byte so that every repair path is reached.
    if (size > 0) {
        options.repairWordWrap = data[0] & 1;
        options.foreignFile = data[0] & 2;
        options.duplicateIdMode = data[0] & 4;
    }
    GedcomReadResult result;
    ReadGedcomBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.ged"),
                    options, &result);
    if (result.status != 4) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        stream.openWrite(&buffer, GedcomCharset::Utf8, false);
        WriteGedcomTree(stream, GedcomWriteSettings());
        stream.close();
    }
    return 0;
}
