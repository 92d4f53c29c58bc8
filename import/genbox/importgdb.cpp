#include "import/genbox/importgdb.h"
#include "import/importwalk.h"

#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "import/db/adodb.h"
#include "model/dates/datevalue.h"
#include "model/dates/dtdate.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include <QDir>
#include <QFileInfo>

namespace {

using ImportRows::newRecord;
using ImportRows::number;
using ImportRows::text;

constexpr int kName = 3078;
constexpr int kRfn = 3109;
constexpr int kSsn = 3118;
constexpr int kIdno = 3067;
constexpr int kRefn = 3102;
constexpr int kNote = 3085;
constexpr int kDate = 3042;
constexpr int kPlac = 3096;
constexpr int kAddr = 3002;
constexpr int kAge = 3007;
constexpr int kCaus = 3025;
constexpr int kDeath = 3043;
constexpr int kResi = 3106;
constexpr int kTitl = 3127;
constexpr int kAbbr = 3001;
constexpr int kAuth = 3014;
constexpr int kPubl = 3100;
constexpr int kText = 3125;
constexpr int kSourceType = 3147;
constexpr int kSour = 3115;
constexpr int kPage = 3093;
constexpr int kData = 3041;
constexpr int kForm = 3061;
constexpr int kWitness = 3157;
constexpr int kRole = 3111;

// The place chain and the place names stop after this many links.
constexpr int kMaxPlaceLinks = 15;

CGdbImportHooks g_defaultHooks;
CGdbImportHooks *g_hooks = nullptr;

void setText(CDataNode *node, int typeId, const QString &value)
{
    if (node && !value.isEmpty())
        node->SetChildText(typeId, value);
}

bool multiLine(const QString &s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

// The spouse family of the individual that has no second partner.
CFamRec *loneFamily(const CIndRec *individual)
{
    for (CFamRec *f = individual->GetNextSpouseFamily(nullptr); f; f = individual->GetNextSpouseFamily(f))
        if (f->CountPartners() == 1)
            return f;
    return nullptr;
}

// The type of the records of a list (of its first record when it has one).
const CTypeNode *recordType(RecordKind kind)
{
    const CDataNode *root = CDataNode::GetRecordRoot(int(kind));
    if (!root)
        return nullptr;
    return root->GetFirstChild() ? root->GetFirstChild()->GetFieldType() : root->GetFieldType();
}

const char *const kSelectCitations =
    "SELECT [Ind Ref], [Ind Ref2], [Ind Ref3], [Event Ref], [Source Ref], [Where In Source], [Lead Text], "
    "[Excerpt Text] FROM Citations WHERE ";

} // namespace

void SetGdbImportHooks(CGdbImportHooks *hooks) { g_hooks = hooks; }
CGdbImportHooks &GetGdbImportHooks() { return g_hooks ? *g_hooks : g_defaultHooks; }

bool GdbDecodeSecondDate(DTDate *out, const QString &value)
{
    int end = 0;
    while (end < value.size() && (value.at(end).isDigit() || (end == 0 && value.at(0) == QLatin1Char('-'))))
        ++end;
    bool ok = false;
    const qint64 v = value.left(end).toLongLong(&ok);
    if (!ok || v < 0)
        return false;
    const int year = int(v / 100000);
    if (year <= 0 || year > 9999)
        return false;
    const int month = int((v / 1000) % 100);
    int day = int((v / 10) % 100);
    if (day >= 32)
        day = 0;
    *out = DTDate::make(day, month > 12 ? 0 : month, year);
    return true;
}

bool GdbDecodeDate(CDateValue &date, int sortDate, const QString &dateText)
{
    date.Clear();
    QString phrase;
    bool textDate = false;
    bool dual = false;
    if (sortDate == 0) {
        phrase = dateText;
    } else if (!dateText.isEmpty()) {
        if (dateText.startsWith(QLatin1Char('|'))) {
            textDate = true;
            if (dateText.size() >= 3) {
                const QChar second = dateText.at(1);
                if (second == QLatin1Char('%') && dateText.at(2) == QLatin1Char('|')) {
                    textDate = false;
                    dual = true;
                } else if (second == QLatin1Char('E') || second == QLatin1Char('S')) {
                    phrase = dateText.mid(dateText.lastIndexOf(QLatin1Char('|')) + 1);
                }
            }
        } else {
            phrase = dateText;
        }
    }
    if (phrase.size() >= 2 && phrase.startsWith(QLatin1Char('(')) && phrase.endsWith(QLatin1Char(')')))
        phrase = phrase.mid(1, phrase.size() - 2);
    if (sortDate == 0 || textDate) {
        if (phrase.isEmpty())
            return false;
        return date.SetPhrase(phrase, nullptr) && date.GetKind() != 0;
    }
    const qint64 v = qAbs(qint64(sortDate));
    const int code = int(v % 10);
    int day = int((v / 10) % 100);
    int month = int((v / 1000) % 100);
    const int year = int(v / 100000);
    if (year <= 0 || year > 9999)
        return false;
    if (day >= 32)
        day = 0;
    if (month > 12)
        month = 0;
    const bool bc = sortDate < 0;
    if (bc) {
        day = 0;
        month = 0;
    }
    DTDate first = DTDate::make(day, month, year, bc);
    first.dual = dual ? 1 : 0;
    DTDate second;
    bool ok = false;
    switch (code) {
    case 0: ok = date.SetDates(&first, nullptr, CDateValue::KindRange, CDateValue::QualBef); break;
    case 1: ok = date.SetDates(&first, nullptr, CDateValue::KindPeriod, CDateValue::QualTo); break;
    case 2:
        ok = phrase.isEmpty() ? date.SetDates(&first, nullptr, CDateValue::KindSimple, CDateValue::QualNone)
                              : date.SetInterpreted(phrase, &first);
        break;
    case 3: ok = date.SetDates(&first, nullptr, CDateValue::KindApprox, CDateValue::QualCal); break;
    case 4: ok = date.SetDates(&first, nullptr, CDateValue::KindApprox, CDateValue::QualEst); break;
    case 5: ok = date.SetDates(&first, nullptr, CDateValue::KindApprox, CDateValue::QualAbt); break;
    case 6: ok = !phrase.isEmpty() && date.SetPhrase(phrase, nullptr); break;
    case 7:
        ok = !phrase.isEmpty() && GdbDecodeSecondDate(&second, phrase) &&
             date.SetDates(&first, &second, CDateValue::KindRange, CDateValue::QualBetAnd);
        break;
    case 8:
        if (phrase.isEmpty())
            ok = date.SetDates(&first, nullptr, CDateValue::KindPeriod, CDateValue::QualFrom);
        else
            ok = GdbDecodeSecondDate(&second, phrase) &&
                 date.SetDates(&first, &second, CDateValue::KindPeriod, CDateValue::QualFromTo);
        break;
    case 9: ok = date.SetDates(&first, nullptr, CDateValue::KindRange, CDateValue::QualAft); break;
    default: break;
    }
    if (!ok || date.GetKind() == 0) {
        date.Clear();
        return false;
    }
    return true;
}

CImportGdb::CImportGdb()
{
    m_individuals.reserve(19997);
    m_families.reserve(19997);
    m_events.reserve(19997);
    m_sources.reserve(5113);
    m_media.reserve(5113);
    m_places.reserve(409);
}

CImportGdb::~CImportGdb() { delete m_db; }

template <typename Act>
bool CImportGdb::WalkRows(CADORecordset &rows, int pageSize, bool stepBar, Act act)
{
    return ImportWalkRows(rows, pageSize, *m_progress, stepBar, act);
}

void CImportGdb::AppendNote(CDataNode *node, const QString &value, const QString &prefix, int typeId)
{
    ImportAppendNote(node, typeId ? typeId : kNote, prefix, value);
}

bool CImportGdb::OpenDatabase(const QString &path)
{
    delete m_db;
    m_db = new CADODatabase;
    const QString connection =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + path +
        QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:System database=\"\";Jet "
                       "OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;Jet "
                       "OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk "
                       "Transactions=1;Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
                       "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;Jet "
                       "OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
    if (m_db->Open(connection, QString(), QString()))
        return true;
    m_log.append(m_db->LastError());
    return false;
}

bool CImportGdb::Prepare(void *, const QString &path, ImportMediaFolderList *list, bool *cancelled)
{
    return AskMediaFolders(path, list, cancelled);
}

bool CImportGdb::AskMediaFolders(const QString &path, ImportMediaFolderList *list, bool *cancelled)
{
    if (!list)
        return true;
    const QString file = UtToSlashes(path);
    if (OpenDatabase(file)) {
        CQuietImportProgress quiet;
        m_progress = &quiet;
        try {
            CollectMediaFolderCodes(list);
        } catch (const CADOException &e) {
            m_log.append(e.Message());
        }
        m_progress = nullptr;
        m_db->Close();
    }
    QString running;
    for (ImportMediaFolder *entry = list->Head(); entry; entry = entry->next) {
        const QString initial = running.isEmpty() ? UtGetFolderOfPath(file, false) : running;
        QString chosen;
        const int answer = GetGdbImportHooks().AskMediaFolder(entry->code, entry->example, initial, &chosen);
        if (answer == CGdbImportHooks::kCancel) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
        if (answer == CGdbImportHooks::kOk) {
            entry->folder = chosen;
            running = chosen;
        }
    }
    return true;
}

void CImportGdb::CollectMediaFolderCodes(ImportMediaFolderList *list)
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT [File Name] FROM Multimedia"));
    WalkRows(rows, 500, false, [&] {
        const QString name = text(rows, "File Name");
        if (!name.startsWith(QLatin1Char('"')))
            return;
        int pos = 0;
        QString code;
        if (UtParseQuotedString(name, pos, code) && !code.isEmpty() && !list->Find(code))
            list->Add(code, QString(), name);
    });
}

