#include "model/gedcom/gedcomexport.h"

#include "core/utfile.h"
#include "model/stream/charset.h"
#include "model/records/indrec.h"
#include "model/records/recordexportoptions.h"
#include "model/stream/gedcomstream.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/textnode.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace {

// A file for another program that links to the media names them by their full
// paths: the paths stored relative to the project's data folder mean nothing
// beside the export file.
int EffectivePathSetting(const GedcomExportSettings &s)
{
    return s.ForOtherPrograms() && s.mediaRecordsOption == 0 ? 1 : s.pathSetting;
}

GedcomExportState &State()
{
    static GedcomExportState state;
    return state;
}

// Sets the export state (and the record and note writers' switches) for one
// export; restores them on every exit.
class ExportScope
{
public:
    ExportScope(const GedcomExportSettings &s, QSet<const CDataNode *> keptIn, QSet<const CDataNode *> leftOut,
                const QString &mediaFolder)
        : m_records(MakeRecordOptions(s))
    {
        GedcomExportState &st = State();
        st = GedcomExportState();
        st.running = true;
        st.conversionsActive = true;
        st.fileTagSetting = s.fileTagSetting;
        st.pathSetting = EffectivePathSetting(s);
        st.excludePrivate = s.excludePrivateNotes;
        st.plainText = s.notesToPlainText;
        st.markedOnly = s.markedOnly;
        st.mediaRecordsOption = s.mediaRecordsOption;
        st.sourceRecordsOption = s.sourceRecordsOption;
        st.oldMediaLayout = s.destination == GedcomExportDestination::ThisProgramV6;
        st.forOtherPrograms = s.ForOtherPrograms();
        st.keptIn = std::move(keptIn);
        st.leftOut = std::move(leftOut);
        if (s.mediaRecordsOption == 1 && !mediaFolder.isEmpty()) {
            st.mediaCopyFolder = mediaFolder;
            st.mediaCopyFolderName = QFileInfo(mediaFolder).fileName();
        }
        // Text kept private in a plain-text file for another program loses
        // its "[[" and "]]": those are this program's markers.
        CEditMultiNode::exportUnwrapsPrivate =
            s.ForOtherPrograms() && s.notesToPlainText && !s.excludePrivateNotes;
    }
    ~ExportScope()
    {
        const qint64 unmappable = State().unmappable;
        State() = GedcomExportState();
        State().unmappable = unmappable;
        CEditMultiNode::exportUnwrapsPrivate = false;
    }

private:
    static RecordExportOptions MakeRecordOptions(const GedcomExportSettings &s)
    {
        RecordExportOptions o;
        o.running = true;
        o.rewriting = true;
        o.conversionsActive = true;
        o.fileTagSetting = s.fileTagSetting;
        o.pathSetting = EffectivePathSetting(s);
        o.excludePrivateNotes = s.excludePrivateNotes;
        o.notesToPlainText = s.notesToPlainText;
        o.oldMediaLayout = s.destination == GedcomExportDestination::ThisProgramV6;
        o.mediaRecordsOption = s.mediaRecordsOption;
        o.sourceRecordsOption = s.sourceRecordsOption;
        return o;
    }

    RecordExportScope m_records;   // the record and note writers' switches
};

struct Key
{
    const char *name;
    int GedcomExportSettings::*intField;
    bool GedcomExportSettings::*boolField;
    int min, max;
};

const Key kKeys[] = {
    {"Format", &GedcomExportSettings::formatIndex, nullptr, 0, 8},
    {"ExcludePrivateNotes", nullptr, &GedcomExportSettings::excludePrivateNotes, 0, 1},
    {"NotesToPlainText", nullptr, &GedcomExportSettings::notesToPlainText, 0, 1},
    {"MediaRecords", &GedcomExportSettings::mediaRecordsOption, nullptr, 0, 2},
    {"SourceRecords", &GedcomExportSettings::sourceRecordsOption, nullptr, 0, 2},
    {"FileTag", &GedcomExportSettings::fileTagSetting, nullptr, 0, 2},
    {"Paths", &GedcomExportSettings::pathSetting, nullptr, 0, 1},
    {"MarkedOnly", nullptr, &GedcomExportSettings::markedOnly, 0, 1},
};
constexpr const char kLivingKey[] = "LivingPeople";

