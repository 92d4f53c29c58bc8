#include "import/rootsmagic/importrmg.h"
#include "import/importwalk.h"

#include "core/utfile.h"
#include "core/utpath.h"
#include "import/db/adodb.h"
#include "model/dates/datevalue.h"
#include "model/dates/dtdate.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/objrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ImportRows::newRecord;
using ImportRows::setChildText;
// Many of this file's functions take a parameter named "text".
constexpr auto trimmedText = &ImportRows::text;

constexpr int kName = 3078;
constexpr int kNpfx = 3086;
constexpr int kNick = 3082;
constexpr int kNote = 3085;
constexpr int kDate = 3042;
constexpr int kPlac = 3096;
constexpr int kCaus = 3025;
constexpr int kTitl = 3127;
constexpr int kRefn = 3102;
constexpr int kAddr = 3002;
constexpr int kPhon = 3095;
constexpr int kEmail = 3138;
constexpr int kWeb = 3197;
constexpr int kSour = 3115;
constexpr int kPage = 3093;
constexpr int kData = 3041;
constexpr int kText = 3125;
constexpr int kQuay = 3101;
constexpr int kForm = 3061;
constexpr int kMediaDate = 3134;
constexpr int kDeath = 3043;
constexpr int kResi = 3106;
constexpr int kFlags = 3149;

const QChar kFormFeed(12);

// Field n (from 0) of a text packed with form feeds; false when it has fewer.
bool field(const QString &text, int n, QString *out)
{
    const QStringList parts = text.split(kFormFeed);
    if (n >= parts.size())
        return false;
    *out = parts.at(n).trimmed();
    return true;
}

// One date of a packed date: B.C. mark, year, month, day at the offset.
bool packedDate(const QString &text, int at, DTDate *out)
{
    const bool bc = text.at(at) == QLatin1Char('0');
    const int year = text.mid(at + 1, 4).toInt();
    int month = text.mid(at + 5, 2).toInt();
    int day = text.mid(at + 7, 2).toInt();
    if (year <= 0)
        return false;
    // Values beyond the calendar are dropped rather than stored: a month
    // above 12 leaves the year alone, a day beyond the month's length the
    // month and year.
    if (month <= 0 || month > 12) {
        month = 0;
        day = 0;
    }
    if (day <= 0 || (month > 0 && day > DTDate::MonthLength(month, year)))
        day = 0;
    *out = DTDate::make(day, month, year, bc);
    return true;
}

} // namespace

bool RmgConvertDate(CDateValue &date, const QString &text)
{
    date.Clear();
    if (text.isEmpty())
        return false;
    if (text.startsWith(QLatin1Char('T'))) {
        const QString phrase = text.mid(1).trimmed();
        if (phrase.isEmpty())
            return false;
        return date.SetPhrase(phrase, nullptr) && date.GetKind() != 0;
    }
    if (!text.startsWith(QLatin1Char('D')) || text.size() < 20)
        return false;
    DTDate first;
    DTDate second;
    if (!packedDate(text, 1, &first))
        return false;
    int kind = 0;
    int qualifier = 0;
    bool two = false;
    switch (text.at(10).toLatin1()) {
    case '1': kind = CDateValue::KindRange; qualifier = CDateValue::QualBef; break;
    case '2': kind = CDateValue::KindSimple; qualifier = CDateValue::QualNone; break;
    case '3': kind = CDateValue::KindApprox; qualifier = CDateValue::QualAbt; break;
    case '4':
    case '6': kind = CDateValue::KindApprox; qualifier = CDateValue::QualEst; break;
    case '5': kind = CDateValue::KindRange; qualifier = CDateValue::QualBetAnd; two = true; break;
    case '7': kind = CDateValue::KindPeriod; qualifier = CDateValue::QualFromTo; two = true; break;
    case '8': kind = CDateValue::KindRange; qualifier = CDateValue::QualAft; break;
    default: return false;
    }
    if (two && !packedDate(text, 11, &second))
        return false;
    if (!date.SetDates(&first, two ? &second : nullptr, kind, qualifier) || date.GetKind() == 0) {
        date.Clear();
        return false;
    }
    return true;
}