int CImportGdb::Run(const QString &path, bool copyMedia, ImportMediaFolderList *list, const TmgImportOptions *)
{
    Import(path, copyMedia, list);
    return kNoResult;
}

void CImportGdb::Import(const QString &path, bool copyMedia, ImportMediaFolderList *list)
{
    CQuietImportProgress quiet;
    m_progress = progress ? progress : &quiet;
    m_list = list;
    m_progress->SetStepText(QStringLiteral("Starting Import"), true, 0, 0);
    m_copyMedia = copyMedia;
    const QString file = UtToSlashes(path);
    m_folder = UtGetFolderOfPath(file, false);
    try {
        if (OpenDatabase(file)) {
            ImportAll();
            m_db->Close();
        }
    } catch (const CADOException &e) {
        m_log.append(e.Message());
        m_log.append(QStringLiteral("The import ended here."));
    } catch (...) {
        m_log.append(QStringLiteral("The import ended on an unexpected error."));
    }
    m_list = nullptr;
    m_progress = nullptr;
}

void CImportGdb::Step(int n, const char *stepText)
{
    m_stepsShown.append(QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(stepText)));
    m_progress->SetStepText(QString::fromLatin1(stepText), true, n, 17);
}

void CImportGdb::ImportAll()
{
    // Steps without a guard of their own: an error ends the import.
    const auto guarded = [this](void (CImportGdb::*run)()) {
        try {
            (this->*run)();
        } catch (const CADOException &e) {
            m_log.append(e.Message());
        }
    };
    const auto stop = [this] { return m_progress->IsCancelled(); };

    Step(1, "Importing individual records");
    ImportIndividuals();
    if (stop())
        return;
    Step(2, "Importing individual names");
    guarded(&CImportGdb::ImportNames);
    if (stop())
        return;
    Step(3, "Importing family records");
    ImportFamilies();
    if (stop())
        return;
    Step(4, "Importing source records");
    if (!ImportSources(true)) {
        Step(4, "Importing source records");
        ImportSources(false);
    }
    if (stop())
        return;
    Step(5, "Importing family links");
    ImportChildLinks();
    if (stop())
        return;
    Step(6, "Importing place information");
    guarded(&CImportGdb::ImportPlaces);
    if (stop())
        return;
    Step(7, "Importing individual and family facts");
    ImportFacts();
    if (stop())
        return;
    Step(8, "Importing media");
    guarded(&CImportGdb::ImportMedia);
    if (stop())
        return;
    Step(9, "Importing media links");
    guarded(&CImportGdb::ImportMediaLinks);
    if (stop())
        return;
    Step(10, "Importing source citations");
    guarded(&CImportGdb::ImportCitations);
    if (stop())
        return;
    static const struct
    {
        char kind;
        const char *text;
    } notes[] = {{'I', "Importing individual record notes"},
                 {'F', "Importing family record notes"},
                 {'E', "Importing fact notes"},
                 {'S', "Importing source record notes"}};
    for (int i = 0; i < 4; ++i) {
        Step(11 + i, notes[i].text);
        try {
            ImportNotes(notes[i].kind);
        } catch (const CADOException &e) {
            m_log.append(e.Message());
        }
        if (stop())
            return;
    }
    Step(15, "Importing witness information");
    guarded(&CImportGdb::ImportWitnesses);
    if (stop())
        return;
    Step(16, "Checking data ordering for individuals");
    CheckIndividualOrder();
    if (stop())
        return;
    Step(17, "Checking data ordering for families");
    CheckFamilyOrder();
}