constexpr int kTypeSourceTemplateLink = 3174;   // _SRCT under a source
constexpr int kTypeSubmitterLink = 3121;        // SUBM under the header

bool Writes(const CDataNode *record, const GedcomExportSettings &settings)
{
    return !record->IsDeleted() && (!settings.markedOnly || record->HasFlag(kNodeMarked));
}

// The records of a kind, deleted ones passed over.
template <typename F>
void ForEachRecord(RecordKind kind, F f)
{
    const CDataNode *root = CDataNode::GetRecordRoot(int(kind));
    for (const CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (!n->IsDeleted())
            f(n);
}

// What a file for another program needs of the source templates: those its
// sources follow, unless their fields are copied into notes (then none).
// Returns the templates to leave out and adds those to write to keptIn.
QSet<const CDataNode *> TemplatesLeftOut(const GedcomExportSettings &settings, QSet<const CDataNode *> *keptIn)
{
    QSet<const CDataNode *> used;
    const bool copied = settings.sourceRecordsOption == 1 || settings.sourceRecordsOption == 2;
    if (!copied) {
        ForEachRecord(RecordKind::Source, [&](const CDataNode *source) {
            if (!Writes(source, settings))
                return;
            for (const CDataNode *c = source->GetFirstChild(); c; c = c->GetNextSibling())
                if (c->GetTypeId() == kTypeSourceTemplateLink)
                    if (const CDataNode *t = c->GetLinkedRecord(); t && !t->IsDeleted())
                        used.insert(t);
        });
    }
    QSet<const CDataNode *> out;
    ForEachRecord(RecordKind::SourceTemplate, [&](const CDataNode *t) {
        if (used.contains(t))
            keptIn->insert(t);
        else
            out.insert(t);
    });
    return out;
}

// The submitter the header names: the header's own submitter link when it
// points at a record, else the first submitter record; null when the tree has
// none.
const CRecordNode *ExportSubmitter()
{
    const CDataNode *headerRoot = CDataNode::GetRecordRoot(int(RecordKind::Header));
    const CDataNode *header = headerRoot ? headerRoot->GetFirstChild() : nullptr;
    for (const CDataNode *c = header ? header->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        if (c->IsDeleted() || c->GetTypeId() != kTypeSubmitterLink)
            continue;
        const CRecordNode *target = c->GetLinkedRecord();
        if (target && !target->IsDeleted() && !GedcomXrefOf(target).isEmpty())
            return target;
    }
    const CRecordNode *first = nullptr;
    ForEachRecord(RecordKind::Submitter, [&](const CDataNode *n) {
        const auto *r = static_cast<const CRecordNode *>(n);
        if (!first && !GedcomXrefOf(r).isEmpty())
            first = r;
    });
    return first;
}

// The submitter record made for a file whose tree has none: the next free
// submitter number.
QStringList MadeSubmitterLines(QString *xref)
{
    int highest = 0;
    ForEachRecord(RecordKind::Submitter, [&](const CDataNode *n) {
        highest = std::max(highest, static_cast<const CRecordNode *>(n)->GetRecordId());
    });
    *xref = QStringLiteral("U%1").arg(highest + 1);
    return {QStringLiteral("0 @%1@ SUBM").arg(*xref), QStringLiteral("1 NAME %1").arg(QLatin1String(kGedcomExportSubmitterName))};
}


// The individuals the export writes that are probably living this year.
QSet<const CDataNode *> LivingWritten(const GedcomExportSettings &settings)
{
    QSet<const CDataNode *> living;
    const int thisYear = QDate::currentDate().year();
    ForEachRecord(RecordKind::Individual, [&](const CDataNode *n) {
        const auto *person = dynamic_cast<const CIndRec *>(n);
        if (person && Writes(n, settings) && person->IsProbablyLiving(thisYear))
            living.insert(n);
    });
    return living;
}

// A family with a partner the export withholds.
bool HasWithheldPartner(const CDataNode *family, const QSet<const CDataNode *> &living)
{
    for (const CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling())
        if ((c->GetTypeId() == RecTypeId::Husb || c->GetTypeId() == RecTypeId::Wife) &&
            living.contains(c->GetLinkedRecord()))
            return true;
    return false;
}

// The basic details of a probably living individual (the names without their
// sub-fields, the sex, the family links), or of a family with such a partner
// (its partner and child links).
bool WriteBasicDetails(GedcomStream &stream, const CRecordNode *record, bool individual)
{
    QChar letter;
    int id = 0;
    if (!GedcomXrefParts(record, &letter, &id))
        id = 0;
    if (!stream.writeRecordLine(0, letter, id, individual ? u"INDI" : u"FAM"))
        return false;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        const int type = c->GetTypeId();
        if (individual && type == RecTypeId::Name) {
            QString name;
            c->GetText(name);
            if (!stream.writeValueLines(1, u"NAME", name))
                return false;
        } else if (individual ? (type == RecTypeId::Sex || type == RecTypeId::Famc || type == RecTypeId::Fams)
                              : (type == RecTypeId::Husb || type == RecTypeId::Wife || type == RecTypeId::Chil)) {
            if (!c->WriteGedcom(stream, 1))
                return false;
        }
    }
    return true;
}
} // namespace