CImportRmg::CImportRmg()
{
    m_individuals.reserve(19997);
    m_families.reserve(19997);
    m_facts.reserve(19997);
    m_citations.reserve(19997);
    m_sources.reserve(5113);
    m_repositories.reserve(409);
}

CImportRmg::~CImportRmg() { delete m_db; }

int CImportRmg::Run(const QString &path, bool copyMedia, ImportMediaFolderList *, const TmgImportOptions *)
{
    Import(path, copyMedia);
    if (!dataFolder.isEmpty())
        WriteLog(dataFolder + QStringLiteral("/Log Files"), path);
    return kNoResult;
}

QString CImportRmg::WriteLog(const QString &folder, const QString &path) const
{
    if (!UtCreateFolderPath(folder))
        return QString();
    const QString file = folder + QStringLiteral("/Roots Magic import log.txt");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QString();
    QString text = QStringLiteral("Import of the Roots Magic database %1\n\n").arg(QDir::toNativeSeparators(path));
    text += QStringLiteral("Individuals: %1\nFamilies: %2\nFacts: %3\nSources: %4\nRepositories: %5\n"
                           "Citations: %6\nMedia files not found: %7\nMedia files not copied: %8\n")
                .arg(m_individuals.size())
                .arg(m_families.size())
                .arg(m_facts.size())
                .arg(m_sources.size())
                .arg(m_repositories.size())
                .arg(m_citations.size())
                .arg(mediaNotFound)
                .arg(mediaNotCopied);
    if (!m_log.isEmpty())
        text += QStringLiteral("\n") + m_log.join(QLatin1Char('\n')) + QLatin1Char('\n');
    out.write(text.toUtf8());
    return file;
}

void CImportRmg::AppendNoteText(CDataNode *node, const QString &text, const wchar_t *prefix, int typeId)
{
    ImportAppendNote(node, typeId ? typeId : kNote, prefix ? QString::fromWCharArray(prefix) : QString(), text);
}

QString CImportRmg::Table(char letter) const { return m_prefix + QLatin1Char('_') + QLatin1Char(letter); }

template <typename Act>
bool CImportRmg::WalkRows(CADORecordset &rows, int pageSize, bool stepBar, Act act)
{
    return ImportWalkRows(rows, pageSize, *m_progress, stepBar, act);
}

void CImportRmg::Import(const QString &path, bool copyMedia)
{
    CImportProgress *given = progress;
    CQuietImportProgress quiet;
    m_progress = given ? given : &quiet;
    m_progress->SetStepText(QStringLiteral("Starting Import"), true, 0, 0);
    m_copyMedia = copyMedia;
    const QString file = UtToSlashes(path);
    m_folder = UtGetFolderOfPath(file, false);
    m_prefix = UtGetFileNameOfPath(file, true);
    if (m_prefix.size() < 2) {
        m_log.append(QStringLiteral("The file name '%1' is too short to name the database's tables.")
                         .arg(QFileInfo(file).fileName()));
        m_progress = nullptr;
        return;
    }
    delete m_db;
    m_db = new CADODatabase;
    const QString connection = QStringLiteral("Provider=VFPOLEDB.1;Data Source=") + m_folder +
                               QStringLiteral(";Password=\"\";Collating Sequence=GENERAL");
    if (m_db->Open(connection, QString(), QString())) {
        ImportRecords();
        m_db->Close();
    } else {
        m_log.append(m_db->LastError());
    }
    m_progress = nullptr;
}