void CImportGdb::ImportIndividuals()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT ID, Sex FROM Individuals ORDER BY ID"));
    WalkRows(rows, 500, true, [&] {
        const int id = number(rows, "ID");
        if (id <= 0)
            return;
        auto *person = dynamic_cast<CIndRec *>(newRecord(RecordKind::Individual));
        if (!person)
            return;
        person->SetIdWhenHigher(id);
        m_individuals.insert(id, person);
        const QString sex = text(rows, "Sex");
        if (sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
            person->SetSex(0, true);
        else if (sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
            person->SetSex(1, true);
    });
}

void CImportGdb::ImportNames()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT [Ind ID], Type, Name FROM [Individual Names] ORDER BY [Ind ID], Principal, "
                             "Sequence"));
    CTypeNode *afn = nullptr;
    bool afnLooked = false;
    WalkRows(rows, 500, true, [&] {
        const int id = number(rows, "Ind ID");
        CIndRec *person = id > 0 ? m_individuals.value(id) : nullptr;
        if (!person)
            return;
        const QString name = text(rows, "Name");
        const int type = number(rows, "Type");
        if (type == 8) {
            if (!afnLooked) {
                afn = CTypeNode::FindFactType(true, false, QStringLiteral("AFN"), true);
                afnLooked = true;
            }
            if (afn)
                if (CDataNode *field = person->AddChild(afn, true))
                    field->SetTextValue(name);
            return;
        }
        const int typeId = type == 9 ? kRfn : type == 10 ? kSsn : type == 11 ? kIdno : type == 12 ? kRefn : kName;
        // One field a row: a new one, or an empty one of the kind reused.
        if (CDataNode *field = person->AddChildOfType(typeId, true))
            field->SetTextValue(name);
    });
}

