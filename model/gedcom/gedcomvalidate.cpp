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

} // namespace

int ValidateData(int mode, int flags, bool importRequest, QString *reportPath, const QString &reportFolder,
                 const std::function<bool()> &stop, bool *stopped)
{
    bool halted = false;
    size_t walked = 0;
    Q_UNUSED(flags);
    QStringList lines;
    int problems = 0;
    auto add = [&](const QString &line) {
        ++problems;
        if (lines.size() < 20000)
            lines.append(line);
    };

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
                    add(QStringLiteral("%1: %2 points to a missing record %3")
                            .arg(RecordLabel(record), type ? type->Tag() : QString(), text));
                } else if (target && target->IsDeleted()) {
                    add(QStringLiteral("%1: %2 points to a deleted record").arg(RecordLabel(record), type->Tag()));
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
        });

        // Family links in both directions, and partners by sex.
        if (kind == kFamily) {
            for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
                const int tid = c->GetTypeId();
                CRecordNode *person = c->GetLinkedRecord();
                if (!person || c->IsDeleted())
                    continue;
                if ((tid == TypeId::HUSB || tid == TypeId::WIFE) && !HasLinkTo(person, TypeId::FAMS, record))
                    add(QStringLiteral("%1: %2 %3 has no FAMS link back to the family")
                            .arg(RecordLabel(record), c->GetFieldType()->Tag(), RecordLabel(person)));
                if (tid == TypeId::CHIL && !HasLinkTo(person, TypeId::FAMC, record))
                    add(QStringLiteral("%1: child %2 has no FAMC link back to the family")
                            .arg(RecordLabel(record), RecordLabel(person)));
                const int sex = SexOf(person);
                if ((tid == TypeId::HUSB && sex == 1) || (tid == TypeId::WIFE && sex == 0))
                    add(QStringLiteral("%1: %2 %3 is of the other sex")
                            .arg(RecordLabel(record), c->GetFieldType()->Tag(), RecordLabel(person)));
            }
        } else if (kind == kIndividual) {
            for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
                CRecordNode *family = c->GetLinkedRecord();
                if (!family || c->IsDeleted())
                    continue;
                if (c->GetTypeId() == TypeId::FAMS && !HasLinkTo(family, TypeId::HUSB, record) &&
                    !HasLinkTo(family, TypeId::WIFE, record))
                    add(QStringLiteral("%1: spouse family %2 does not name the individual as a partner")
                            .arg(RecordLabel(record), RecordLabel(family)));
                if (c->GetTypeId() == TypeId::FAMC && !HasLinkTo(family, TypeId::CHIL, record))
                    add(QStringLiteral("%1: parent family %2 does not list the individual as a child")
                            .arg(RecordLabel(record), RecordLabel(family)));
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
    QString path;
    if (problems > 0) {
        lines.prepend(QStringLiteral("%1 problem(s) found%2.").arg(problems).arg(
            mode == 1 ? (importRequest ? QStringLiteral(" after the import") : QStringLiteral(" in the imported data"))
                      : QString()));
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

int FixDateOrderOfAllRecords(CLoadReport *report)
{
    int changed = 0;
    const bool ownStep = CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen();
    if (ownStep)
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    for (int kind : {kFamily, kIndividual}) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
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
