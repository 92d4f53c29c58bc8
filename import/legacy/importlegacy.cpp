#include "import/legacy/importlegacy.h"
#include "import/importwalk.h"

#include "core/utfile.h"
#include "core/utformat.h"
#include "core/utpath.h"
#include "import/db/adodb.h"
#include "model/dates/datevalue.h"
#include "model/dates/dtdate.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/objrec.h"
#include "model/records/plarec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include <QFileInfo>

#include <cmath>

namespace {

using ImportRows::newRecord;
using ImportRows::number;
using ImportRows::setChildText;
using ImportRows::text;

constexpr int kName = 3078;
constexpr int kNpfx = 3086;
constexpr int kNote = 3085;
constexpr int kDate = 3042;
constexpr int kPlac = 3096;
constexpr int kAge = 3007;
constexpr int kCaus = 3025;
constexpr int kAddr = 3002;
constexpr int kPhon = 3095;
constexpr int kEmail = 3138;
constexpr int kWeb = 3197;
constexpr int kTitl = 3127;
constexpr int kAuth = 3014;
constexpr int kPubl = 3100;
constexpr int kText = 3125;
constexpr int kSourceType = 3147;
constexpr int kRepo = 3105;
constexpr int kSour = 3115;
constexpr int kQuay = 3101;
constexpr int kForm = 3061;
constexpr int kRefn = 3102;
constexpr int kMediaDate = 3134;
constexpr int kWitness = 3157;
constexpr int kRole = 3111;
constexpr int kLatLong = 3155;
constexpr int kFlags = 3149;
constexpr int kBirth = 3019;
constexpr int kChristening = 3030;
constexpr int kDeath = 3043;
constexpr int kBurial = 3022;

// A link field of the type under the owner pointing at the record; the
// field is taken back when it cannot point there.
CDataNode *addRecordLink(CDataNode *owner, int typeId, CRecordNode *record)
{
    if (!owner || !record)
        return nullptr;
    CDataNode *field = owner->AddChildOfType(typeId);
    if (auto *link = dynamic_cast<CGedcomReaderLink *>(field)) {
        link->SetTarget(record);
        return field;
    }
    if (auto *assoc = dynamic_cast<CAssocNode *>(field); assoc && assoc->LinkToRecord(record, true, false) == 1)
        return field;
    if (field)
        owner->DeleteChild(field);
    return nullptr;
}

// The number at the start of the text, as Legacy's own reading takes it:
// blanks first, a sign, then digits up to the first other character ("18x2"
// is 18; none is 0).
int leadingNumber(const QString &part)
{
    int i = 0;
    while (i < part.size() && part.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < part.size() && (part.at(i) == QLatin1Char('-') || part.at(i) == QLatin1Char('+')))
        negative = part.at(i++) == QLatin1Char('-');
    int value = 0;
    for (; i < part.size() && part.at(i) >= QLatin1Char('0') && part.at(i) <= QLatin1Char('9'); ++i)
        value = value * 10 + (part.at(i).unicode() - '0');
    return negative ? -value : value;
}

// One coordinate packed as DDDMMSS.sss: degrees, minutes, seconds text.
QString packedCoordinate(double value, char positive, char negative)
{
    const char letter = value < 0 ? negative : positive;
    const double n = std::floor(std::fabs(value) * 1000.0);
    // Values beyond the 32-bit range are not coordinates; keep the
    // arithmetic in 64 bits all the same.
    const qint64 packed = qint64(qBound(0.0, n, 9.0e15));
    const qint64 degrees = packed / 10000000;
    const qint64 minutes = (packed / 100000) % 100;
    const double seconds = double(packed % 100000) / 1000.0;
    return QStringLiteral("%1\u00B0%2'%3\"%4")
        .arg(degrees)
        .arg(minutes)
        .arg(UtFormatDouble(seconds, 3))
        .arg(QLatin1Char(letter));
}

// The fact type of the name: a fact of the record type whose name (its fact
// set's label) is the name, event or attribute alike ("Occupation" is the
// attribute); else the event of that name, made when missing.
CTypeNode *factTypeForName(bool individual, const QString &name)
{
    CDataNode *root = CDataNode::GetRecordRoot(int(individual ? RecordKind::Individual : RecordKind::Family));
    const CTypeNode *recordType = root ? (root->GetFirstChild() ? root->GetFirstChild()->GetFieldType()
                                                                : root->GetFieldType())
                                       : nullptr;
    if (recordType)
        for (CTypeNode *c = recordType->FirstChildType(); c; c = c->NextSibling())
            if (c->IsFact() && !c->IsCustomFact() && (c->IsEvent() || c->IsAttribute()) &&
                c->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0)
                return c;
    return CTypeNode::FindFactType(individual, true, name, true);
}

} // namespace

