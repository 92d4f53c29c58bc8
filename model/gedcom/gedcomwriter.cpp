#include "model/gedcom/gedcomwriter.h"
#include "model/tree/recordkind.h"

#include "core/utfile.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordchunks.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/values/textnode.h"
#include "model/schema/typenode.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kTypeSubmitterLink = 3121;   // SUBM under the header

// Header fields the writer owns: written fresh on every save, never copied from
// the tree.
bool IsOwnedHeaderField(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    if (!type)
        return false;
    switch (type->TypeId()) {
    case TypeId::SOUR:
    case TypeId::DATE:
    case TypeId::FILE:
    case 3062:   // GEDC
    case 3028:   // CHAR
        return true;
    default:
        break;
    }
    // An old file's own time line beside its DATE (written at level 1 by some
    // programs): the header holds one DATE with one TIME, the writer's.
    const QString &tag = type->Tag();
    return tag == QLatin1String("_ROOT") || tag == QLatin1String("TIME");
}

const char *const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Where a header field the writer does not own stands among the owned ones:
// in the places GEDCOM 5.5.1 gives them (DEST after the source, SUBM and SUBN
// after the date, COPR after the file), everything else after the charset.
enum class HeaderSlot { AfterSource, AfterDate, AfterFile, AfterCharset };

HeaderSlot SlotOf(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    const QString tag = type ? type->Tag() : QString();
    if (tag == QLatin1String("DEST"))
        return HeaderSlot::AfterSource;
    if (tag == QLatin1String("SUBM") || tag == QLatin1String("SUBN"))
        return HeaderSlot::AfterDate;
    if (tag == QLatin1String("COPR"))
        return HeaderSlot::AfterFile;
    return HeaderSlot::AfterCharset;
}

// Whether a stored path names its file from a root: "/...", "C:\..." or a
// network share ("\\server\..."), whichever system wrote it.
bool IsRootedPath(const QString &path)
{
    if (path.startsWith(u'/') || path.startsWith(u'\\'))
        return true;
    return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == u':' &&
           (path.at(2) == u'\\' || path.at(2) == u'/');
}

// The header's FILE line names the file written, in the form the stored
// header had: a file that named itself by a relative path (a project copied
// from elsewhere, a shipped sample) keeps naming itself by its file name, so
// saving does not turn it into this computer's absolute path; otherwise, and
// without a stored line, the real path.
QString HeaderFileText(const QString &realPath, const CDataNode *header)
{
    const CDataNode *file = header ? header->FindChild(TypeId::FILE) : nullptr;
    if (!file || file->IsDeleted())
        return realPath;
    QString stored;
    file->GetDisplayText(stored, 0);
    stored = stored.trimmed();
    if (stored.isEmpty() || IsRootedPath(stored) || !IsRootedPath(realPath))
        return realPath;
    return QFileInfo(realPath).fileName();
}

// The end of the header: the named lists, then the root person's line; a
// file for another program has neither (they are this program's own).
bool WriteHeaderTail(GedcomStream &s, const GedcomWriteSettings &settings)
{
    if (!settings.programHeaderFields)
        return true;
    if (!GetGedcomHeaderWriteSink().WriteNamedLists(s))
        return false;
    if (!settings.roots) {
        if (CRecordNode *root = GetStoredRootIndividual()) {
            const QString xref = GedcomXrefOf(root);
            if (!xref.isEmpty())
                return s.writePointerLine(1, u"_ROOT", xref);
        }
    }
    return true;
}