void CImportGdb::ImportFamilies()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT ID, Father, Mother FROM Families ORDER BY ID"));
    WalkRows(rows, 500, true, [&] {
        const int fatherId = number(rows, "Father");
        const int motherId = number(rows, "Mother");
        CIndRec *father = fatherId > 0 ? m_individuals.value(fatherId) : nullptr;
        CIndRec *mother = motherId > 0 ? m_individuals.value(motherId) : nullptr;
        if (!father && !mother)
            return;
        CFamRec *family = nullptr;
        if (father && mother) {
            family = GetOrCreateCoupleFamily(father, mother);
        } else {
            CIndRec *partner = father ? father : mother;
            family = loneFamily(partner);
            if (!family)
                family = GetOrCreateCoupleFamily(partner, nullptr);
        }
        if (!family)
            return;
        const int id = number(rows, "ID");
        family->SetIdWhenHigher(id);
        m_families.insert(id, family);
    });
}

bool CImportGdb::ImportSources(bool withTemplates)
{
    try {
        CADORecordset rows(m_db);
        rows.Open(withTemplates
                      ? QStringLiteral("SELECT S.ID, S.Name, S.Title, S.[Short Name], S.Author, S.Publisher, "
                                       "S.[Source Text], T.Name AS Type FROM Sources AS S LEFT JOIN [Source Templates] "
                                       "AS T ON S.Type = T.ID ORDER BY S.ID")
                      : QStringLiteral("SELECT ID, Name, Title, [Short Name], Author, Publisher, [Source Text] FROM "
                                       "Sources WHERE [Ref Type] = 'S' ORDER BY ID"));
        WalkRows(rows, 500, true, [&] {
            const int id = number(rows, "ID");
            auto *source = dynamic_cast<CRecordNode *>(newRecord(RecordKind::Source));
            if (!source)
                return;
            source->SetIdWhenHigher(id);
            m_sources.insert(id, source);
            const QString name = text(rows, "Name");
            const QString title = text(rows, "Title");
            setText(source, kTitl, name);
            if (!title.isEmpty()) {
                if (name.isEmpty() && !multiLine(title))
                    setText(source, kTitl, title);
                else
                    AppendNote(source, title, QStringLiteral("Title: "), 0);
            }
            setText(source, kAbbr, text(rows, "Short Name"));
            setText(source, kAuth, text(rows, "Author"));
            setText(source, kPubl, text(rows, "Publisher"));
            setText(source, kText, text(rows, "Source Text"));
            if (withTemplates)
                setText(source, kSourceType, text(rows, "Type"));
        });
        return true;
    } catch (const CADOException &e) {
        m_log.append(e.Message());
        return false;
    }
}