CImportLegacy::CImportLegacy()
{
    m_places.reserve(19997);
    m_repositories.reserve(409);
    m_individuals.reserve(19997);
    m_families.reserve(19997);
    m_sources.reserve(5113);
    m_facts.reserve(19997);
    m_citations.reserve(19997);
}

CImportLegacy::~CImportLegacy() { delete m_db; }

int CImportLegacy::Run(const QString &path, bool copyMedia, ImportMediaFolderList *, const TmgImportOptions *)
{
    Import(path, copyMedia);
    return kNoResult;
}

void CImportLegacy::AppendLinePart(QString &text, const QString &part)
{
    if (part.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += part;
}

QString CImportLegacy::FormatLatLong(double latitude, double longitude)
{
    if (latitude == 0 && longitude == 0)
        return QString();
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return QString();
    return packedCoordinate(latitude, 'N', 'S') + QStringLiteral(", ") + packedCoordinate(longitude, 'E', 'W');
}

bool CImportLegacy::ParseDatePart(DTDate *out, const QString &eight, bool bc)
{
    const int day = leadingNumber(eight.mid(0, 2));
    int month = leadingNumber(eight.mid(2, 2));
    const int year = leadingNumber(eight.mid(4, 4));
    if (year <= 0)
        return false;
    // A month or day beyond the calendar is left out rather than stored.
    int d = 0;
    if (month < 1 || month > 12)
        month = 0;
    else if (day >= 1 && day <= DTDate::MonthLength(month, year))
        d = day;
    *out = DTDate::make(d, month, year, bc);
    return true;
}

bool CImportLegacy::ConvertDateText(CDateValue &date, const QString &value, QString *age)
{
    date.Clear();
    if (value.isEmpty())
        return false;
    const QChar first = value.at(0);
    if (first == QLatin1Char(':')) {
        const QString phrase = value.mid(1).trimmed();
        return !phrase.isEmpty() && date.SetPhrase(phrase, nullptr) && date.GetKind() != 0;
    }
    if (first == QLatin1Char('c') || first == QLatin1Char('d') || first == QLatin1Char('e')) {
        if (age)
            *age = first == QLatin1Char('c') ? QStringLiteral("CHILD")
                   : first == QLatin1Char('d') ? QStringLiteral("INFANT")
                                                : QStringLiteral("STILLBORN");
        return false;
    }
    if (first < QLatin1Char('0') || first > QLatin1Char('5'))
        return false;
    const bool bc = value.size() > 2 && value.at(1) == QLatin1Char('1');
    DTDate d1, d2;
    bool has1 = false, has2 = false;
    if (value.size() >= 10)
        has1 = ParseDatePart(&d1, value.mid(2, 8), bc);
    if (value.size() >= 18)
        has2 = ParseDatePart(&d2, value.mid(10, 8), bc);
    if (!has1)
        return false;
    bool ok = false;
    if (has2) {
        ok = first == QLatin1Char('5') ? date.SetDates(&d1, &d2, CDateValue::KindRange, CDateValue::QualBetAnd)
                                       : date.SetDates(&d1, &d2, CDateValue::KindPeriod, CDateValue::QualFromTo);
    } else {
        switch (first.unicode()) {
        case '0': ok = date.SetDates(&d1, nullptr, CDateValue::KindSimple, CDateValue::QualNone); break;
        // Legacy's "about" and "circa": an about-date.
        case '1':
        case '2': ok = date.SetDates(&d1, nullptr, CDateValue::KindApprox, CDateValue::QualAbt); break;
        case '3': ok = date.SetDates(&d1, nullptr, CDateValue::KindRange, CDateValue::QualBef); break;
        default: ok = date.SetDates(&d1, nullptr, CDateValue::KindRange, CDateValue::QualAft); break;
        }
    }
    return ok && date.GetKind() != 0;
}

void CImportLegacy::ConvertDate(CDataNode *node, const QString &value)
{
    if (!node || value.isEmpty())
        return;
    CDateValue date;
    QString age;
    if (ConvertDateText(date, value, &age)) {
        if (auto *dateNode = dynamic_cast<CDateNode *>(node->AddChildOfType(kDate)))
            dateNode->Value().CopyFrom(date);
    } else if (!age.isEmpty()) {
        setChildText(node, kAge, age);
    }
}

template <typename Act>
bool CImportLegacy::WalkRows(CADORecordset &rows, int pageSize, bool stepBar, Act act)
{
    return ImportWalkRows(rows, pageSize, *m_progress, stepBar, act);
}

void CImportLegacy::Import(const QString &path, bool copyMedia)
{
    CQuietImportProgress quiet;
    m_progress = progress ? progress : &quiet;
    m_progress->SetStepText(QStringLiteral("Starting Import"), true, 0, 0);
    m_copyMedia = copyMedia;
    const QString file = UtToSlashes(path);
    m_folder = UtGetFolderOfPath(file, false);
    delete m_db;
    m_db = new CADODatabase;
    if (m_db->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file, QString(), QString())) {
        ImportRecords();
        m_db->Close();
    }
    m_addresses.clear();
    m_progress = nullptr;
}