// The header record written as it stands: its fields in their order, with
// CHAR the encoding really written (and GEDC and CHAR added when it has none);
// the named lists and the root line of this program after them.
bool WriteHeaderAsItStands(GedcomStream &s, const GedcomWriteSettings &settings, const CDataNode *header)
{
    bool ok = s.writeLine(0, {}, u"HEAD");
    bool hasCharset = false, hasForm = false;
    for (const CDataNode *n = header->GetFirstChild(); ok && n; n = n->GetNextSibling()) {
        const CTypeNode *type = n->GetFieldType();
        if (n->IsDeleted() || !type || type->Tag() == QLatin1String("_ROOT"))
            continue;
        if (type->TypeId() == TypeId::CHAR) {
            hasCharset = true;
            ok = s.writeLine(1, {}, u"CHAR", gedcomCharsetName(settings.charset));
            continue;
        }
        if (type->TypeId() == TypeId::GEDC)
            hasForm = true;
        ok = n->WriteGedcom(s, 1);
    }
    if (ok && !hasForm)
        ok = s.writeLine(1, {}, u"GEDC") && s.writeLine(2, {}, u"VERS", u"5.5.1") &&
             s.writeLine(2, {}, u"FORM", u"LINEAGE-LINKED");
    if (ok && !hasCharset)
        ok = s.writeLine(1, {}, u"CHAR", gedcomCharsetName(settings.charset));
    return ok && WriteHeaderTail(s, settings);
}

bool WriteHeader(GedcomStream &s, const GedcomWriteSettings &settings, const CDataNode *header)
{
    if (settings.reoutputHeader && header && header->GetFirstChild())
        return WriteHeaderAsItStands(s, settings, header);
    const QDateTime now = settings.now.isValid() ? settings.now : QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The header record's own fields of one slot, in their order.
    const auto writeOwnFields = [&](HeaderSlot slot) {
        if (!header)
            return true;
        for (const CDataNode *n = header->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->IsDeleted() || IsOwnedHeaderField(n) || SlotOf(n) != slot)
                continue;
            if (!settings.headerSubmitter.isEmpty() && n->GetTypeId() == kTypeSubmitterLink)
                continue;   // the export names its submitter itself
            if (!settings.programHeaderFields && n->GetFieldType() && n->GetFieldType()->Tag().startsWith(u'_'))
                continue;
            if (!n->WriteGedcom(s, 1))
                return false;
        }
        return true;
    };
    bool ok = s.writeLine(0, {}, u"HEAD") && s.writeLine(1, {}, u"SOUR", QString::fromLatin1(kGedcomProgramSource)) &&
              s.writeLine(2, {}, u"VERS",
                          QStringLiteral("%1.%2.%3").arg(kGedcomProgramMajor).arg(kGedcomProgramMinor).arg(kGedcomProgramRelease)) &&
              s.writeLine(2, {}, u"NAME", QString::fromLatin1(kGedcomProgramName));
    if (ok && GetDataTreeFlags().headerVariant)
        ok = s.writeLine(2, {}, u"_VAR", u"VUL");
    ok = ok && writeOwnFields(HeaderSlot::AfterSource);
    ok = ok &&
         s.writeLine(1, {}, u"DATE",
                     QStringLiteral("%1 %2 %3").arg(d.day()).arg(QLatin1String(kMonths[d.month() - 1])).arg(d.year())) &&
         s.writeLine(2, {}, u"TIME",
                     QStringLiteral("%1:%2:%3")
                         .arg(t.hour(), 2, 10, QLatin1Char('0'))
                         .arg(t.minute(), 2, 10, QLatin1Char('0'))
                         .arg(t.second(), 2, 10, QLatin1Char('0')));
    if (ok && !settings.headerSubmitter.isEmpty())
        ok = s.writePointerLine(1, u"SUBM", settings.headerSubmitter);
    ok = ok && writeOwnFields(HeaderSlot::AfterDate);
    if (ok && !settings.realPath.isEmpty())
        ok = s.writeLine(1, {}, u"FILE", HeaderFileText(settings.realPath, header));
    ok = ok && writeOwnFields(HeaderSlot::AfterFile);
    ok = ok && s.writeLine(1, {}, u"GEDC") && s.writeLine(2, {}, u"VERS", u"5.5.1") &&
         s.writeLine(2, {}, u"FORM", u"LINEAGE-LINKED") &&
         s.writeLine(1, {}, u"CHAR", gedcomCharsetName(settings.charset));
    ok = ok && writeOwnFields(HeaderSlot::AfterCharset);
    return ok && WriteHeaderTail(s, settings);
}