const GedcomExportState &GetGedcomExportState()
{
    return State();
}

bool GedcomExportLeavesOut(const CDataNode *record)
{
    const GedcomExportState &st = State();
    if (!st.running || !record || st.keptIn.contains(record))
        return false;
    return st.leftOut.contains(record) || (st.markedOnly && !record->HasFlag(kNodeMarked));
}

void GedcomExportSettings::SetDestination(GedcomExportDestination d)
{
    destination = d;
    notesToPlainText = d == GedcomExportDestination::OtherPrograms;
    if (d == GedcomExportDestination::OtherPrograms && mediaRecordsOption == 0)
        mediaRecordsOption = 1;
    else if (d != GedcomExportDestination::OtherPrograms && mediaRecordsOption == 1)
        mediaRecordsOption = 0;
}

QString GedcomExportMediaCopy(const QString &fullPath)
{
    GedcomExportState &st = State();
    if (!st.running || st.mediaCopyFolder.isEmpty() || fullPath.isEmpty())
        return QString();
    const QString original = QFileInfo(fullPath).absoluteFilePath();
    if (const auto it = st.mediaCopies.constFind(original); it != st.mediaCopies.constEnd())
        return it.value();
    if (!QFileInfo(original).isFile())
        return QString();
    if (!QDir().mkpath(st.mediaCopyFolder))
        return QString();
    // One name per file: a second "photo.jpg" from another folder becomes
    // "photo (2).jpg".
    const QFileInfo info(original);
    QString name = info.fileName();
    for (int n = 2; st.mediaCopyNames.contains(name.toLower()); ++n)
        name = info.suffix().isEmpty() ? QStringLiteral("%1 (%2)").arg(info.fileName()).arg(n)
                                       : QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
    const QString target = st.mediaCopyFolder + u'/' + name;
    // The folder belongs to this export file: a copy an earlier export left
    // there is replaced.
    if (QFileInfo(target).absoluteFilePath() != original) {
        QFile::remove(target);
        if (!QFile::copy(original, target))
            return QString();
    }
    st.mediaCopyNames.insert(name.toLower());
    const QString written = st.mediaCopyFolderName + u'/' + name;
    st.mediaCopies.insert(original, written);
    return written;
}

QString GedcomExportSettings::ToText() const
{
    QString out;
    for (const Key &k : kKeys) {
        const int v = k.intField ? this->*k.intField : int(this->*k.boolField);
        out += QStringLiteral("%1=%2\n").arg(QLatin1String(k.name)).arg(v);
    }
    out += QStringLiteral("Destination=%1\n").arg(int(destination));
    out += QStringLiteral("%1=%2\n").arg(QLatin1String(kLivingKey)).arg(int(living));
    return out;
}