bool CImportLegacy::Step(int n, int steps, const char *stepText)
{
    const QString label = QString::fromLatin1(stepText);
    m_stepsShown.append(QStringLiteral("%1/%2 %3").arg(n).arg(steps).arg(label));
    m_progress->SetStepText(label, true, n, steps);
    return !m_progress->IsCancelled();
}

void CImportLegacy::ImportRecords()
{
    ReadVersion();
    const int steps = m_version >= 8 ? 8 : 7;
    // Each step's database error ends that step only.
    const auto guarded = [this](auto run) {
        try {
            run();
        } catch (const CADOException &) {
        }
        return !m_progress->IsCancelled();
    };
    if (!Step(1, steps, "Importing Place records") || !guarded([this] { ImportPlaces(); }))
        return;
    if (!Step(2, steps, "Importing Repository records") || !guarded([this] { ImportAddresses(); }))
        return;
    if (!Step(3, steps, "Importing Source records"))
        return;
    if (ImportSources(2))
        m_sourceForm = 2;
    else if (!m_progress->IsCancelled() && ImportSources(1))
        m_sourceForm = 1;
    if (m_progress->IsCancelled())
        return;
    if (!Step(4, steps, "Importing Individual records") || !guarded([this] { ImportIndividuals(); }))
        return;
    if (!Step(5, steps, "Importing Family records") || !guarded([this] { ImportFamilies(); }))
        return;
    if (!Step(6, steps, "Importing additional facts"))
        return;
    const int firstForm = m_version >= 8 ? 2 : 1;
    if (ImportEvents(firstForm))
        m_eventForm = firstForm;
    else if (!m_progress->IsCancelled() && ImportEvents(3 - firstForm))
        m_eventForm = 3 - firstForm;
    if (m_progress->IsCancelled())
        return;
    int n = 7;
    if (steps == 8) {
        if (!Step(n, steps, "Importing shared events (witnesses)") || !guarded([this] { ImportWitnesses(); }))
            return;
        ++n;
    }
    if (!Step(n, steps, "Importing multimedia"))
        return;
    guarded([this] { ImportMedia(); });
    // The one-second hold of the finished bar is left out: the caller's own
    // window follows.
}

void CImportLegacy::ReadVersion()
{
    try {
        CADORecordset rows(m_db);
        rows.Open(QStringLiteral("SELECT Item, Setting FROM tblHR WHERE Item = \"Version\" or Item = \"LegacyVer\""));
        m_progress->SetTotal(rows.GetRecordCount());
        WalkRows(rows, 50, false, [&] {
            const QString item = text(rows, "Item");
            if (item.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
                m_version = text(rows, "Setting").toInt();
            else if (item.compare(QLatin1String("LegacyVer"), Qt::CaseInsensitive) == 0)
                m_legacyVer = text(rows, "Setting");
        });
    } catch (const CADOException &) {
        m_version = 0;
    }
}

void CImportLegacy::ImportPlaces()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDLR, Location, Latitude, Longitude, Notes FROM tblLR ORDER BY IDLR"));
    WalkRows(rows, 500, true, [&] {
        const int id = number(rows, "IDLR");
        const QString location = text(rows, "Location");
        if (id <= 0 || location.isEmpty())
            return;
        auto *place = dynamic_cast<CPlaRec *>(newRecord(RecordKind::Place));
        if (!place)
            return;
        place->SetIdWhenHigher(id);
        m_places.insert(id, place);
        setChildText(place, kText, location);
        const double latitude = rows.GetDouble(QStringLiteral("Latitude"));
        const double longitude = rows.GetDouble(QStringLiteral("Longitude"));
        if (latitude != 0 && longitude != 0)
            setChildText(place, kLatLong, FormatLatLong(latitude, longitude));
        setChildText(place, kNote, text(rows, "Notes"));
    });
}