// A Place record the open made from the facts' coordinates, which the user has
// not worked with: not written (every field of it the open's own).
bool MadeByTheOpen(const CRecordNode *record)
{
    if (!record->HasFlag(kNodeFromCoordinates))
        return false;
    for (const CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
        if (!n->HasFlag(kNodeFromCoordinates) && !n->IsDeleted())
            return false;
    return true;
}

// A record without its own record class whose text comes first (notes, research
// notes, places): the text stands on the record line, as the reader found it.
bool WritePlainNoteRecord(GedcomStream &s, const CRecordNode *record)
{
    const CDataNode *text = record->GetFirstChild();
    if (!text || text->GetTypeId() != TypeId::TEXT)
        return record->WriteGedcom(s, 0);
    QString value;
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(text))
        value = multi->GetValue();   // the display text would flatten line breaks
    else if (const auto *plain = dynamic_cast<const CPlainTextNode *>(text))
        value = plain->GetValue();
    else
        text->GetDisplayText(value, 0);
    // An export writes the text as it writes other notes: plain text when it
    // asks for it, private parts dropped or unwrapped.
    if (CEditRichNode::exportPlainText && dynamic_cast<const CEditRichNode *>(text))
        value = GetNoteMarkupSink().MarkupToPlainText(value, !CEditMultiNode::exportExcludesPrivate);
    if ((CEditMultiNode::exportExcludesPrivate || CEditMultiNode::exportUnwrapsPrivate) &&
        value.contains(QLatin1String("[["))) {
        QString filtered;
        const bool unwrap = !CEditMultiNode::exportExcludesPrivate;
        SplitBracketedText(value, filtered, unwrap, unwrap, false);
        value = filtered;
    }
    const CTypeNode *tt = text->GetFieldType();
    if (!s.writeText(0, GedcomXrefOf(record), record->GetFieldType()->GetGedcomTag(), value,
                     GedcomLineSplit{qint16(tt->LineSplit1()), qint16(tt->LineSplit2())}))
        return false;
    // The text's own sub-fields (rich-text links) follow under "_TEXT".
    if (text->GetFirstChild() && !text->WriteGedcom(s, 1))
        return false;
    const CDataNode *stamp = nullptr;
    for (const CDataNode *n = text->GetNextSibling(); n; n = n->GetNextSibling()) {
        // Coordinates the open gave a place of the file: not the file's.
        if (n->IsDeleted() || n->HasFlag(kNodeFromCoordinates))
            continue;
        if (n->GetTypeId() == TypeId::CHAN) {
            if (!stamp)
                stamp = n;
            continue;
        }
        if (!n->WriteGedcom(s, 1))
            return false;
    }
    return record->WriteChangeStamp(s, 1, stamp);
}

bool g_familiesFirst = false;
// Asked every few thousand records while the tree is written; true stops the write.
std::function<bool()> g_writeStop;

