#include "app/gedcomio.h"

#include "core/utfile.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

namespace {

constexpr int kHeaderKind = 11;
constexpr int kNoteKind = 2;
constexpr int kTextTypeId = 3125;   // the text of a note record
constexpr int kKindCount = 12;

// "@X1@": a pointer to a record (not an escape such as "@#DJULIAN@").
bool isPointer(QStringView value)
{
    return value.size() >= 3 && value.front() == u'@' && value.back() == u'@' && value[1] != u'#' &&
           value.mid(1, value.size() - 2).indexOf(u'@') < 0;
}

QString unescape(QStringView value)
{
    QString out = value.toString();
    out.replace(QStringLiteral("@@"), QStringLiteral("@"));
    return out;
}

int digitsOf(const QString &xref)
{
    QString digits;
    for (QChar c : xref)
        if (c.isDigit())
            digits += c;
    bool ok = false;
    const int id = digits.toInt(&ok);
    return ok ? id : 0;
}

QString xrefOf(const CRecordNode *record)
{
    const int kind = record->GetRecordKind();
    CSchema *schema = GetDataTreeSchema();
    if (!schema || kind < 0 || kind == kHeaderKind || record->GetRecordId() <= 0)
        return QString();
    const int row = CSchema::KindToRow(kind);
    if (row < 0)
        return QString();
    return QString(QChar(schema->Row(row).letter)) + QString::number(record->GetRecordId());
}

QString valueOf(const CDataNode *node)
{
    QString text;
    node->GetDisplayText(text, 0);
    return text;
}

// The classes that hold no value of their own kind: the reader's stand-ins
// (pointer texts, unknown tags) and the structural bases. Their lines are
// written here; every other value class writes itself.
bool isBaseClass(const CDataNode *node)
{
    static const char *const kBase[] = {"CDataNode", "CPlainTextNode", "CComplexNode", "CRecordNode"};
    const char *name = node->GetClassName();
    for (const char *base : kBase)
        if (qstrcmp(name, base) == 0)
            return true;
    return false;
}

bool writeNode(GedcomStream &stream, const CDataNode *node, int level)
{
    const CTypeNode *type = node->GetFieldType();
    const QString tag = type ? type->GetGedcomTag() : QString();
    if (tag.isEmpty())
        return true;
    bool ok = true;
    const CDataNode *skip = nullptr;
    if (node->IsRecord()) {
        const auto *record = static_cast<const CRecordNode *>(node);
        const CDataNode *text = node->GetFirstChild();
        if (record->GetRecordKind() == kNoteKind && text && text->GetTypeId() == kTextTypeId) {
            // A note's text stands on the record's own line.
            ok = stream.writeText(0, xrefOf(record), tag, valueOf(text),
                                  GedcomLineSplit{qint16(text->GetFieldType()->LineSplit1()),
                                                  qint16(text->GetFieldType()->LineSplit2())});
            skip = text;
        } else {
            ok = stream.writeLine(0, xrefOf(record), tag);
        }
    } else if (!isBaseClass(node)) {
        return node->WriteGedcom(stream, level);
    } else {
        const QString value = valueOf(node);
        // An empty leaf is left out only where the schema says so; facts are
        // kept even without details ("1 BIRT" says the person was born).
        if (value.isEmpty() && !node->GetFirstChild() && type->SkipWhenEmpty() && !type->IsFact())
            return true;
        if (isPointer(value))
            ok = stream.writePointerLine(level, tag, QStringView(value).mid(1, value.size() - 2));
        else if (value.isEmpty())
            ok = stream.writeLine(level, {}, tag);
        else
            ok = stream.writeText(level, {}, tag, value,
                                  GedcomLineSplit{qint16(type->LineSplit1()), qint16(type->LineSplit2())});
    }
    for (const CDataNode *child = node->GetFirstChild(); ok && child; child = child->GetNextSibling())
        if (!child->IsDeleted() && child != skip)
            ok = writeNode(stream, child, level + 1);
    return ok;
}

} // namespace

CInterimGedcomIo::CInterimGedcomIo() = default;
CInterimGedcomIo::~CInterimGedcomIo() = default;