void CImportGdb::ImportChildLinks()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT [Child Ref], [Family Ref] FROM [Child to Family Links] ORDER BY [Family Ref]"));
    int lastFamilyId = 0;
    CFamRec *family = nullptr;
    WalkRows(rows, 5000, true, [&] {
        const int childId = number(rows, "Child Ref");
        CIndRec *child = childId > 0 ? m_individuals.value(childId) : nullptr;
        const int familyId = number(rows, "Family Ref");
        if (familyId != lastFamilyId) {
            lastFamilyId = familyId;
            family = m_families.value(familyId);
        }
        if (!child || !family)
            return;
        CIndRec *husband = nullptr;
        CIndRec *wife = nullptr;
        family->GetPartners(&husband, &wife);
        if (child != husband && child != wife && !family->HasChild(child))
            family->AddChildLink(child, nullptr, true);
    });
}

void CImportGdb::ImportPlaces()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT ID, [Level], [Parent ID], Name FROM [Place Names]"));
    WalkRows(rows, 500, true, [&] {
        const int id = number(rows, "ID");
        const QString name = text(rows, "Name");
        if (id > 0 && !name.isEmpty())
            m_places.insert(id, Place{number(rows, "Parent ID"), number(rows, "Level"), name});
    });
}

int CImportGdb::ComposePlaceText(int id, QString *out, bool takeFirst, bool inclusive, int limit, int count) const
{
    if (count >= kMaxPlaceLinks)
        return 0;
    while (true) {
        const auto found = m_places.constFind(id);
        if (found == m_places.constEnd())
            return 0;
        const Place &entry = found.value();
        if (!takeFirst && entry.level < limit)
            return id;
        if (!out->isEmpty())
            *out += QStringLiteral(", ");
        *out += entry.name;
        id = entry.parent;
        if (id == 0)
            return 0;
        if (inclusive ? entry.level <= limit : entry.level < limit)
            return id;
        ++count;
        takeFirst = false;
        if (count >= kMaxPlaceLinks)
            return 0;
    }
}

QString CImportGdb::LookupEventTagName(const QString &tag, int languageId)
{
    CADORecordset rows(m_db);
    const QString condition = languageId ? QStringLiteral("[Language] = %1 AND ").arg(languageId) : QString();
    rows.Open(QStringLiteral("SELECT Name FROM [Event Tags] WHERE %1Tag = \"%2\"").arg(condition, tag));
    rows.SetPageSize(5);
    return rows.IsEOF() ? QString() : text(rows, "Name");
}

CTypeNode *CImportGdb::GetFactTypeForTag(bool individual, bool event, const QString &rawTag)
{
    const QString tag = rawTag.trimmed();
    if (tag.isEmpty())
        return nullptr;
    const QString key = QLatin1String(individual ? "I" : "F") + QLatin1String(event ? "E" : "A") + tag;
    const auto cached = m_tagTypes.constFind(key);
    if (cached != m_tagTypes.constEnd())
        return cached.value();
    QString name;
    bool failed = false;
    for (int language : {1033, 2057, 3081, 4105, 5129, 7177, 6153}) {
        try {
            name = LookupEventTagName(tag, language);
        } catch (const CADOException &) {
            failed = true;
        }
        if (failed || !name.isEmpty())
            break;
    }
    if (name.isEmpty()) {
        try {
            name = LookupEventTagName(tag, 0);
        } catch (const CADOException &) {
        }
    }
    name = name.trimmed();
    if (name.isEmpty())
        name = tag;
    CTypeNode *type = CTypeNode::FindFactType(individual, event, name, true);
    m_tagTypes.insert(key, type);
    return type;
}