// The order of the record kinds (as rows of the record-type table). The kinds
// of the file last read come in the order the file gave them (a save moves no
// record nobody touched); the other kinds follow in record-type table order,
// individuals before families. When individuals and families stand in the
// other order than the "File Out Families First" preference asks for, the two
// swap places.
std::vector<int> RecordRowOrder(const GedcomWriteSettings &settings)
{
    const int indRow = CSchema::KindToRow(int(RecordKind::Individual));
    const int famRow = CSchema::KindToRow(int(RecordKind::Family));
    std::vector<int> rows;
    auto add = [&rows](int row) {
        if (row >= 0 && row < kRecordTableRows && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    };
    if (!settings.roots)
        for (const int kind : GedcomRecordKindOrder())
            add(CSchema::KindToRow(kind));
    add(indRow);
    add(famRow);
    for (int row = 0; row < kRecordTableRows; ++row)
        add(row);
    const auto ind = std::find(rows.begin(), rows.end(), indRow);
    const auto fam = std::find(rows.begin(), rows.end(), famRow);
    if (ind != rows.end() && fam != rows.end() && (fam < ind) != settings.familiesFirst)
        std::iter_swap(ind, fam);
    return rows;
}

// A record the tree writes itself (no export hook decides for it): a note,
// research note or place whose text comes first writes it on its record line.
bool WriteTreeRecord(GedcomStream &s, const CRecordNode *record)
{
    const CDataNode *first = record->GetFirstChild();
    return (first && first->GetTypeId() == TypeId::TEXT && !record->HasFlag(kNodeTextOnOwnLine) &&
            (qstrcmp(record->GetClassName(), "CRecordNode") == 0 || qstrcmp(record->GetClassName(), "CPlaRec") == 0 ||
             qstrcmp(record->GetClassName(), "CResNoteRec") == 0))
               ? WritePlainNoteRecord(s, record)
               : record->WriteGedcom(s, 0);
}

// Whether the records may be written side by side on the walks' threads: a
// save or a second tree's write. An export decides per record through its
// hooks and rewrites notes and places through state of its own, and stays on
// the calling thread.
bool WritesSideBySide(const GedcomWriteSettings &settings)
{
    return !settings.includeRecord && !settings.writeInstead && !settings.markedOnly &&
           !GetGedcomExportState().running && !CEditRichNode::exportPlainText &&
           !CEditMultiNode::exportExcludesPrivate && !CEditMultiNode::exportUnwrapsPrivate;
}

// The records of one list written side by side: in blocks (so that a large
// tree's text is not held whole in memory, and the stop is asked between
// them), each block cut into runs that the walks' threads write into buffers
// of their own in the stream's charset. The buffers go into the stream in the
// order of the runs, so the file is the one a write in order makes; one
// block's go in on a thread of their own while the next block is written.
// False when the list is too short to split (nothing written then); true
// once it is written or the write failed (*failed set).
bool WriteListSideBySide(GedcomStream &s, const std::vector<CDataNode *> &records, bool *failed)
{
    *failed = false;
    const size_t count = records.size();
    if (RecordChunks::RunsFor(count) <= 1)
        return false;
    const size_t block = std::max<size_t>(16 * RecordChunks::Settings().itemsPerRun, 1);
    struct RunOut
    {
        QByteArray bytes;
        qint64 unmappable = 0;
        bool ok = false;
    };
    std::vector<RunOut> outs[2];
    std::thread pouring;
    bool poured = true;   // the pouring thread's answer, read once it is joined
    const auto pour = [&s, &poured](const std::vector<RunOut> &block) {
        for (const RunOut &out : block) {
            if (!out.ok || !s.writeEncoded(out.bytes, out.unmappable)) {
                poured = false;
                return;
            }
        }
    };
    const auto joined = [&] {
        if (pouring.joinable())
            pouring.join();
        return poured;
    };
    struct Joiner
    {
        std::thread &thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner{pouring};
    int side = 0;
    for (size_t from = 0; from < count; from += block, side ^= 1) {
        if (g_writeStop && g_writeStop()) {
            joined();
            *failed = true;
            return true;
        }
        const size_t n = std::min(block, count - from);
        std::vector<RunOut> &filled = outs[side];
        filled.assign(size_t(RecordChunks::FineRunsFor(n)), RunOut());
        RecordChunks::ForEachRunShared(n, int(filled.size()), [&](int run, size_t begin, size_t end) {
            RunOut &out = filled[size_t(run)];
            QBuffer buffer(&out.bytes);
            buffer.open(QIODevice::WriteOnly);
            GedcomStream part;
            bool ok = part.openWrite(&buffer, s.writeCharset(), false);
            for (size_t i = from + begin; ok && i < from + end; ++i) {
                const auto *record = static_cast<const CRecordNode *>(records[i]);
                if (record->IsDeleted() || MadeByTheOpen(record))
                    continue;
                ok = WriteTreeRecord(part, record);
            }
            out.unmappable = part.unmappableCount();
            out.ok = part.close() && ok;
        });
        if (!joined()) {
            *failed = true;
            return true;
        }
        try {
            pouring = std::thread(pour, std::cref(filled));
        } catch (const std::system_error &) {
            pour(filled);
        }
    }
    *failed = !joined();
    return true;
}

bool WriteRecords(GedcomStream &s, const GedcomWriteSettings &settings)
{
    CSchema *schema = GetDataTreeSchema();
    if (!schema)
        return false;
    const std::vector<int> rows = RecordRowOrder(settings);
    for (const int row : rows) {
        const int kind = CSchema::RowToKind(row);
        if (kind < 0 || kind == int(RecordKind::Header))
            continue;
        const CDataNode *root = settings.roots ? settings.roots[kind] : CDataNode::GetRecordRoot(kind);
        if (!root)
            continue;
        const bool single = schema->Row(row).singleRecord != 0;
        if (!single && WritesSideBySide(settings)) {
            bool failed = false;
            if (WriteListSideBySide(s, RecordChunks::ListRecords({const_cast<CDataNode *>(root)}), &failed)) {
                if (failed)
                    return false;
                continue;
            }
        }
        size_t written = 0;
        for (const CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (g_writeStop && ++written % 2048 == 0 && g_writeStop())
                return false;
            if (n->IsDeleted())
                continue;
            if (settings.includeRecord ? !settings.includeRecord(n)
                                       : settings.markedOnly && !n->HasFlag(kNodeMarked))
                continue;
            const auto *record = static_cast<const CRecordNode *>(n);
            if (MadeByTheOpen(record))
                continue;
            if (bool written = true; settings.writeInstead && settings.writeInstead(s, record, &written)) {
                if (!written)
                    return false;
                continue;
            }
            if (!WriteTreeRecord(s, record))
                return false;
            if (single)
                break;
        }
    }
    return true;
}

} // namespace

GedcomWriteStopScope::GedcomWriteStopScope(std::function<bool()> stop) : m_saved(std::move(g_writeStop))
{
    g_writeStop = std::move(stop);
}

GedcomWriteStopScope::~GedcomWriteStopScope()
{
    g_writeStop = std::move(m_saved);
}

void SetGedcomFamiliesFirst(bool familiesFirst)
{
    g_familiesFirst = familiesFirst;
}

bool GedcomFamiliesFirst()
{
    return g_familiesFirst;
}

namespace {
bool g_saveUtf16 = false;
} // namespace

void SetGedcomSaveUtf16(bool utf16)
{
    g_saveUtf16 = utf16;
}

bool GedcomSaveUtf16()
{
    return g_saveUtf16;
}

namespace {
bool g_reoutputHeader = false;
} // namespace

void SetGedcomReoutputHeader(bool reoutput)
{
    g_reoutputHeader = reoutput;
}

bool GedcomReoutputHeader()
{
    return g_reoutputHeader;
}

namespace {
class CNoHeaderWrites final : public CGedcomHeaderWriteSink
{
public:
    bool WriteNamedLists(GedcomStream &) override { return true; }
};
CNoHeaderWrites g_noHeaderWrites;
CGedcomHeaderWriteSink *g_headerWriteSink = &g_noHeaderWrites;   // not owned
} // namespace

void SetGedcomHeaderWriteSink(CGedcomHeaderWriteSink *sink)
{
    g_headerWriteSink = sink ? sink : &g_noHeaderWrites;
}

CGedcomHeaderWriteSink &GetGedcomHeaderWriteSink()
{
    return *g_headerWriteSink;
}

QString GedcomXrefOf(const CRecordNode *record)
{
    return CGedcomReaderLink::XrefOf(record);
}

bool WriteGedcomTree(GedcomStream &stream, const GedcomWriteSettings &settings)
{
    const CDataNode *headerRoot = settings.roots ? settings.roots[int(RecordKind::Header)] : CDataNode::GetRecordRoot(int(RecordKind::Header));
    const CDataNode *header = headerRoot ? headerRoot->GetFirstChild() : nullptr;
    if (!WriteHeader(stream, settings, header))
        return false;
    if (!WriteRecords(stream, settings))
        return false;
    for (const QString &line : settings.addedRecordLines)
        if (!stream.WriteLine(line))
            return false;
    if (!settings.markedOnly) {
        // Records of kinds this program does not know, as they were read.
        const QStringList &unknown = GedcomUnknownRecords();
        if (!settings.roots) {
            for (const QString &text : unknown) {
                const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
                for (const QString &l : lines)
                    if (!stream.WriteLine(l))
                        return false;
            }
        }
    }
    return stream.writeLine(0, {}, u"TRLR");
}

int WriteGedcomFile(const QString &path, const QString &realPath, bool *exception, QString *error)
{
    if (exception)
        *exception = false;
    GedcomWriteSettings settings;
    settings.realPath = realPath.isEmpty() ? path : realPath;
    settings.reoutputHeader = g_reoutputHeader;
    if (g_saveUtf16) {
        settings.charset = GedcomCharset::Utf16Le;
        settings.withBom = true;
    }
    GedcomStream stream;
    QString why;
    if (!stream.openWrite(path, settings.charset, settings.withBom, &why)) {
        if (error)
            *error = why;
        const QFileInfo info(QFileInfo(path).absolutePath());
        return int(!info.exists() ? UtFileErrorCause::BadPath : UtFileErrorCause::AccessDenied);
    }
    const bool ok = WriteGedcomTreeCaught(stream, settings, &why, exception);
    return FinishGedcomWrite(stream, ok, why, error);
}

bool WriteGedcomTreeCaught(GedcomStream &stream, const GedcomWriteSettings &settings, QString *why,
                           bool *exception)
{
    try {
        return WriteGedcomTree(stream, settings);
    } catch (const std::exception &e) {
        if (exception)
            *exception = true;
        if (why)
            *why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (exception)
            *exception = true;
    }
    return false;
}

int FinishGedcomWrite(GedcomStream &stream, bool ok, const QString &why, QString *error)
{
    if (!ok) {
        stream.abort();
        if (error)
            *error = why.isEmpty() ? QStringLiteral("The file could not be written.") : why;
        return int(UtFileErrorCause::Generic);
    }
    QString closeWhy;
    if (!stream.close(&closeWhy)) {
        if (error)
            *error = closeWhy;
        return int(UtFileErrorCause::DiskFull);
    }
    return 0;
}

int SaveGedcomFile(const QString &target, bool *exception, QString *error)
{
    // The temporary file is created (exclusively) beside the target and kept
    // until the rename, so that no other writer can take its name; it is
    // removed on every failure. The new file reaches the disk before it
    // replaces the target, and the folder after the rename, so that after a
    // crash or power loss the target is the old file or the new one.
    QString temp;
    if (!UtGetTempFileNameInFolder(target, &temp, QString(), false, false)) {
        if (error)
            *error = QStringLiteral("No temporary file could be made beside %1.").arg(target);
        return int(UtFileErrorCause::AccessDenied);
    }
    const int cause = WriteGedcomFile(temp, target, exception, error);
    if (cause != 0) {
        UtDeleteFile(temp);
        return cause;
    }
    if (!UtSyncFile(temp)) {
        UtDeleteFile(temp);
        if (error)
            *error = QStringLiteral("%1 could not be written to the disk.").arg(temp);
        return int(UtFileErrorCause::DiskFull);
    }
    if (!UtRenameFileRetry(temp, target, 10, 1000)) {
        UtDeleteFile(temp);
        if (error)
            *error = QStringLiteral("%1 could not be replaced.").arg(target);
        return int(UtFileErrorCause::SharingViolation);
    }
    UtSyncFolder(QFileInfo(target).absolutePath());
    return 0;
}