GedcomIoResult CInterimGedcomIo::Read(const QString &path, const GedcomIoOptions &options)
{
    m_unknownRecords.clear();
    GedcomIoResult result;
    GedcomStream stream;
    QString error;
    if (!stream.openRead(path, &error)) {
        const QFileInfo info(path);
        result.cause = int(!info.exists() ? UtFileErrorCause::FileNotFound
                                          : (info.isReadable() ? UtFileErrorCause::Generic
                                                               : UtFileErrorCause::AccessDenied));
        result.errorText = error;
        return result;
    }

    DataTreeFlags &flags = GetDataTreeFlags();
    const bool oldTracking = flags.changeTracking;
    flags.changeTracking = false;

    std::vector<CDataNode *> stack;            // stack[level]: the open node of that level
    std::vector<CDataNode *> pointers;         // fields whose value points at a record
    std::vector<CRecordNode *> needIds;        // records read without a usable id
    QHash<QString, CRecordNode *> byXref;
    QString unknown;
    bool inUnknown = false;
    bool sawTrailer = false;
    int skipBelow = -1;                        // skip the sub-fields of a field that was dropped
    CDataNode *recordText = nullptr;           // the text field of the current note record
    int problems = 0;

    auto flushUnknown = [&] {
        if (inUnknown)
            m_unknownRecords.append(unknown);
        inUnknown = false;
        unknown.clear();
    };

    GedcomLine line;
    while (stream.readLine(line)) {
        if (!line.isValid()) {
            ++problems;
            continue;
        }
        if (line.level == 0) {
            flushUnknown();
            stack.clear();
            skipBelow = -1;
            recordText = nullptr;
            const QString tag = line.tag.toString();
            if (tag == QLatin1String("TRLR")) {
                sawTrailer = true;
                break;
            }
            CTypeNode *type = CTypeNode::FindRecordType(tag);
            const int kind = type ? type->GetRecordKind() : -1;
            CDataNode *root = kind >= 0 ? CDataNode::GetRecordRoot(kind) : nullptr;
            CDataNode *node = root ? NodeFactory::CreateForType(type) : nullptr;
            auto *record = dynamic_cast<CRecordNode *>(node);
            if (!record) {
                delete node;
                // A record kind this program does not know: kept as it is.
                inUnknown = true;
                unknown = line.raw.toString() + QLatin1Char('\n');
                continue;
            }
            const QString xref = line.xref.toString();
            if (kind != kHeaderKind) {
                const int id = digitsOf(xref);
                if (id > 0 && !CDataTree::LookupRecord(kind, id)) {
                    record->SetRecordId(id);
                } else {
                    if (id > 0)
                        result.duplicateIds = true;
                    needIds.push_back(record);
                }
            } else if (root->GetFirstChild()) {
                // A second header: only the first one counts.
                delete record;
                inUnknown = false;
                skipBelow = 0;
                ++problems;
                continue;
            }
            root->InsertChild(record, nullptr, false);
            if (!xref.isEmpty())
                byXref.insert(xref, record);
            if (!line.value.isEmpty() && !record->SetFromGedcomValue(unescape(line.value))) {
                // A note's text on its record line goes into its text field.
                const CTypeNode *textType = type->FindChildById(kTextTypeId);
                CDataNode *text = textType ? NodeFactory::Create(QStringLiteral("CPlainTextNode"), textType) : nullptr;
                if (text) {
                    record->InsertChild(text, nullptr, false);
                    text->SetFromGedcomValue(unescape(line.value));
                    recordText = text;
                } else {
                    ++problems;
                }
            }
            ++result.recordCount;
            stack.push_back(record);
            continue;
        }
        if (inUnknown) {
            unknown += line.raw.toString() + QLatin1Char('\n');
            continue;
        }
        if (skipBelow >= 0 && line.level > skipBelow)
            continue;
        skipBelow = -1;
        if (stack.empty() || line.level > int(stack.size())) {
            ++problems;
            skipBelow = line.level;
            continue;
        }
        stack.resize(line.level);
        CDataNode *parent = stack.back();
        const QString tag = line.tag.toString();
        if (tag == QLatin1String("CONC") || tag == QLatin1String("CONT")) {
            if (line.level == 1 && recordText)
                parent = recordText;
            if (!parent->AppendContinuation(unescape(line.value), tag == QLatin1String("CONT") ? 2 : 1))
                ++problems;
            skipBelow = line.level;
            continue;
        }
        const bool pointer = isPointer(line.value);
        const CTypeNode *parentType = parent->GetFieldType();
        CTypeNode *type = parentType ? parentType->FindChildByTag(tag) : nullptr;
        if (type && type->TwinForm() == 1 && !pointer)
            if (CTypeNode *inlineTwin = type->InlineTwin())
                type = inlineTwin;
        if (!type && parentType)
            type = parentType->AddCustomTagType(tag);
        // A pointer is kept as its text until the links are resolved by the
        // full reader; a value class could not hold it yet.
        CDataNode *node = !type ? nullptr
                          : pointer ? NodeFactory::Create(QStringLiteral("CPlainTextNode"), type)
                                    : NodeFactory::CreateForType(type);
        if (!node) {
            ++problems;
            skipBelow = line.level;
            continue;
        }
        parent->InsertChild(node, nullptr, false);
        if (!line.value.isEmpty()) {
            const QString value = pointer ? line.value.toString() : unescape(line.value);
            if (!node->SetFromGedcomValue(value))
                ++problems;
        }
        if (pointer)
            pointers.push_back(node);
        stack.push_back(node);
    }
    flushUnknown();

    // Records without a usable id take the next free ones of their kind.
    for (CRecordNode *record : needIds) {
        const int kind = record->GetRecordKind();
        int id = 1;
        for (const CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling())
            id = std::max(id, static_cast<const CRecordNode *>(r)->GetRecordId() + 1);
        record->SetRecordId(id);
    }
    // Pointers follow the records' ids as this program writes them.
    for (CDataNode *node : pointers) {
        const QString value = valueOf(node);
        if (CRecordNode *target = byXref.value(value.mid(1, value.size() - 2), nullptr)) {
            const QString xref = xrefOf(target);
            if (!xref.isEmpty())
                node->SetFromGedcomValue(QLatin1Char('@') + xref + QLatin1Char('@'));
        }
    }
    flags.changeTracking = oldTracking;

    // Who wrote the file: the header's source.
    result.versionClass = 4;
    if (CDataNode *header = CDataNode::GetRecordRoot(kHeaderKind)
                                ? CDataNode::GetRecordRoot(kHeaderKind)->GetFirstChild()
                                : nullptr) {
        if (CDataNode *source = header->FindChildByTag(QStringLiteral("SOUR")))
            if (valueOf(source).compare(QLatin1String("LINDOREL"), Qt::CaseInsensitive) == 0)
                result.versionClass = 1;
    }
    Q_UNUSED(options);

    if (result.recordCount == 0)
        result.status = 1;
    else if (!sawTrailer)
        result.status = 2;
    else
        result.status = 0;
    if (problems > 0 || stream.problemCount() > 0)
        result.errorText = QStringLiteral("%1 line(s) could not be read").arg(problems + stream.problemCount());
    return result;
}