void CImportGdb::ImportFacts()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT ID, Tag, Primary, Spouse, Other, [Sort Date], Date, Place, Text, [Age Primary], "
                             "[Age Spouse], [Age Other] FROM Events WHERE [Ref Type] = 'E'"));
    const CTypeNode *indType = recordType(RecordKind::Individual);
    const CTypeNode *famType = recordType(RecordKind::Family);
    WalkRows(rows, 5000, true, [&] {
        const QString factText = text(rows, "Text");
        const bool event = factText.isEmpty() || multiLine(factText);
        const QString tag = text(rows, "Tag");
        const int primaryId = number(rows, "Primary");
        const int spouseId = number(rows, "Spouse");
        const int otherId = number(rows, "Other");
        CDataNode *owner = nullptr;
        const CTypeNode *type = nullptr;
        QString age;
        if (otherId > 0) {
            CIndRec *person = m_individuals.value(otherId);
            owner = person;
            type = indType && !tag.isEmpty() ? indType->FindChildByTag(tag) : nullptr;
            if (!type && person)
                type = GetFactTypeForTag(true, event, tag);
            age = text(rows, "Age Other");
        } else if (primaryId > 0 && spouseId > 0) {
            CIndRec *primary = m_individuals.value(primaryId);
            CIndRec *spouse = m_individuals.value(spouseId);
            if (primary)
                owner = spouse ? primary->FindSpouseFamilyWith(spouse) : loneFamily(primary);
            else if (spouse)
                owner = loneFamily(spouse);
            type = famType && !tag.isEmpty() ? famType->FindChildByTag(tag) : nullptr;
            if (!type)
                type = GetFactTypeForTag(false, event, tag);
        } else if (primaryId > 0) {
            CIndRec *primary = m_individuals.value(primaryId);
            const CTypeNode *ownType = indType && !tag.isEmpty() ? indType->FindChildByTag(tag) : nullptr;
            const CTypeNode *famOwn = famType && !tag.isEmpty() ? famType->FindChildByTag(tag) : nullptr;
            if (ownType) {
                owner = primary;
                type = ownType;
                age = text(rows, "Age Primary");
            } else if (primary && famOwn) {
                owner = loneFamily(primary);
                type = famOwn;
            } else if (primary) {
                type = GetFactTypeForTag(true, event, tag);
                owner = primary;
                age = text(rows, "Age Primary");
            }
        }
        rows.GetText(QStringLiteral("Age Spouse"));   // selected, not used
        if (!owner || !type || (!type->IsEvent() && !type->IsAttribute()))
            return;
        CDataNode *fact = owner->AddChild(type);
        if (!fact)
            return;
        SetFactDetails(fact, factText, number(rows, "Sort Date"), text(rows, "Date"), number(rows, "Place"),
                       dynamic_cast<CIndRec *>(owner) ? age : QString());
        const int id = number(rows, "ID");
        if (id > 0)
            m_events.insert(id, fact);
    });
}

void CImportGdb::SetFactDetails(CDataNode *fact, const QString &factText, int sortDate, const QString &dateText,
                                int placeId, const QString &age)
{
    const CTypeNode *type = fact->GetFieldType();
    if (!factText.isEmpty()) {
        if (multiLine(factText))
            setText(fact, kNote, factText);
        else if (type && type->IsAttribute() && type->TypeId() != kResi)
            fact->SetTextValue(factText);
        else if (type && type->TypeId() == kDeath)
            setText(fact, kCaus, factText);
        else
            setText(fact, kNote, factText);
    }
    CDateValue date;
    if (GdbDecodeDate(date, sortDate, dateText) && !date.IsEmpty())
        if (auto *dateNode = dynamic_cast<CDateNode *>(fact->AddChildOfType(kDate)))
            dateNode->Value().CopyFrom(date);
    QString address;
    QString place;
    const int next = ComposePlaceText(placeId, &address, false, false, 6, 1);
    if (next != 0)
        ComposePlaceText(next, &place, true, true, 1, 1);
    setText(fact, kPlac, place.trimmed());
    setText(fact, kAddr, address.trimmed());
    if (!age.isEmpty() && age != QLatin1String("0"))
        setText(fact, kAge, age);
}

QString CImportGdb::MediaPath(const QString &fileName)
{
    QString path = fileName;
    if (m_list && m_list->Head() && path.startsWith(QLatin1Char('"'))) {
        int pos = 0;
        QString code;
        if (UtParseQuotedString(path, pos, code)) {
            const ImportMediaFolder *entry = m_list->Find(code);
            if (entry && !entry->folder.isEmpty())
                path = entry->folder + path.mid(pos);
        }
    }
    const ImportedMediaFile file =
        ImportBringMediaFile(path, m_folder, mediaSearchFolder, m_copyMedia, m_mediaFolder, m_list);
    if (!file.found)
        ++mediaNotFound;
    else if (!file.problem.isEmpty())
        ++mediaNotCopied;
    if (!file.problem.isEmpty())
        m_log.append(file.problem);
    return file.path;
}