void CImportRmg::ImportRecords()
{
    struct Step
    {
        const char *text;
        void (CImportRmg::*run)();
        bool endsImport;   // a database error here ends the whole import
    };
    static const Step steps[] = {
        {"Importing Individual records", &CImportRmg::ImportIndividuals, true},
        {"Importing Family records", &CImportRmg::ImportFamilies, true},
        {"Importing Individual and Family Facts", &CImportRmg::ImportFacts, true},
        {"Importing Source Records", &CImportRmg::ImportSources, false},
        {"Importing Repository Records", &CImportRmg::ImportRepositories, false},
        {"Importing Citations", &CImportRmg::ImportCitations, false},
        {"Importing Media", &CImportRmg::ImportMedia, false},
    };
    for (int n = 1; n <= 7; ++n) {
        const Step &step = steps[n - 1];
        m_step = n;
        m_progress->SetStepText(QString::fromLatin1(step.text), true, n, 7);
        try {
            (this->*step.run)();
        } catch (const CADOException &e) {
            m_log.append(QStringLiteral("Step %1 (%2): %3").arg(n).arg(QString::fromLatin1(step.text), e.Message()));
            if (step.endsImport) {
                m_log.append(QStringLiteral("The import ended at this step."));
                return;
            }
        }
        if (m_progress->IsCancelled()) {
            m_log.append(QStringLiteral("Cancelled during step %1 (%2).").arg(n).arg(QString::fromLatin1(step.text)));
            return;
        }
    }
}

void CImportRmg::ImportIndividuals()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Personid, Sex, Prefix, Given, Surname, Nickname, Living, Note FROM \"%1\"")
                  .arg(Table('I')));
    CTypeNode *living = nullptr;
    bool livingLooked = false;
    WalkRows(rows, 500, true, [&] {
        auto *person = dynamic_cast<CIndRec *>(newRecord(RecordKind::Individual));
        if (!person)
            return;
        m_individuals.insert(rows.GetInt(QStringLiteral("PersonId")), person);
        const QString given = trimmedText(rows, "Given");
        const QString surname = trimmedText(rows, "Surname");
        QString name = given;
        if (!given.isEmpty())
            name += QLatin1Char(' ');
        name += surname.isEmpty() ? QStringLiteral("//") : QLatin1Char('/') + surname + QLatin1Char('/');
        if (CDataNode *nameField = person->AddChildOfType(kName)) {
            nameField->SetTextValue(name.trimmed());
            setChildText(nameField, kNpfx, trimmedText(rows, "Prefix"));
            setChildText(nameField, kNick, trimmedText(rows, "Nickname"));
        }
        const QString sex = trimmedText(rows, "Sex");
        if (sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
            person->SetSex(0, true);
        else if (sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
            person->SetSex(1, true);
        if (trimmedText(rows, "Living").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
            if (!livingLooked) {
                bool created = false;
                living = FindOrCreateFlagType(QStringLiteral("Living"), false, &created, 0);
                livingLooked = true;
            }
            if (living) {
                CDataNode *flags = person->FindChild(kFlags);
                if (!flags)
                    flags = person->AddChildOfType(kFlags);
                if (flags && !flags->FindChildOfTypeDef(living))
                    flags->AddChild(living);
            }
        }
        setChildText(person, kNote, trimmedText(rows, "Note"));
    });
}

void CImportRmg::ImportFamilies()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Familyid, Fatherid, Motherid FROM \"%1\"").arg(Table('F')));
    WalkRows(rows, 500, true, [&] {
        const int fatherId = rows.GetInt(QStringLiteral("FatherId"));
        const int motherId = rows.GetInt(QStringLiteral("MotherId"));
        CIndRec *father = fatherId >= 1 ? m_individuals.value(fatherId) : nullptr;
        CIndRec *mother = motherId >= 1 ? m_individuals.value(motherId) : nullptr;
        if (!father && !mother)
            return;
        CFamRec *family = nullptr;
        if (father && mother) {
            family = GetOrCreateCoupleFamily(father, mother);
        } else {
            // A lone partner: the family of that partner without a second one.
            CIndRec *partner = father ? father : mother;
            for (CFamRec *f = partner->GetNextSpouseFamily(nullptr); f && !family;
                 f = partner->GetNextSpouseFamily(f))
                if (f->CountPartners() == 1)
                    family = f;
            if (!family)
                family = GetOrCreateCoupleFamily(partner, nullptr);
        }
        if (!family)
            return;
        const int familyId = rows.GetInt(QStringLiteral("FamilyId"));
        m_families.insert(familyId, family);
        ImportChildren(family, familyId);
    });
}