bool CInterimGedcomIo::Write(const QString &path, const QString &realPath, QString *error, bool *exception)
{
    Q_UNUSED(realPath);
    if (exception)
        *exception = false;
    GedcomStream stream;
    if (!stream.openWrite(path, GedcomCharset::Utf8, false, error))
        return false;
    bool ok = true;
    CDataNode *headerRoot = CDataNode::GetRecordRoot(kHeaderKind);
    const CDataNode *header = headerRoot ? headerRoot->GetFirstChild() : nullptr;
    if (header) {
        ok = writeNode(stream, header, 0);
    } else {
        ok = stream.writeLine(0, {}, u"HEAD") && stream.writeLine(1, {}, u"SOUR", u"LINDOREL") &&
             stream.writeLine(1, {}, u"GEDC") && stream.writeLine(2, {}, u"VERS", u"5.5.1") &&
             stream.writeLine(2, {}, u"FORM", u"LINEAGE-LINKED") &&
             stream.writeLine(1, {}, u"CHAR", u"UTF-8");
    }
    for (int kind = 0; ok && kind < kKindCount; ++kind) {
        if (kind == kHeaderKind)
            continue;
        const CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (const CDataNode *record = root ? root->GetFirstChild() : nullptr; ok && record;
             record = record->GetNextSibling())
            if (!record->IsDeleted())
                ok = writeNode(stream, record, 0);
    }
    for (const QString &text : std::as_const(m_unknownRecords)) {
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &l : lines)
            ok = ok && stream.WriteLine(l);
    }
    ok = ok && stream.writeLine(0, {}, u"TRLR");
    if (!ok) {
        stream.abort();
        if (error)
            *error = QStringLiteral("The file could not be written.");
        return false;
    }
    return stream.close(error);
}