void CImportLegacy::ImportAddresses()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDAR, Kind, AddrName, Address1, Address2, City, State, ZipCode, Country, "
                             "Latitude, Longitude, Phone1, Phone2, Email, HomePage, AddrNotes FROM tblAR ORDER BY "
                             "IDAR"));
    WalkRows(rows, 500, true, [&] {
        const int id = number(rows, "IDAR");
        if (id <= 0)
            return;
        QString address;
        for (const char *column : {"Address1", "Address2", "City", "State", "ZipCode", "Country"})
            AppendLinePart(address, text(rows, column));
        const int kind = number(rows, "Kind");
        if (kind == 2) {
            auto *repository = dynamic_cast<CRecordNode *>(newRecord(RecordKind::Repository));
            if (!repository)
                return;
            repository->SetIdWhenHigher(id);
            m_repositories.insert(id, repository);
            setChildText(repository, kName, text(rows, "AddrName"));
            setChildText(repository, kAddr, address);
            setChildText(repository, kPhon, text(rows, "Phone1"));
            setChildText(repository, kPhon, text(rows, "Phone2"));
            setChildText(repository, kEmail, text(rows, "Email"));
            setChildText(repository, kWeb, text(rows, "HomePage"));
            QString note = text(rows, "AddrNotes");
            const double latitude = rows.GetDouble(QStringLiteral("Latitude"));
            const double longitude = rows.GetDouble(QStringLiteral("Longitude"));
            if (latitude != 0 && longitude != 0) {
                const QString latLong = FormatLatLong(latitude, longitude);
                if (!note.isEmpty())
                    note += QLatin1Char('\n');
                note += QStringLiteral("[[Lat/Long: ") + latLong + QStringLiteral("]]");
            }
            setChildText(repository, kNote, note);
        } else if (kind == 1) {
            m_addresses.insert(id, Address{address, text(rows, "Phone1"), text(rows, "Phone2"), text(rows, "Email"),
                                           text(rows, "HomePage")});
        }
    });
}

bool CImportLegacy::ImportSources(int form)
{
    int made = 0;
    try {
        CADORecordset rows(m_db);
        rows.Open(form == 2 ? QStringLiteral("SELECT IDSR, SrcName, SrcTitle, SrcAuthor, SrcPubl, SrcText, SrcNote, "
                                             "IDAR, SrcCallNum, SrcMPub, SrcRollNum, SrcType FROM tblSR S LEFT JOIN "
                                             "tblST T ON T.IDST = S.IDST ORDER BY IDSR")
                            : QStringLiteral("SELECT IDSR, SrcName, SrcTitle, SrcAuthor, SrcPubl, SrcText, SrcNote, "
                                             "IDAR, SrcCallNum, SrcType FROM tblSR S LEFT JOIN tblST T ON T.IDST = "
                                             "S.IDST ORDER BY IDSR"));
        WalkRows(rows, 500, true, [&] {
            const int id = number(rows, "IDSR");
            if (id <= 0)
                return;
            auto *source = dynamic_cast<CRecordNode *>(newRecord(RecordKind::Source));
            if (!source)
                return;
            ++made;
            source->SetIdWhenHigher(id);
            m_sources.insert(id, source);
            setChildText(source, kTitl, text(rows, "SrcName"));
            setChildText(source, kSourceType, text(rows, "SrcType"));
            setChildText(source, kAuth, text(rows, "SrcAuthor"));
            setChildText(source, kPubl, text(rows, "SrcPubl"));
            setChildText(source, kText, text(rows, "SrcText"));
            QString note;
            if (form == 2) {
                const QString roll = text(rows, "SrcRollNum");
                if (!roll.isEmpty())
                    note += QStringLiteral("Roll Number: ") + roll + QLatin1Char('\n');
            }
            const QString call = text(rows, "SrcCallNum");
            if (!call.isEmpty())
                note += QStringLiteral("Call Number: ") + call + QLatin1Char('\n');
            note += text(rows, "SrcNote");
            setChildText(source, kNote, note.trimmed());
            const int repositoryId = number(rows, "IDAR");
            if (repositoryId > 0)
                addRecordLink(source, kRepo, m_repositories.value(repositoryId));
        });
    } catch (const CADOException &) {
        return made > 0;
    }
    return true;
}

