#include "model/gedcom/gedcomvalidate.h"

#include "model/gedcom/loadreport.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/values/datenode.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/objrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

constexpr int kIndividual = 0;
constexpr int kFamily = 1;
constexpr int kMedia = 7;
constexpr int kHeader = 11;
constexpr int kSexTypeId = 3112;
constexpr int kFormTypeId = 3061;

QString ReportName(const QString &title)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%d-%02d-%02d %02d.%02d ", d.year(), d.month(), d.day(), t.hour(), t.minute()) + title +
           QStringLiteral(".txt");
}

QString WriteReport(const QString &folder, const QString &title, const QStringList &lines)
{
    const QString dir = folder.isEmpty() ? LoadReportUserFolder() : folder;
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return QString();
    const QString path = QDir(dir).filePath(ReportName(title));
    QString text = title + QStringLiteral("\r\n\r\n");
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return LoadReportWritePrivate(path, "\xEF\xBB\xBF" + text.toUtf8()) ? path : QString();
}

QString DisplayTextOf(const CDataNode *node)
{
    QString t;
    if (node)
        node->GetDisplayText(t, 0);
    return t;
}

// "Individual @I3@" for a record.
QString RecordLabel(const CRecordNode *record)
{
    const CTypeNode *type = record ? record->GetFieldType() : nullptr;
    QString label = type ? type->Label() : QStringLiteral("Record");
    const QString xref = CGedcomReaderLink::XrefOf(record);
    if (!xref.isEmpty())
        label += QStringLiteral(" @") + xref + u'@';
    return label;
}

// Depth-first over the fields of a record (the record itself not included).
template <class Fn>
void ForEachField(CDataNode *node, Fn &&fn)
{
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        fn(c);
        ForEachField(c, fn);
    }
}

template <class Fn>
void ForEachRecord(int firstKind, Fn &&fn)
{
    for (int kind = firstKind; kind < kRecordKindCount; ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            if (!r->IsDeleted())
                fn(kind, static_cast<CRecordNode *>(r));
    }
}

// Sex of an individual: 0 male, 1 female, 2 unknown, -1 none.
int SexOf(const CRecordNode *individual)
{
    const CDataNode *sex = individual ? individual->FindChild(kSexTypeId) : nullptr;
    if (!sex)
        return -1;
    const QString t = DisplayTextOf(sex).trimmed().toUpper();
    if (t.startsWith(u'M'))
        return 0;
    if (t.startsWith(u'F'))
        return 1;
    return 2;
}

bool HasLinkTo(const CRecordNode *from, int typeId, const CRecordNode *to)
{
    for (const CDataNode *c = from->GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted() && c->GetTypeId() == typeId && c->GetLinkedRecord() == to)
            return true;
    return false;
}

struct RecovererEntry
{
    int id;
    UdfRecoverer fn;
};

std::vector<RecovererEntry> &Recoverers()
{
    static std::vector<RecovererEntry> list;
    return list;
}

// Points a new link field at a record.
void PointLinkAt(CDataNode *link, CRecordNode *record)
{
    if (auto *assoc = dynamic_cast<CAssocNode *>(link)) {
        assoc->AssignTarget(record);
        return;
    }
    if (GetGedcomLinkSink().SetLinkTarget(link, record))
        return;
    if (auto *own = dynamic_cast<CGedcomReaderLink *>(link)) {
        own->SetTarget(record->GetRecordKind(), record->GetRecordId());
        return;
    }
    link->SetFromGedcomValue(u'@' + CGedcomReaderLink::XrefOf(record) + u'@');
}

// The FORM of a FILE field (or of the object itself, the older layout).
QString FormOf(const CDataNode *object, const CDataNode *file)
{
    const CDataNode *form = file ? file->FindChild(kFormTypeId) : nullptr;
    if (!form)
        form = object->FindChild(kFormTypeId);
    return DisplayTextOf(form).trimmed();
}

// A new link field of the type under the record, pointing at target, as an
// edit; null when the record's type has no such field.
CDataNode *AddLinkField(CRecordNode *record, int typeId, CRecordNode *target)
{
    CDataNode *link = record->AddChildOfType(typeId);
    if (!link)
        return nullptr;
    if (!link->IsLinkType()) {
        // No link class registered for the type yet: a reader link stands in.
        auto *own = new CGedcomReaderLink(link->GetFieldType());
        record->InsertChild(own, link, false);
        CUndoLog::RecordInsert(own);
        own->SetFlag(kNodeNew);
        own->MarkChanged();
        record->DeleteChild(link);
        link = own;
    }
    PointLinkAt(link, target);
    return link;
}

} // namespace