GedcomExportSettings GedcomExportSettings::FromText(const QString &text)
{
    GedcomExportSettings s;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        bool ok = false;
        const int v = line.mid(eq + 1).trimmed().toInt(&ok);
        if (name == QLatin1String("Destination") && ok && v >= 0 && v <= 2)
            s.destination = GedcomExportDestination(v);
        else if (name == QLatin1String(kLivingKey) && ok && v >= 0 && v <= 2)
            s.living = GedcomExportLiving(v);
        else if (name == QLatin1String("OldMediaLayout") && ok && v == 1)   // the earlier key
            s.destination = GedcomExportDestination::ThisProgramV6;
        for (const Key &k : kKeys) {
            if (name != QLatin1String(k.name))
                continue;
            if (!ok || v < k.min || v > k.max)
                break;
            if (k.intField)
                s.*k.intField = v;
            else
                s.*k.boolField = v != 0;
        }
    }
    return s;
}

int GedcomExportLivingCount(const GedcomExportSettings &settings)
{
    return int(LivingWritten(settings).size());
}

int ExportGedcomFile(const QString &path, const GedcomExportSettings &settings, bool *internalError, QString *error)
{
    if (internalError)
        *internalError = false;
    GedcomWriteSettings ws;
    if (!gedcomExportFormat(settings.formatIndex, &ws.charset, &ws.withBom)) {
        if (error)
            *error = QStringLiteral("Unknown export format %1.").arg(settings.formatIndex);
        return int(UtFileErrorCause::Generic);
    }
    // A file for another program names itself by its file name only (not by
    // this computer's folders) and carries none of this program's own header
    // fields.
    ws.realPath = settings.ForOtherPrograms() ? QFileInfo(path).fileName() : path;
    ws.programHeaderFields = !settings.ForOtherPrograms();
    ws.markedOnly = settings.markedOnly;
    // Which records go in: the marked ones of a marked-only export, but the
    // submitter and the templates the written sources follow always; a file
    // for another program leaves out the templates no written source follows
    // (all of them when their fields are copied into notes).
    QSet<const CDataNode *> keptIn, leftOut;
    if (settings.ForOtherPrograms())
        leftOut = TemplatesLeftOut(settings, &keptIn);
    else if (settings.markedOnly)
        TemplatesLeftOut(settings, &keptIn);
    // GEDCOM 5.5.1 asks for one submitter, named by the header.
    if (const CRecordNode *submitter = ExportSubmitter()) {
        keptIn.insert(submitter);
        ws.headerSubmitter = GedcomXrefOf(submitter);
    } else {
        ws.addedRecordLines = MadeSubmitterLines(&ws.headerSubmitter);
    }
    // The probably living: in full only when the user chose it.
    const QSet<const CDataNode *> living =
        settings.living == GedcomExportLiving::FullDetails ? QSet<const CDataNode *>() : LivingWritten(settings);
    if (settings.living == GedcomExportLiving::LeaveOut)
        leftOut.unite(living);
    if (!living.isEmpty()) {
        ws.writeInstead = [&living](GedcomStream &s, const CRecordNode *record, bool *ok) {
            const bool individual = living.contains(record);
            if (!individual && !(record->GetRecordKind() == int(RecordKind::Family) && HasWithheldPartner(record, living)))
                return false;
            *ok = WriteBasicDetails(s, record, individual);
            return true;
        };
    }
    ws.includeRecord = [&keptIn, &leftOut, &settings](const CDataNode *record) {
        if (keptIn.contains(record))
            return true;
        return !leftOut.contains(record) && (!settings.markedOnly || record->HasFlag(kNodeMarked));
    };
    GedcomStream stream;
    QString why;
    if (!stream.openWrite(path, ws.charset, ws.withBom, &why)) {
        if (error)
            *error = why;
        return int(UtFileErrorCause::AccessDenied);
    }
    bool ok = false;
    {
        const QFileInfo target(path);
        const QString mediaFolder =
            target.absolutePath() + u'/' + target.completeBaseName() + QStringLiteral(" Media");
        ExportScope scope(settings, keptIn, leftOut, mediaFolder);
        ok = WriteGedcomTreeCaught(stream, ws, &why, internalError);
        State().unmappable = stream.unmappableCount();
    }
    return FinishGedcomWrite(stream, ok, why, error);
}