void CImportLegacy::ImportIndividuals()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDIR, Surname, GivenName, Prefix, Title, Gender, BirthD, IDLRBirth, BirthNote, "
                             "IDARBirth, ChrisD, IDLRChris, ChrisNote, IDARChris, DeathD, IDLRDeath, DeathNote, "
                             "IDARDeath, DeathCause, BuriedD, IDLRBuried, BuriedNote, IDARBuried, Living FROM tblIR "
                             "WHERE tblIR.IDIR <> 0 ORDER BY tblIR.IDIR"));
    CTypeNode *living = nullptr;
    bool livingLooked = false;
    WalkRows(rows, 5000, true, [&] {
        const int id = number(rows, "IDIR");
        if (id <= 0)
            return;
        auto *person = dynamic_cast<CIndRec *>(newRecord(RecordKind::Individual));
        if (!person)
            return;
        person->SetIdWhenHigher(id);
        m_individuals.insert(id, person);
        const int gender = number(rows, "Gender");
        if (gender == 0)
            person->SetSex(0, false);
        else if (gender == 1)
            person->SetSex(1, false);
        if (CDataNode *name = person->AddChildOfType(kName)) {
            name->SetTextValue(text(rows, "GivenName") + QStringLiteral(" /") + text(rows, "Surname") +
                               QLatin1Char('/'));
            setChildText(name, kNpfx, text(rows, "Prefix"));
        }
        const QString cause = text(rows, "DeathCause");
        AddEventField(person, id, kBirth, text(rows, "BirthD"), text(rows, "BirthNote"), number(rows, "IDLRBirth"),
                      number(rows, "IDARBirth"), nullptr, 2);
        AddEventField(person, id, kChristening, text(rows, "ChrisD"), text(rows, "ChrisNote"),
                      number(rows, "IDLRChris"), number(rows, "IDARChris"), nullptr, 3);
        AddEventField(person, id, kDeath, text(rows, "DeathD"), text(rows, "DeathNote"), number(rows, "IDLRDeath"),
                      number(rows, "IDARDeath"), &cause, 4);
        AddEventField(person, id, kBurial, text(rows, "BuriedD"), text(rows, "BuriedNote"),
                      number(rows, "IDLRBuried"), number(rows, "IDARBuried"), nullptr, 5);
        if (number(rows, "Living") == 1) {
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
    });
}

CDataNode *CImportLegacy::AddEventField(CDataNode *owner, int ownerId, int typeId, const QString &date,
                                        const QString &note, int placeId, int addressId, const QString *cause,
                                        int citationType)
{
    const bool noCause = !cause || cause->isEmpty();
    if (!owner || (date.isEmpty() && note.isEmpty() && noCause && placeId <= 1 && addressId <= 0))
        return nullptr;
    CDataNode *fact = owner->AddChildOfType(typeId);
    if (!fact)
        return nullptr;
    ConvertDate(fact, date);
    setChildText(fact, kNote, note);
    if (!noCause)
        setChildText(fact, kCaus, *cause);
    if (placeId > 1)
        AddPlace(fact, placeId);
    if (addressId > 0)
        SetAddressFields(fact, addressId);
    ImportCitations(fact, citationType, ownerId);
    return fact;
}

// A fact's place field holds the place's name; the place record is the one
// of that name.
void CImportLegacy::AddPlace(CDataNode *fact, int placeId)
{
    if (CPlaRec *place = m_places.value(placeId))
        setChildText(fact, kPlac, place->GetPlaceName());
}

void CImportLegacy::SetAddressFields(CDataNode *node, int addressId)
{
    if (!node || addressId <= 0)
        return;
    const auto it = m_addresses.constFind(addressId);
    if (it == m_addresses.constEnd())
        return;
    setChildText(node, kAddr, it->text);
    setChildText(node, kPhon, it->phone1);
    setChildText(node, kPhon, it->phone2);
    setChildText(node, kEmail, it->email);
    setChildText(node, kWeb, it->web);
}