int ValidateData(int mode, int flags, bool importRequest, QString *reportPath, const QString &reportFolder,
                 const std::function<bool()> &stop, bool *stopped)
{
    bool halted = false;
    size_t walked = 0;
    const bool correctGeneral = (flags & kValidateCorrectGeneral) != 0;
    const bool correctMedia = (flags & kValidateCorrectMedia) != 0;
    QStringList lines;
    int problems = 0;
    // The report line of a problem (-1 when the report is full).
    auto add = [&](const QString &line) -> int {
        ++problems;
        if (lines.size() >= 20000)
            return -1;
        lines.append(line);
        return int(lines.size() - 1);
    };

    // What the corrections will change, gathered during the walk (the tree is
    // left as it is while it is walked), each with its report line.
    struct BrokenLink { CDataNode *field; int line; };
    struct MissingBack { CRecordNode *owner; CRecordNode *target; int backTypeId; int line; };
    struct WrongPartner { CRecordNode *family; CDataNode *field; CRecordNode *person; int typeId; int line; };
    struct MissingSex { CRecordNode *person; int sex; int line; };
    std::vector<BrokenLink> broken;
    std::vector<MissingBack> backs;
    std::vector<WrongPartner> partners;
    std::vector<MissingSex> sexes;
    // Media issues in walk order: a local object (blob -1) or the index of an
    // embedded-data media record in blobs.
    struct MediaIssue { int line; int blob; };
    std::vector<MediaIssue> mediaIssues;
    std::vector<CObjRec *> blobs;
    QSet<const CRecordNode *> sexAdded;

    QHash<int, QSet<int>> seenIds;
    int uncategorised = 0;
    ForEachRecord(0, [&](int kind, CRecordNode *record) {
        if (kind == kHeader || halted)
            return;
        if (stop && ++walked % 2048 == 0 && stop()) {
            halted = true;
            return;
        }
        const int id = record->GetRecordId();
        if (id > 0 && seenIds[kind].contains(id))
            add(QStringLiteral("%1: the record id is used by another record").arg(RecordLabel(record)));
        seenIds[kind].insert(id);

        ForEachField(record, [&](CDataNode *field) {
            const CTypeNode *type = field->GetFieldType();
            if (type && type->IsCustomTag())
                ++uncategorised;
            if (field->IsLinkType()) {
                CRecordNode *target = field->GetLinkedRecord();
                const QString text = DisplayTextOf(field);
                if (!target && !text.isEmpty() && !field->IsEmpty()) {
                    const int line = add(QStringLiteral("%1: %2 points to a missing record %3")
                                             .arg(RecordLabel(record), type ? type->Tag() : QString(), text));
                    broken.push_back({field, line});
                } else if (target && target->IsDeleted()) {
                    const int line = add(QStringLiteral("%1: %2 points to a deleted record")
                                             .arg(RecordLabel(record), type ? type->Tag() : QString()));
                    broken.push_back({field, line});
                }
            }
            if (auto *date = dynamic_cast<CDateNode *>(field)) {
                QString message;
                if (!date->IsEmpty() && !date->Validate(message))
                    add(QStringLiteral("%1: %2 %3: %4")
                            .arg(RecordLabel(record), field->GetParent()->GetFieldType()
                                                          ? field->GetParent()->GetFieldType()->Tag()
                                                          : QString(),
                                 DisplayTextOf(field), message.trimmed()));
            }
            // Media kept inside a record rather than as a media record (the
            // media checks of the Validate command).
            if (mode == 0 && field->GetTypeId() == TypeId::OBJEInline)
                mediaIssues.push_back({add(QStringLiteral("%1: a media object is kept in the record rather than "
                                                          "as a media record")
                                               .arg(RecordLabel(record))),
                                       -1});
        });
        if (mode == 0 && kind == kMedia)
            if (auto *media = dynamic_cast<CObjRec *>(record); media && media->GetBlobField()) {
                mediaIssues.push_back({add(QStringLiteral("%1: the media is embedded data (BLOB) rather than a file")
                                               .arg(RecordLabel(record))),
                                       int(blobs.size())});
                blobs.push_back(media);
            }

        // Family links in both directions, and partners by sex.
        if (kind == kFamily) {
            int husbands = 0, wives = 0;
            for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
                if (!c->IsDeleted() && c->GetLinkedRecord()) {
                    husbands += c->GetTypeId() == TypeId::HUSB;
                    wives += c->GetTypeId() == TypeId::WIFE;
                }
            for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
                const int tid = c->GetTypeId();
                CRecordNode *person = c->GetLinkedRecord();
                if (!person || c->IsDeleted() || person->IsDeleted())
                    continue;
                if ((tid == TypeId::HUSB || tid == TypeId::WIFE) && !HasLinkTo(person, TypeId::FAMS, record)) {
                    const int line = add(QStringLiteral("%1: %2 %3 has no FAMS link back to the family")
                                             .arg(RecordLabel(record), c->GetFieldType()->Tag(), RecordLabel(person)));
                    backs.push_back({record, person, TypeId::FAMS, line});
                }
                if (tid == TypeId::CHIL && !HasLinkTo(person, TypeId::FAMC, record)) {
                    const int line = add(QStringLiteral("%1: child %2 has no FAMC link back to the family")
                                             .arg(RecordLabel(record), RecordLabel(person)));
                    backs.push_back({record, person, TypeId::FAMC, line});
                }
                const int sex = SexOf(person);
                if ((tid == TypeId::HUSB && sex == 1) || (tid == TypeId::WIFE && sex == 0)) {
                    const int line = add(QStringLiteral("%1: %2 %3 is of the other sex")
                                             .arg(RecordLabel(record), c->GetFieldType()->Tag(), RecordLabel(person)));
                    // The partner's field becomes the one of the partner's sex
                    // when that place is free (else a couple of one sex).
                    const bool free = tid == TypeId::HUSB ? wives == 0 : husbands == 0;
                    if (free && person->GetRecordKind() == kIndividual)
                        partners.push_back({record, c, person, tid == TypeId::HUSB ? TypeId::WIFE : TypeId::HUSB, line});
                }
                if ((tid == TypeId::HUSB || tid == TypeId::WIFE) && sex == -1 && !sexAdded.contains(person)) {
                    const int line = add(QStringLiteral("%1: %2 %3 has no sex")
                                             .arg(RecordLabel(record), c->GetFieldType()->Tag(), RecordLabel(person)));
                    sexAdded.insert(person);
                    sexes.push_back({person, tid == TypeId::HUSB ? 0 : 1, line});
                }
            }
        } else if (kind == kIndividual) {
            const int sex = SexOf(record);
            for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
                CRecordNode *family = c->GetLinkedRecord();
                if (!family || c->IsDeleted() || family->IsDeleted())
                    continue;
                if (c->GetTypeId() == TypeId::FAMS && !HasLinkTo(family, TypeId::HUSB, record) &&
                    !HasLinkTo(family, TypeId::WIFE, record)) {
                    const int line = add(QStringLiteral("%1: spouse family %2 does not name the individual as a partner")
                                             .arg(RecordLabel(record), RecordLabel(family)));
                    // The partner's place follows the individual's sex.
                    if (sex == 0 || sex == 1)
                        backs.push_back({record, family, sex == 0 ? TypeId::HUSB : TypeId::WIFE, line});
                }
                if (c->GetTypeId() == TypeId::FAMC && !HasLinkTo(family, TypeId::CHIL, record)) {
                    const int line = add(QStringLiteral("%1: parent family %2 does not list the individual as a child")
                                             .arg(RecordLabel(record), RecordLabel(family)));
                    backs.push_back({record, family, TypeId::CHIL, line});
                }
            }
        }
    });
    if (uncategorised > 0)
        lines.append(QStringLiteral("Note: %1 uncategorised data field(s) (tags this program does not know).")
                         .arg(uncategorised));

    if (stopped)
        *stopped = halted;
    if (halted) {
        if (reportPath)
            reportPath->clear();
        return problems;
    }

    // The corrections, as edits in one step, committed at the end.
    int corrected = 0;
    auto mark = [&](int line) {
        ++corrected;
        if (line >= 0 && line < lines.size())
            lines[line] += QStringLiteral(" - corrected");
    };
    bool changed = false;
    if (correctGeneral && (!broken.empty() || !backs.empty() || !partners.empty() || !sexes.empty())) {
        const bool ownStep = CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen();
        if (ownStep)
            CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
        // A partner without sex gets the one of the place the family gives.
        for (const MissingSex &m : sexes) {
            bool set = false;
            if (auto *person = dynamic_cast<CIndRec *>(m.person))
                set = person->SetSex(m.sex, false);
            else if (CDataNode *field = m.person->AddChildOfType(kSexTypeId))
                set = field->SetFromGedcomValue(m.sex == 0 ? QStringLiteral("M") : QStringLiteral("F"));
            if (set) {
                mark(m.line);
                changed = true;
            }
        }
        // A link to a record that is not there is removed.
        for (const BrokenLink &b : broken)
            if (CDataNode *parent = b.field->GetParent(); parent && !b.field->IsDeleted() && parent->DeleteChild(b.field)) {
                mark(b.line);
                changed = true;
            }
        // A partner in the place of the other sex moves to the place of theirs;
        // the individual keeps the spouse-family link.
        for (const WrongPartner &w : partners) {
            if (w.field->IsDeleted() || HasLinkTo(w.family, w.typeId, w.person))
                continue;
            if (!AddLinkField(w.family, w.typeId, w.person))
                continue;
            w.family->DeleteChild(w.field);
            if (!HasLinkTo(w.person, TypeId::FAMS, w.family))
                AddLinkField(w.person, TypeId::FAMS, w.family);
            mark(w.line);
            changed = true;
        }
        // A one-way family link gets its reciprocal; a family never gets a
        // third partner.
        for (const MissingBack &m : backs) {
            if (m.owner->IsDeleted() || m.target->IsDeleted() || HasLinkTo(m.target, m.backTypeId, m.owner))
                continue;
            if (m.backTypeId == TypeId::HUSB || m.backTypeId == TypeId::WIFE) {
                int partnersNow = 0;
                for (const CDataNode *c = m.target->GetFirstChild(); c; c = c->GetNextSibling())
                    partnersNow += !c->IsDeleted() && c->GetLinkedRecord() &&
                                   (c->GetTypeId() == TypeId::HUSB || c->GetTypeId() == TypeId::WIFE);
                if (partnersNow >= 2)
                    continue;
            }
            if (AddLinkField(m.target, m.backTypeId, m.owner)) {
                mark(m.line);
                changed = true;
            }
        }
        if (ownStep)
            CUndoLog::EndStep();
    }
    if (changed)
        CDataNode::BroadcastAndCommit();
    // Media kept in records become media records; embedded data is saved in
    // the project's media folder.
    if (correctMedia && !mediaIssues.empty()) {
        int count = 0;
        CheckLocalMediaObjects(nullptr, false, &count);
        std::vector<bool> saved;
        for (CObjRec *media : blobs)
            saved.push_back(!media->IsDeleted() && media->ConvertBlobToMediaFile());
        for (const MediaIssue &issue : mediaIssues) {
            if (issue.blob >= 0 ? saved[size_t(issue.blob)] : count-- > 0)
                mark(issue.line);
        }
        if (std::find(saved.begin(), saved.end(), true) != saved.end())
            CDataNode::BroadcastAndCommit();
    }

    QString path;
    if (problems > 0) {
        lines.prepend(QStringLiteral("%1 problem(s) found%2.").arg(problems).arg(
            mode == 1 ? (importRequest ? QStringLiteral(" after the import") : QStringLiteral(" in the imported data"))
                      : QString()));
        if (correctGeneral || correctMedia)
            lines.insert(1, QStringLiteral("%1 problem(s) corrected.").arg(corrected));
        path = WriteReport(reportFolder, QStringLiteral("Validation Report"), lines);
    }
    if (reportPath)
        *reportPath = path;
    return problems;
}