void CImportRmg::ImportChildren(CFamRec *family, int familyId)
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Childid FROM \"%1\" WHERE FamilyId = %2 ORDER BY Childorder ASC")
                  .arg(Table('C'))
                  .arg(familyId));
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    family->GetPartners(&husband, &wife);
    WalkRows(rows, 500, false, [&] {
        const int childId = rows.GetInt(QStringLiteral("ChildId"));
        CIndRec *child = childId > 0 ? m_individuals.value(childId) : nullptr;
        if (child && child != husband && child != wife)
            family->AddChildLink(child, nullptr, true);
    });
}

void CImportRmg::ImportFacts()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral(
                  "SELECT E.Eventid AS E_EventId, E.Ownertype AS E_OwnerType, E.OwnerId, E.Date, P.Name AS P_Name, "
                  "E.Primary, E.Private, E.Details AS E_Details, E.Note, T.Ownertype AS T_OwnerType, T.Name AS "
                  "T_Name, T.Abbrev, T.Gedcomtag, T.Details AS T_Details FROM \"%1\" AS E LEFT JOIN \"%2\" AS T ON "
                  "E.Eventtype = T.Facttypeid LEFT JOIN \"%3\" AS P ON (E.Placetype = 'P' AND E.Placeid = "
                  "P.Placeid)")
                  .arg(Table('E'), Table('T'), Table('P')));
    const CDataNode *indRoot = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    const CDataNode *famRoot = CDataNode::GetRecordRoot(int(RecordKind::Family));
    // The record types (of the record lists' first children when there are
    // records; the list roots' types name the records' types).
    const auto recordType = [](const CDataNode *root, const CDataNode *record) -> const CTypeNode * {
        return record ? record->GetFieldType() : (root ? root->GetFieldType() : nullptr);
    };
    WalkRows(rows, 5000, true, [&] {
        const QString ownerType = rows.GetText(QStringLiteral("E_OwnerType")).trimmed();
        const int ownerId = rows.GetInt(QStringLiteral("OwnerId"));
        CDataNode *owner = nullptr;
        bool individual = false;
        if (ownerType == QLatin1String("P") && ownerId > 0) {
            owner = m_individuals.value(ownerId);
            individual = true;
        } else if (ownerType == QLatin1String("F") && ownerId > 0) {
            owner = m_families.value(ownerId);
        }
        if (!owner)
            return;
        const QString tag = trimmedText(rows, "GedcomTag");
        const CTypeNode *type = nullptr;
        if (!tag.isEmpty())
            if (const CTypeNode *ownerType2 = recordType(individual ? indRoot : famRoot, owner))
                type = ownerType2->FindChildByTag(tag);
        if (!type)
            type = CTypeNode::FindFactType(individual, trimmedText(rows, "T_Details").isEmpty(),
                                           trimmedText(rows, "T_Name"), true);
        if (!type || (!type->IsEvent() && !type->IsAttribute()))
            return;
        CDataNode *fact = owner->AddChild(type);
        if (!fact)
            return;
        m_facts.insert(rows.GetInt(QStringLiteral("E_EventId")), fact);
        CDateValue date;
        if (RmgConvertDate(date, trimmedText(rows, "Date")))
            if (auto *dateNode = dynamic_cast<CDateNode *>(fact->AddChildOfType(kDate)))
                dateNode->Value().CopyFrom(date);
        setChildText(fact, kPlac, trimmedText(rows, "P_Name"));
        const QString details = trimmedText(rows, "E_Details");
        if (!details.isEmpty()) {
            const bool oneLine = !details.contains(QLatin1Char('\r')) && !details.contains(QLatin1Char('\n'));
            if (oneLine && type->IsAttribute() && type->TypeId() != kResi)
                fact->SetTextValue(details);
            else if (oneLine && type->TypeId() == kDeath)
                setChildText(fact, kCaus, details);
            else
                setChildText(fact, kNote, details);
        }
        const QString note = trimmedText(rows, "Note");
        if (!note.isEmpty())
            AppendNoteText(fact, note, nullptr, 0);
        // Selected as the program wrote them, read but without a place here.
        rows.GetText(QStringLiteral("Primary"));
        rows.GetText(QStringLiteral("Private"));
        rows.GetText(QStringLiteral("T_OwnerType"));
        rows.GetText(QStringLiteral("Abbrev"));
    });
}