void CImportGdb::ImportMedia()
{
    m_mediaFolder = dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/Media");
    if (!m_mediaFolder.isEmpty())
        UtCreateFolderPath(m_mediaFolder);
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT ID, Name, Title, [Media Format], [File Name], Caption, Description FROM "
                             "Multimedia ORDER BY ID"));
    WalkRows(rows, 500, true, [&] {
        const int id = number(rows, "ID");
        const QString name = text(rows, "Name");
        const QString title = text(rows, "Title");
        const QString format = text(rows, "Media Format");
        const QString fileName = text(rows, "File Name");
        const QString caption = text(rows, "Caption");
        const QString description = text(rows, "Description");
        if (name.isEmpty() && title.isEmpty() && format.isEmpty() && fileName.isEmpty() && caption.isEmpty() &&
            description.isEmpty())
            return;
        auto *media = dynamic_cast<CObjRec *>(newRecord(RecordKind::Media));
        if (!media)
            return;
        media->SetIdWhenHigher(id);
        m_media.insert(id, media);
        CDataNode *file = media->GetFileField(true);
        if (file) {
            setText(file, kForm, format);
            setText(file, kTitl, name);
        }
        if (!title.isEmpty())
            AppendNote(media, title, QString(), 0);
        if (file && !fileName.isEmpty())
            media->SetFilePath(MediaPath(fileName));
        if (!caption.isEmpty())
            AppendNote(media, caption, QString(), 0);
        if (!description.isEmpty())
            AppendNote(media, description, QString(), 0);
        media->SetKindFromFormat();
    });
}

void CImportGdb::ImportMediaLinks()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT [Ref Type], Ref, [Multimedia Ref] FROM [Multimedia Link] ORDER BY [Ref Type], "
                             "Ref, Primary"));
    QChar lastLetter;
    int lastRef = 0;
    CDataNode *target = nullptr;
    WalkRows(rows, 500, true, [&] {
        const QString refType = text(rows, "Ref Type");
        const QChar letter = refType.isEmpty() ? QChar() : refType.at(0);
        const int ref = number(rows, "Ref");
        if (letter != lastLetter || ref != lastRef) {
            lastLetter = letter;
            lastRef = ref;
            target = nullptr;
            if (ref > 0) {
                switch (letter.unicode()) {
                case 'E': target = m_events.value(ref); break;
                case 'F': target = m_families.value(ref); break;
                case 'I': target = m_individuals.value(ref); break;
                case 'S': target = m_sources.value(ref); break;
                default: break;
                }
            }
        }
        const int mediaId = number(rows, "Multimedia Ref");
        CObjRec *media = mediaId > 0 ? m_media.value(mediaId) : nullptr;
        if (target && media)
            media->LinkRecordToMedia(target, QString());
    });
}

void CImportGdb::WriteCitation(CDataNode *node, CRecordNode *source, const CADORecordset &rows)
{
    CDataNode *citation = node->AddChildOfType(kSour);
    auto *link = dynamic_cast<CGedcomReaderLink *>(citation);
    if (!link) {
        if (citation)
            node->DeleteChild(citation);
        // A field that takes no citation (a witness link): the log keeps it.
        m_log.append(QStringLiteral("Citation of source %1 (\"%2\") not kept: its field takes no citations")
                         .arg(source->GetRecordId())
                         .arg(text(rows, "Where In Source")));
        return;
    }
    link->SetTarget(source);
    setText(citation, kPage, text(rows, "Where In Source"));
    const QString lead = text(rows, "Lead Text");
    if (!lead.isEmpty())
        AppendNote(citation, lead, QString(), 0);
    const QString excerpt = text(rows, "Excerpt Text");
    if (!excerpt.isEmpty())
        if (CDataNode *data = citation->AddChildOfType(kData))
            setText(data, kText, excerpt);
}

void CImportGdb::ImportCitations()
{
    CADORecordset rows(m_db);
    rows.Open(QString::fromLatin1(kSelectCitations) + QStringLiteral("[Data Item Code] <> 31"));
    WalkRows(rows, 500, true, [&] {
        const int sourceId = number(rows, "Source Ref");
        CRecordNode *source = sourceId > 0 ? m_sources.value(sourceId) : nullptr;
        CDataNode *node = nullptr;
        const int eventId = number(rows, "Event Ref");
        const int ind = number(rows, "Ind Ref");
        const int ind2 = number(rows, "Ind Ref2");
        number(rows, "Ind Ref3");   // selected, not used
        if (eventId > 0) {
            node = m_events.value(eventId);
        } else if (ind > 0) {
            CIndRec *first = m_individuals.value(ind);
            if (ind2 == 0) {
                node = first;
            } else if (ind2 > 0) {
                CIndRec *second = m_individuals.value(ind2);
                node = first && second ? first->FindSpouseFamilyWith(second) : nullptr;
            }
        }
        if (node && source)
            WriteCitation(node, source, rows);
    });
}