int AddUdfRecoverer(UdfRecoverer recoverer)
{
    static int nextId = 1;
    const int id = nextId++;
    Recoverers().push_back(RecovererEntry{id, std::move(recoverer)});
    return id;
}

void RemoveUdfRecoverer(int id)
{
    auto &list = Recoverers();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const RecovererEntry &e) { return e.id == id; }),
               list.end());
}

bool UdfMayHoldLinks()
{
    bool found = false;
    ForEachRecord(0, [&](int, CRecordNode *record) {
        if (!found && record->HasUncategorisedData(true))
            found = true;
    });
    return found;
}

int RecoverUdfs(int mode, QString &reportPath, const QString &reportFolder)
{
    const QString title = mode == 1 ? QStringLiteral("Process imported Gedcom extensions on project creation")
                                    : QStringLiteral("Recover Uncategorised Data");
    struct Udf
    {
        CRecordNode *record;
        CDataNode *field;
    };
    std::vector<Udf> udfs;
    // Mode 1 walks the record-type table from its second entry (the header is
    // the first); the task does the same.
    CSchema *schema = GetDataTreeSchema();
    for (int row = 1; schema && row < kRecordTableRows; ++row) {
        const int kind = CSchema::RowToKind(row);
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            if (r->IsDeleted())
                continue;
            ForEachField(r, [&](CDataNode *field) {
                if (field->GetFieldType() && field->GetFieldType()->IsCustomTag())
                    udfs.push_back(Udf{static_cast<CRecordNode *>(r), field});
            });
        }
    }
    QStringList lines;
    int changes = 0;
    const bool ownStep = CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen();
    if (ownStep)
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    // Fields below a field recovered or deleted already are skipped. They are
    // looked for among the fields the record holds now, not through the field
    // itself: with change tracking off (a new project's import) a deleted
    // field no undo step holds is freed at once, and its sub-fields with it.
    const CRecordNode *liveRecord = nullptr;
    QSet<const CDataNode *> liveFields;
    for (const Udf &udf : udfs) {
        if (udf.record != liveRecord) {
            liveRecord = udf.record;
            liveFields.clear();
            ForEachField(udf.record, [&](CDataNode *field) { liveFields.insert(field); });
        }
        if (!liveFields.contains(udf.field))
            continue;
        CDataNode *field = udf.field;
        if (!field->GetParent())
            continue;
        CDataNode *parent = field->GetParent();
        const CTypeNode *custom = field->GetFieldType();
        const CTypeNode *known = nullptr;
        // The parent's type may know the tag now (a schema type that was hidden
        // or added after the file was read).
        if (const CTypeNode *pt = parent->GetFieldType()) {
            for (CTypeNode *t = pt->FirstChildType(); t; t = t->NextSibling()) {
                const CTypeNode *target = t->Target();
                if (target && !target->IsCustomTag() && target->GetGedcomTag() == custom->Tag()) {
                    known = target;
                    break;
                }
            }
        }
        QString note;
        if (known) {
            CDataNode *made = parent->AddChild(known, false, field, true, true);
            if (made) {
                const QString value = DisplayTextOf(field);
                if (value.isEmpty() || made->SetFromGedcomValue(value)) {
                    while (CDataNode *child = field->GetFirstChild())
                        child->MoveTo(made, nullptr);
                    parent->DeleteChild(field);
                    ++changes;
                    liveRecord = nullptr;   // the record's fields are looked at again
                    lines.append(QStringLiteral("%1: %2 is now a %3 field")
                                     .arg(RecordLabel(parent->GetOwnerRecord()), custom->Tag(), known->Label()));
                    continue;
                }
                parent->DeleteChild(made);
            }
        }
        for (const RecovererEntry &r : Recoverers()) {
            note.clear();
            if (r.fn && r.fn(field, &note)) {
                ++changes;
                liveRecord = nullptr;
                if (!note.isEmpty())
                    lines.append(note);
                break;
            }
        }
    }
    if (ownStep)
        CUndoLog::EndStep();
    if (changes > 0)
        CDataNode::BroadcastAndCommit();
    reportPath.clear();
    if (changes > 0) {
        lines.prepend(QStringLiteral("%1 change(s).").arg(changes));
        reportPath = WriteReport(reportFolder, title, lines);
    }
    return changes;
}