void CImportLegacy::ImportFamilies()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDMR, IDIRHusb, HusbOrder, IDIRWife, WifeOrder, Notes FROM tblMR WHERE IDMR <> 0 "
                             "ORDER BY IDMR"));
    WalkRows(rows, 5000, true, [&] {
        auto *family = dynamic_cast<CFamRec *>(newRecord(RecordKind::Family));
        if (!family)
            return;
        const int id = number(rows, "IDMR");
        family->SetIdWhenHigher(id);
        m_families.insert(id, family);
        const int husbandId = number(rows, "IDIRHusb");
        const int wifeId = number(rows, "IDIRWife");
        CIndRec *husband = husbandId > 0 ? m_individuals.value(husbandId) : nullptr;
        CIndRec *wife = wifeId > 0 ? m_individuals.value(wifeId) : nullptr;
        if (husband)
            family->AddSpouseLink(husband, 0);
        if (wife && wife != husband)
            family->AddSpouseLink(wife, 1);
        setChildText(family, kNote, text(rows, "Notes"));
        ImportChildren(family, id);
    });
}

void CImportLegacy::ImportChildren(CFamRec *family, int familyId)
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDIR FROM tblCR C WHERE IDMR = %1 ORDER BY C.Order").arg(familyId));
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    family->GetPartners(&husband, &wife);
    CQuietImportProgress quiet;
    ImportWalkRows(rows, 50, quiet, false, [&] {
        const int childId = number(rows, "IDIR");
        CIndRec *child = childId > 0 ? m_individuals.value(childId) : nullptr;
        if (child && child != husband && child != wife)
            family->AddChildLink(child, nullptr, true);
    });
}

bool CImportLegacy::ImportEvents(int form)
{
    int made = 0;
    try {
        CADORecordset rows(m_db);
        rows.Open(QStringLiteral("SELECT E.IDER, E.IDType, E.%1, E.EventD, E.Description, E.Desc, E.IDLREvent, "
                                 "T.EventType, E.IDAR FROM tblER E LEFT JOIN tblET T on T.IDET = E.IDET ORDER BY "
                                 "E.IDER")
                      .arg(form == 2 ? QStringLiteral("IDIDOwner") : QStringLiteral("IDIR")));
        const char *ownerColumn = form == 2 ? "IDIDOwner" : "IDIR";
        QHash<QString, CTypeNode *> types;
        WalkRows(rows, 500, true, [&] {
            const int ownerType = number(rows, "IDType");
            const int ownerId = number(rows, ownerColumn);
            CDataNode *owner = nullptr;
            int citationType = 0;
            if (ownerType == 0) {
                owner = m_individuals.value(ownerId);
                citationType = 30;
            } else if (ownerType == 20) {
                owner = m_families.value(ownerId);
                citationType = 31;
            }
            if (!owner || ownerId <= 0)
                return;
            QString name = text(rows, "EventType");
            if (name.startsWith(QLatin1String("Alt."), Qt::CaseInsensitive))
                name = name.mid(4).trimmed();
            if (name.isEmpty())
                return;
            const QString key = (ownerType == 0 ? QLatin1Char('I') : QLatin1Char('F')) + name.toLower();
            auto found = types.constFind(key);
            CTypeNode *type = found != types.constEnd()
                                  ? *found
                                  : *types.insert(key, factTypeForName(ownerType == 0, name));
            if (!type)
                return;
            CDataNode *fact = owner->AddChild(type);
            if (!fact)
                return;
            ++made;
            const int id = number(rows, "IDER");
            m_facts.insert(id, fact);
            const QString description = text(rows, "Description");
            if (!description.isEmpty())
                fact->SetTextValue(description);
            ConvertDate(fact, text(rows, "EventD"));
            const int placeId = number(rows, "IDLREvent");
            if (placeId > 0)
                AddPlace(fact, placeId);
            setChildText(fact, kNote, text(rows, "Desc"));
            SetAddressFields(fact, number(rows, "IDAR"));
            ImportCitations(fact, citationType, id);
        });
    } catch (const CADOException &) {
        return made > 0;
    }
    return true;
}

void CImportLegacy::ImportWitnesses()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral(
        "SELECT IDIR, IDER, Role FROM tblEX X LEFT JOIN tblRO R ON X.IDRO = R.IDRO WHERE IDType = 0 ORDER BY [Order]"));
    WalkRows(rows, 500, true, [&] {
        CDataNode *fact = m_facts.value(number(rows, "IDER"));
        const int personId = number(rows, "IDIR");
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
        setChildText(link, kRole, text(rows, "Role"));
    });
}