void CImportRmg::ImportSources()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT sourceid, name, refnumber, text, details FROM \"%1\"").arg(Table('S')));
    WalkRows(rows, 500, true, [&] {
        const int id = rows.GetInt(QStringLiteral("sourceid"));
        if (id <= 0)
            return;
        CRecordNode *source = dynamic_cast<CRecordNode *>(newRecord(RecordKind::Source));
        if (!source)
            return;
        m_sources.insert(id, source);
        setChildText(source, kTitl, trimmedText(rows, "name"));
        setChildText(source, kRefn, trimmedText(rows, "refnumber"));
        const QString text = trimmedText(rows, "text");
        if (!text.isEmpty())
            AppendNoteText(source, text, nullptr, 0);
        const QString details = trimmedText(rows, "details");
        if (!details.isEmpty())
            AppendNoteText(source, details, nullptr, 0);
    });
}

void CImportRmg::ImportRepositories()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT addressid, addrtype, name, address FROM \"%1\"").arg(Table('A')));
    WalkRows(rows, 500, true, [&] {
        const int id = rows.GetInt(QStringLiteral("addressid"));
        if (id <= 0)
            return;
        CRecordNode *repository = dynamic_cast<CRecordNode *>(newRecord(RecordKind::Repository));
        if (!repository)
            return;
        m_repositories.insert(id, repository);
        setChildText(repository, kName, trimmedText(rows, "name"));
        setChildText(repository, kRefn, trimmedText(rows, "addrtype"));
        const QString address = rows.GetText(QStringLiteral("address"));
        QStringList lines;
        QString part;
        bool allFive = true;
        for (int i = 0; i < 5; ++i) {
            if (!field(address, i, &part)) {
                allFive = false;
                break;
            }
            if (!part.isEmpty())
                lines.append(part);
        }
        setChildText(repository, kAddr, lines.join(QStringLiteral(", ")));
        if (!allFive)
            return;
        if (!field(address, 5, &part))
            return;
        setChildText(repository, kPhon, part);
        if (!field(address, 6, &part))
            return;
        setChildText(repository, kEmail, part);
        if (!field(address, 7, &part))
            return;
        if (!part.isEmpty())
            AppendNoteText(repository, part, L"Fax=", 0);
        if (!field(address, 8, &part))
            return;
        setChildText(repository, kWeb, part);
        if (!field(address, 9, &part))
            return;
        if (!part.isEmpty())
            AppendNoteText(repository, part, nullptr, 0);
    });
}

void CImportRmg::ImportCitations()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT linkid, linktype, subtype, id1, id2, id3, details FROM \"%1\" WHERE linktype = 1")
                  .arg(Table('L')));
    const CTypeNode *quayType = nullptr;
    WalkRows(rows, 500, true, [&] {
        const int sourceId = rows.GetInt(QStringLiteral("id1"));
        CRecordNode *source = sourceId >= 1 ? m_sources.value(sourceId) : nullptr;
        const int ownerId = rows.GetInt(QStringLiteral("id2"));
        CDataNode *owner = nullptr;
        if (ownerId > 0) {
            switch (rows.GetInt(QStringLiteral("subtype"))) {
            case 1: owner = m_individuals.value(ownerId); break;
            case 2: owner = m_families.value(ownerId); break;
            case 3: owner = m_facts.value(ownerId); break;
            default: break;
            }
        }
        rows.GetInt(QStringLiteral("id3"));
        if (!source || !owner)
            return;
        const QString details = rows.GetText(QStringLiteral("details"));
        QString quality, page, note, text;
        if (field(details, 0, &quality) && field(details, 1, &page) && field(details, 2, &note))
            field(details, 3, &text);
        CDataNode *citation = owner->AddChildOfType(kSour);
        auto *link = dynamic_cast<CGedcomReaderLink *>(citation);
        if (!link) {
            if (citation)
                owner->DeleteChild(citation);
            return;
        }
        link->SetTarget(source);
        const int linkId = rows.GetInt(QStringLiteral("linkid"));
        if (linkId != 0)
            m_citations.insert(linkId, citation);
        setChildText(citation, kPage, page);
        if (!note.isEmpty())
            AppendNoteText(citation, note, nullptr, 0);
        if (!text.isEmpty())
            if (CDataNode *data = citation->AddChildOfType(kData))
                setChildText(data, kText, text);
        if (!quality.isEmpty()) {
            bool ok = false;
            const int index = quality.toInt(&ok);
            if (ok && index >= 0) {
                CDataNode *quay = citation->AddChildOfType(kQuay);
                if (quay && !quayType)
                    quayType = quay->GetFieldType();
                if (quay && quayType && index < quayType->GetEnumValueCount())
                    quay->SetTextValue(QString::number(index));
                else if (quay)
                    citation->DeleteChild(quay);
            }
        }
    });
}