void CheckLocalMediaObjects(IGedcomProgress *progress, bool withProgress, int *count)
{
    if (withProgress && progress)
        progress->SetProgressText(QStringLiteral("Checking for local media objects..."));
    CDataNode *mediaRoot = CDataNode::GetRecordRoot(kMedia);
    if (!mediaRoot)
        return;
    std::vector<CDataNode *> objects;
    ForEachRecord(0, [&](int, CRecordNode *record) {
        ForEachField(record, [&](CDataNode *field) {
            if (field->GetTypeId() == TypeId::OBJEInline)
                objects.push_back(field);
        });
    });
    const bool ownStep = CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen();
    if (ownStep)
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    qint64 done = 0;
    for (CDataNode *object : objects) {
        if (withProgress && progress)
            progress->SetProgress(++done, qint64(objects.size()));
        CDataNode *parent = object->GetParent();
        const CTypeNode *parentType = parent ? parent->GetFieldType() : nullptr;
        const CTypeNode *linkType = parentType ? parentType->FindChildById(TypeId::OBJE) : nullptr;
        if (!linkType)
            continue;
        const int files = object->CountChildren(TypeId::FILE);
        const CDataNode *file = object->FindChild(TypeId::FILE);
        CRecordNode *media = nullptr;
        if (files <= 1 && file) {
            const QString path = DisplayTextOf(file);
            const QString form = FormOf(object, file);
            for (CDataNode *m = mediaRoot->GetFirstChild(); m && !media; m = m->GetNextSibling()) {
                if (m->IsDeleted())
                    continue;
                const CDataNode *mf = m->FindChild(TypeId::FILE);
                if (!mf || DisplayTextOf(mf) != path)
                    continue;
                const QString mform = FormOf(m, mf);
                if (form.isEmpty() || mform.isEmpty() || form.compare(mform, Qt::CaseInsensitive) == 0)
                    media = static_cast<CRecordNode *>(m);
            }
        }
        if (!media) {
            media = static_cast<CRecordNode *>(mediaRoot->AddChild(nullptr, false, nullptr, true, true));
            if (!media)
                continue;
            CDataNode *newFile = nullptr;
            for (const CDataNode *c = object->GetFirstChild(); c; c = c->GetNextSibling()) {
                if (c->IsDeleted())
                    continue;
                // A format given beside the file (the older layout) goes under the file.
                if (c->GetTypeId() == kFormTypeId && newFile) {
                    CDataNode::CopySubtreeTo(c, newFile, false);
                    continue;
                }
                CDataNode *copy = CDataNode::CopySubtreeTo(c, media, false);
                if (copy && copy->GetTypeId() == TypeId::FILE && !newFile)
                    newFile = copy;
            }
            // The copies take their values without the file's format telling
            // the record its kind (as reading it does): the kind comes from
            // the format now, so that the import's keyword of the kind, the
            // Media Window and the thumbnails see a picture as one.
            if (auto *item = dynamic_cast<CObjRec *>(media))
                MediaLoad::SetKindFromStoredFormat(item);
        }
        CDataNode *link = parent->AddChild(linkType, false, object, true, true);
        if (!link)
            continue;
        if (!link->IsLinkType()) {
            // No link class registered for the type yet: a reader link stands in.
            auto *own = new CGedcomReaderLink(linkType);
            parent->InsertChild(own, link, false);
            CUndoLog::RecordInsert(own);
            own->SetFlag(kNodeNew);
            own->MarkChanged();
            parent->DeleteChild(link);
            link = own;
        }
        PointLinkAt(link, media);
        parent->DeleteChild(object);
        if (count)
            ++*count;
    }
    if (ownStep)
        CUndoLog::EndStep();
    CDataNode::BroadcastAndCommit();
}