void CImportGdb::ImportNotes(char kind)
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Ref, [Note Type], Note FROM Notes WHERE [Ref Type] = '%1' ORDER BY [Ref Type]")
                  .arg(QLatin1Char(kind)));
    WalkRows(rows, 500, true, [&] {
        const int ref = number(rows, "Ref");
        if (ref <= 0)
            return;
        CDataNode *target = nullptr;
        switch (kind) {
        case 'I': target = m_individuals.value(ref); break;
        case 'F': target = m_families.value(ref); break;
        case 'E': target = m_events.value(ref); break;
        case 'S': target = m_sources.value(ref); break;
        default: break;
        }
        if (!target)
            return;
        QString note = text(rows, "Note");
        if (!note.isEmpty()) {
            UtStripRtfCodes(note);
            note = note.trimmed();
            if (!note.isEmpty() && rows.GetText(QStringLiteral("Note Type")).trimmed().startsWith(QLatin1Char('R')))
                note = QStringLiteral("[[Research Note: ") + note + QStringLiteral("]]");
        }
        AppendNote(target, note, QString(), 0);
    });
}

void CImportGdb::ImportWitnesses()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT [ID], [Event ID], [Ind ID], [Role] FROM Witnesses ORDER BY [Event ID], Sequence"));
    int lastEventId = 0;
    CDataNode *fact = nullptr;
    WalkRows(rows, 500, true, [&] {
        const int eventId = number(rows, "Event ID");
        if (eventId != lastEventId) {
            lastEventId = eventId;
            fact = eventId > 0 ? m_events.value(eventId) : nullptr;
        }
        const int personId = number(rows, "Ind ID");
        CIndRec *witness = personId > 0 ? m_individuals.value(personId) : nullptr;
        if (!fact || !witness)
            return;
        auto *link = dynamic_cast<CWitnessLinkNode *>(fact->AddChildOfType(kWitness));
        if (!link)
            return;
        if (!link->LinkIndividual(witness)) {
            fact->DeleteChild(link);
            return;
        }
        const QString role = text(rows, "Role");
        if (!role.isEmpty())
            link->SetChildText(kRole, role);
        ImportWitnessCitations(link, number(rows, "ID"));
    });
}

void CImportGdb::ImportWitnessCitations(CDataNode *link, int witnessId)
{
    CADORecordset rows(m_db);
    rows.Open(QString::fromLatin1(kSelectCitations) +
              QStringLiteral("[Data Item Code] = 31 AND [Data Item Ref] = %1").arg(witnessId));
    // Its own walk: the bar belongs to the witnesses.
    CQuietImportProgress quiet;
    ImportWalkRows(rows, 500, quiet, false, [&] {
        const int sourceId = number(rows, "Source Ref");
        if (CRecordNode *source = sourceId > 0 ? m_sources.value(sourceId) : nullptr)
            WriteCitation(link, source, rows);
    });
}

void CImportGdb::CheckIndividualOrder()
{
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    if (!root)
        return;
    m_progress->SetTotal(m_individuals.size());
    for (CDataNode *node = root->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (auto *person = dynamic_cast<CIndRec *>(node)) {
            const bool spouses = !person->AreSpousesInMarriageOrder();
            const bool facts = !person->AreFactsInDateOrder();
            const bool lds = !person->AreLdsOrdinancesInDateOrder();
            if (spouses || facts || lds)
                person->ReorderAll(spouses, false, facts, lds, false);
        }
        m_progress->StepIt();
        if (m_progress->IsCancelled())
            return;
    }
}

void CImportGdb::CheckFamilyOrder()
{
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Family));
    if (!root)
        return;
    m_progress->SetTotal(m_families.size());
    for (CDataNode *node = root->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (auto *family = dynamic_cast<CFamRec *>(node)) {
            const bool children = !family->AreChildrenInBirthOrder();
            const bool facts = !family->AreFactsInDateOrder();
            const bool lds = !family->AreLdsOrdinancesInDateOrder();
            if (children || facts || lds)
                family->ReorderAll(false, children, facts, lds, false);
        }
        m_progress->StepIt();
        if (m_progress->IsCancelled())
            return;
    }
}

namespace {
CImporter *makeGenboxImporter() { return new CImportGdb; }
} // namespace

void RegisterGenboxImporter() { RegisterImporter(CImporter::kGenbox, makeGenboxImporter); }