void CImportRmg::ImportMedia()
{
    const QString mediaFolder = dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/Media");
    if (!mediaFolder.isEmpty())
        UtCreateFolderPath(mediaFolder);
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT mediaid, caption, refnumber, date, details, ownertype, ownerid, primary, include1, "
                             "include2, include3 FROM \"%1\"  WHERE mediatype = 1 ORDER BY ownertype, ownerid, "
                             "primary, sortorder")
                  .arg(Table('M')));
    WalkRows(rows, 500, true, [&] {
        const int id = rows.GetInt(QStringLiteral("mediaid"));
        if (id <= 0)
            return;
        auto *media = dynamic_cast<CObjRec *>(newRecord(RecordKind::Media));
        if (!media)
            return;
        setChildText(media, kRefn, trimmedText(rows, "refnumber"));
        CDateValue date;
        if (RmgConvertDate(date, trimmedText(rows, "date")))
            if (auto *dateNode = dynamic_cast<CDateNode *>(media->AddChildOfType(kMediaDate)))
                dateNode->Value().CopyFrom(date);
        const QString details = rows.GetText(QStringLiteral("details"));
        QString path;
        field(details, 0, &path);
        if (!path.isEmpty()) {
            const QString extension = UtGetFileExtension(path);
            const ImportedMediaFile file =
                ImportBringMediaFile(path, m_folder, mediaSearchFolder, m_copyMedia, mediaFolder);
            if (!file.found)
                ++mediaNotFound;
            else if (!file.problem.isEmpty())
                ++mediaNotCopied;
            if (!file.problem.isEmpty())
                m_log.append(file.problem);
            path = file.path;
            media->SetFilePath(path);
            if (CDataNode *file = media->GetFileField(true)) {
                setChildText(file, kForm, extension);
                setChildText(file, kTitl, trimmedText(rows, "caption"));
            }
        }
        QString note;
        if (field(details, 1, &note) && !note.isEmpty())
            setChildText(media, kNote, note);
        const QString ownerType = rows.GetText(QStringLiteral("ownertype")).trimmed();
        const int ownerId = rows.GetInt(QStringLiteral("ownerid"));
        CDataNode *owner = nullptr;
        if (!ownerType.isEmpty()) {
            switch (ownerType.at(0).unicode()) {
            case 'P': owner = m_individuals.value(ownerId); break;
            case 'F': owner = m_families.value(ownerId); break;
            case 'S': owner = m_sources.value(ownerId); break;
            case 'E': owner = m_facts.value(ownerId); break;
            case 'C': owner = m_citations.value(ownerId); break;
            default: break;
            }
        }
        if (owner)
            media->LinkRecordToMedia(owner, QString());
    });
}

namespace {
CImporter *makeRootsMagicImporter() { return new CImportRmg; }
} // namespace

void RegisterRootsMagicImporter() { RegisterImporter(CImporter::kRootsMagic, makeRootsMagicImporter); }