int FixDateOrderOfAllRecords(CLoadReport *report, const std::function<bool()> &stop)
{
    int changed = 0;
    int walked = 0;
    const bool ownStep = CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen();
    if (ownStep)
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    for (int kind : {kFamily, kIndividual}) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            if (stop && (++walked & 255) == 0 && stop())
                break;
            if (r->IsDeleted())
                continue;
            auto *record = static_cast<CRecordNode *>(r);
            QStringList what;
            if (auto *individual = dynamic_cast<CIndRec *>(record)) {
                if (!individual->AreSpousesInMarriageOrder() && individual->ReorderSpouses())
                    what << QStringLiteral("spouses put in marriage order");
            } else if (auto *family = dynamic_cast<CFamRec *>(record)) {
                if (!family->AreChildrenInBirthOrder() && family->ReorderChildren())
                    what << QStringLiteral("children put in birth order");
            }
            if (!record->AreFactsInDateOrder() && record->ReorderFacts())
                what << QStringLiteral("events and attributes put in date order");
            if (!record->AreLdsOrdinancesInDateOrder() && record->ReorderLdsOrdinances())
                what << QStringLiteral("LDS ordinances put in date order");
            if (what.isEmpty())
                continue;
            ++changed;
            // The report keeps the text of its first entries only.
            if (report)
                report->Note(0, report->KeepsText() ? RecordLabel(record) + QStringLiteral(": ") +
                                                          what.join(QStringLiteral(", "))
                                                    : QString());
        }
    }
    if (ownStep)
        CUndoLog::EndStep();
    if (changed > 0)
        CDataNode::BroadcastAndCommit();
    return changed;
}