void CImportLegacy::ImportMedia()
{
    const QString mediaFolder = dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/Media");
    if (!mediaFolder.isEmpty())
        UtCreateFolderPath(mediaFolder);
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDIR, IDType, PicType, PicOrder, PicName, P.PicPath AS P_PicPath, PicCaption, "
                             "PicDate, PicDesc, PicPrint, PicSoundName, S.PicPath AS S_PicPath, FilingRef FROM ((tblBR "
                             "LEFT JOIN tblBP P ON tblBR.IDBPPic = P.IDBP) LEFT JOIN tblBP S ON tblBR.IDBPSound = "
                             "S.IDBP) WHERE IDIR <> 0 ORDER BY IDType, IDIR, PicOrder"));
    WalkRows(rows, 5000, true, [&] {
        const QString name = text(rows, "PicName");
        if (name.isEmpty())
            return;
        auto *media = dynamic_cast<CObjRec *>(newRecord(RecordKind::Media));
        if (!media)
            return;
        // The folder as Legacy stored it, the name straight after it.
        QString path = text(rows, "P_PicPath") + name;
        QString local = UtToSlashes(path);
        if (UtIsRelativePath(local))
            local = m_folder + QLatin1Char('/') + local;
        if (!QFileInfo(local).isFile()) {
            ++mediaNotFound;
        } else if (m_copyMedia && !mediaFolder.isEmpty() && !ImportMediaCopyAllowed(local, m_folder, nullptr)) {
            ++mediaNotCopied;   // outside the database's folder: linked where it is
        } else if (m_copyMedia && !mediaFolder.isEmpty()) {
            QString target = mediaFolder + QLatin1Char('/') + UtGetFileNameOfPath(UtToSlashes(name), false);
            if (UtCopyFileUnique(local, &target))
                path = QStringLiteral("Media/") + UtGetFileNameOfPath(target, false);
            else
                ++mediaNotCopied;
        }
        media->SetFilePath(path);
        if (CDataNode *file = media->GetFileField(true)) {
            setChildText(file, kForm, UtGetFileExtension(path));
            setChildText(file, kTitl, text(rows, "PicCaption"));
        }
        setChildText(media, kNote, text(rows, "PicDesc"));
        setChildText(media, kRefn, text(rows, "FilingRef"));
        // The media record's own date field.
        CDateValue date;
        if (ConvertDateText(date, text(rows, "PicDate"), nullptr))
            if (auto *dateNode = dynamic_cast<CDateNode *>(media->AddChildOfType(kMediaDate)))
                dateNode->Value().CopyFrom(date);
        const int ownerId = number(rows, "IDIR");
        CDataNode *owner = nullptr;
        switch (number(rows, "IDType")) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: owner = m_individuals.value(ownerId); break;
        case 20: owner = m_families.value(ownerId); break;
        case 30: owner = m_facts.value(ownerId); break;
        case 40: owner = m_sources.value(ownerId); break;
        case 41: owner = m_citations.value(ownerId); break;
        case 70: owner = m_repositories.value(ownerId); break;
        case 71: owner = m_places.value(ownerId); break;
        default: break;
        }
        if (owner)
            media->LinkRecordToMedia(owner, QString());
    });
}

void CImportLegacy::ImportCitations(CDataNode *owner, int type, int ownerId)
{
    if (!owner)
        return;
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT IDSX, IDSR, SrcDetail, SrcSurety FROM tblSX WHERE Type = %1 and IDIME = %2")
                  .arg(type)
                  .arg(ownerId));
    CQuietImportProgress quiet;
    ImportWalkRows(rows, 50, quiet, false, [&] {
        const int sourceId = number(rows, "IDSR");
        CDataNode *citation = addRecordLink(owner, kSour, sourceId > 0 ? m_sources.value(sourceId) : nullptr);
        if (!citation)
            return;
        m_citations.insert(number(rows, "IDSX"), citation);
        static const char *const kQuality[] = {"UNRELIABLE", "QUESTIONABLE", "SECONDARY EVIDENCE",
                                               "PRIMARY EVIDENCE"};
        const int surety = number(rows, "SrcSurety");
        if (surety >= 1 && surety <= 4)
            setChildText(citation, kQuay, QString::fromLatin1(kQuality[surety - 1]));
        setChildText(citation, kNote, text(rows, "SrcDetail"));
    });
}
