// The TMG importer's people, names, flags, families, events, dates and places.

#include "import/tmg/importtmg.h"

#include "core/startup.h"
#include "import/db/adodb.h"
#include "model/dates/datevalue.h"
#include "model/dates/dtdate.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/values/recordflags.h"

namespace tmg_tmgpeople {

constexpr int kName = 3078;
constexpr int kNpfx = 3086;
constexpr int kNsfx = 3087;
constexpr int kNick = 3082;
constexpr int kRefn = 3102;
constexpr int kFlags = 3149;
constexpr int kFamc = 3056;
constexpr int kPedi = 3094;
constexpr int kDate = 3042;
constexpr int kSortDate = 3190;
constexpr int kPlac = 3096;
constexpr int kNote = 3085;
constexpr int kResi = 3106;
constexpr int kWitness = 3157;
constexpr int kRole = 3111;

int leadInt(QStringView text, bool *any = nullptr)
{
    int i = 0;
    qint64 value = 0;
    bool digits = false;
    while (i < text.size() && text.at(i).isDigit() && value < 1000000000) {
        value = value * 10 + text.at(i).digitValue();
        digits = true;
        ++i;
    }
    if (any)
        *any = digits;
    return int(value);
}

QString lf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

const CTypeNode *recordType(RecordKind kind)
{
    const CDataNode *root = CDataNode::GetRecordRoot(int(kind));
    if (!root)
        return nullptr;
    const CDataNode *first = root->GetFirstChild();
    return first ? first->GetFieldType() : root->GetFieldType();
}

// The family of the partner without a second partner (made when missing).
CFamRec *loneFamily(CIndRec *partner)
{
    for (CFamRec *f = partner->GetNextSpouseFamily(nullptr); f; f = partner->GetNextSpouseFamily(f))
        if (f->CountPartners() == 1)
            return f;
    return GetOrCreateCoupleFamily(partner, nullptr);
}

CFamRec *coupleFamily(CIndRec *a, CIndRec *b)
{
    if (a && b)
        return GetOrCreateCoupleFamily(a, b);
    if (a || b)
        return loneFamily(a ? a : b);
    return nullptr;
}

} // namespace tmg_tmgpeople
using namespace tmg_tmgpeople;

// ---------------------------------------------------------------------------
// Names and people

QString CImportTmg::SplitOldName(const QString &text, QString *prefix, QString *given, QString *suffix) const
{
    QStringList parts = text.split(m_separator);
    while (parts.size() < 4)
        parts.append(QString());
    const QString surname = parts.at(0).trimmed();
    *prefix = parts.at(1).trimmed();
    *given = parts.at(2).trimmed();
    *suffix = parts.at(3).trimmed();
    QString name = *given;
    if (!surname.isEmpty()) {
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += QLatin1Char('/') + surname + QLatin1Char('/');
    } else if (!name.isEmpty()) {
        name += QStringLiteral(" //");
    }
    return name;
}

void CImportTmg::LoadNames(QList<Name> &names)
{
    CADORecordset rows(m_db);
    if (m_major >= 5) {
        rows.Open(QStringLiteral("SELECT Recno, Nper, ND_S.Value AS Surname, ND_G.Value AS Givenname, Primary FROM "
                                 "((%1 LEFT JOIN %2 AS ND_S ON Surid = ND_S.Uid) LEFT JOIN %2 AS ND_G ON Givid = "
                                 "ND_G.Uid)")
                      .arg(T("N"), T("ND")) +
                  DsWhere(" WHERE Dsid = %d") + QStringLiteral(" ORDER BY Nper"));
        WalkRows(rows, 5000, false, [&] {
            if (rows.IsNull(QStringLiteral("Givenname")))
                return;
            Name n;
            n.recordNo = rows.GetInt(QStringLiteral("Recno"));
            n.personNo = rows.GetInt(QStringLiteral("Nper"));
            n.text = QStringLiteral("%1 /%2/").arg(rows.GetText(QStringLiteral("Givenname")).trimmed(),
                                                  rows.GetText(QStringLiteral("Surname")).trimmed());
            n.primary = rows.GetText(QStringLiteral("Primary")).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
                        rows.GetBool(QStringLiteral("Primary"));
            names.append(n);
        });
    } else {
        rows.Open(QStringLiteral("SELECT Nper, Primary, Name FROM %1").arg(T("N")) + DsWhere(" WHERE Dsid = %d") +
                  QStringLiteral(" ORDER BY Nper"));
        WalkRows(rows, 5000, false, [&] {
            QString given;
            Name n;
            n.text = SplitOldName(rows.GetText(QStringLiteral("Name")).trimmed(), &n.prefix, &given, &n.suffix);
            if (n.text.isEmpty())
                return;
            n.personNo = rows.GetInt(QStringLiteral("Nper"));
            n.primary = rows.GetText(QStringLiteral("Primary")).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
                        rows.GetBool(QStringLiteral("Primary"));
            names.append(n);
        });
    }
}

void CImportTmg::ImportNameParts(QList<Name> &names, const QHash<int, int> &index)
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT N.NPER AS NPer, N.RECNO AS Recno, ND.VALUE AS Value, NPV.Type AS TypeId FROM "
                             "((%1 AS N LEFT JOIN %2 AS NPV ON N.RECNO = NPV.RECNO) LEFT JOIN %3 AS ND ON NPV.UID = "
                             "ND.UID) WHERE NPV.Type != 3 AND NPV.Type != 5 AND NPV.Type != 8 AND NPV.Type != 9")
                  .arg(T("N"), T("NPV"), T("ND")) +
              DsWhere(" AND N.Dsid = %d AND NPV.Dsid = %d") + QStringLiteral(" ORDER BY N.NPER, N.RECNO"));
    int lastPerson = -1, lastRecord = -1, found = -1;
    WalkRows(rows, 5000, false, [&] {
        const QString value = rows.GetText(QStringLiteral("Value")).trimmed();
        const int type = rows.GetInt(QStringLiteral("TypeId"));
        const int person = rows.GetInt(QStringLiteral("NPer"));
        const int record = rows.GetInt(QStringLiteral("Recno"));
        if (value.isEmpty() || value.startsWith(QLatin1Char('-')) || type <= 0 || person <= 0 || record <= 0)
            return;
        if (person != lastPerson || record != lastRecord) {
            lastPerson = person;
            lastRecord = record;
            found = -1;
            for (int i = index.value(person, -1); i >= 0 && i < names.size() && names.at(i).personNo == person; ++i)
                if (names.at(i).recordNo == record) {
                    found = i;
                    break;
                }
        }
        if (found < 0)
            return;
        Name &n = names[found];
        switch (type) {
        case 1: n.prefix = n.prefix.isEmpty() ? value : value + QLatin1Char(' ') + n.prefix; break;
        case 2: n.prefix = n.prefix.isEmpty() ? value : n.prefix + QLatin1Char(' ') + value; break;
        case 4: {
            const int slash = n.text.indexOf(QLatin1Char('/'));
            if (slash >= 0)
                n.text.insert(slash + 1, value + QLatin1Char(' '));
            break;
        }
        case 6:
            if (n.suffix.isEmpty())
                n.suffix = value;
            break;
        case 7:
            if (n.nickname.isEmpty())
                n.nickname = value;
            break;
        default: break;
        }
    });
}

void CImportTmg::AddNames(CIndRec *person, int personNo, const QList<Name> &names, const QHash<int, int> &index)
{
    // Primary names go in front of those already there, the others behind:
    // the primaries in reverse order first, then the rest in order.
    QList<const Name *> order;
    int primaries = 0;
    for (int i = index.value(personNo, -1); i >= 0 && i < names.size() && names.at(i).personNo == personNo; ++i) {
        const Name &n = names.at(i);
        if (n.text.trimmed().isEmpty())
            continue;
        if (n.primary)
            order.insert(0, &n), ++primaries;
        else
            order.append(&n);
    }
    for (const Name *n : std::as_const(order)) {
        CDataNode *field = person->AddChildOfType(kName, false, nullptr, false, true);
        if (!field)
            continue;
        field->SetTextValue(n->text.trimmed());
        if (n->recordNo > 0)
            m_names.insert(n->recordNo, field);
        if (!n->prefix.isEmpty())
            field->SetChildText(kNpfx, n->prefix);
        if (!n->suffix.isEmpty())
            field->SetChildText(kNsfx, n->suffix);
        if (!n->nickname.isEmpty())
            field->SetChildText(kNick, n->nickname);
    }
}

void CImportTmg::SetFlag(CRecordNode *record, const QString &name)
{
    CTypeNode *type = m_flagTypes.value(name);
    if (!type) {
        QString error;
        bool created = false;
        type = GetFlagTypeForName(name, true, &error, &created);
        if (!type)
            return;
        m_flagTypes.insert(name, type);
    }
    CDataNode *flags = record->FindChild(kFlags);
    if (!flags)
        flags = record->AddChildOfType(kFlags);
    if (flags && !flags->FindChildOfTypeDef(type))
        flags->AddChild(type);
}

bool CImportTmg::ImportPeople(int level)
{
    QList<Name> names;
    QHash<int, int> index;
    try {
        LoadNames(names);
        for (int i = 0; i < names.size(); ++i)
            if (!index.contains(names.at(i).personNo))
                index.insert(names.at(i).personNo, i);
        if (m_major >= 5)
            ImportNameParts(names, index);
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Names: %1").arg(e.Message()));
    }
    static const char *const statements[] = {
        "SELECT Per_no, Sex FROM %1",
        "SELECT Per_no, Sex, Reference, Living, Multibirth, Adopted, Ance_int, Desc_int FROM %1",
        "SELECT Per_no, Ref_id, Sex, Reference, Living, Multibirth, Adopted, Ance_int, Desc_int FROM %1",
    };
    int made = 0;
    try {
        CADORecordset rows(m_db);
        rows.Open(QString::fromLatin1(statements[level - 1]).arg(T("$")) + DsWhere(" WHERE Dsid = %d") +
                  (level == 3 ? QStringLiteral(" ORDER BY Ref_id") : QStringLiteral(" ORDER BY Per_no")));
        CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual));
        WalkRows(rows, 5000, true, [&] {
            const int perNo = rows.GetInt(QStringLiteral("Per_no"));
            auto *person = root ? dynamic_cast<CIndRec *>(root->AddChild()) : nullptr;
            if (!person)
                return;
            ++made;
            const int id = level == 3 ? rows.GetInt(QStringLiteral("Ref_id")) : perNo;
            if (id <= 0)
                UtCoreMessageBox(level == 3 ? QStringLiteral("Invalid 'Ref_Id' value")
                                            : QStringLiteral("Invalid 'Per_No' value"));
            else
                person->SetIdWhenHigher(id);
            m_persons.insert(perNo, person);
            AddNames(person, perNo, names, index);
            const QString sex = rows.GetText(QStringLiteral("Sex")).trimmed();
            if (sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
                person->SetSex(0, true);
            else if (sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
                person->SetSex(1, true);
            if (level < 2)
                return;
            const QString reference = rows.GetText(QStringLiteral("Reference")).trimmed();
            if (!reference.isEmpty())
                person->SetChildText(kRefn, reference);
            const auto text = [&](const char *column) { return rows.GetText(QString::fromLatin1(column)).trimmed(); };
            if (text("Living").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                SetFlag(person, QStringLiteral("Living"));
            const QString multi = text("Multibirth");
            if (multi.size() == 1 && multi.at(0) >= QLatin1Char('2') && multi.at(0) <= QLatin1Char('9'))
                SetFlag(person, QStringLiteral("Multibirth"));
            if (text("Adopted").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                SetFlag(person, QStringLiteral("Adopted"));
            const QString ance = text("Ance_int");
            if (!ance.isEmpty() && ance != QLatin1String("0"))
                SetFlag(person, QStringLiteral("Ancestor Interest"));
            const QString desc = text("Desc_int");
            if (!desc.isEmpty() && desc != QLatin1String("0"))
                SetFlag(person, QStringLiteral("Descendant Interest"));
        });
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Individuals (query level %1): %2").arg(level).arg(e.Message()));
        return made > 0;
    }
    return true;
}

void CImportTmg::ImportFlags()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Flaglabel, Flagfield, Flagvalue FROM %1").arg(T("C")) +
              DsWhere(" WHERE Dsid = %d"));
    QHash<QString, QString> map;
    int counter = 1;
    QList<QPair<QString, QString>> columns;
    WalkRows(rows, 50, true, [&] {
        const QString field = rows.GetText(QStringLiteral("Flagfield")).trimmed();
        rows.GetText(QStringLiteral("Flagvalue"));
        if (field.size() > 4 && field.startsWith(QLatin1String("FLAG"), Qt::CaseInsensitive))
            columns.append({rows.GetText(QStringLiteral("Flaglabel")).trimmed(), field});
    });
    for (const auto &c : std::as_const(columns)) {
        ImportFlagColumn(c.first, c.second, map, counter);
        if (Cancelled())
            return;
    }
}

void CImportTmg::ImportFlagColumn(const QString &label, const QString &column, QHash<QString, QString> &map,
                                  int &counter)
{
    // The column name comes from the table: only a plain name is put into
    // the statement.
    if (column.size() > 32)
        return;
    for (QChar c : column)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return;
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Per_no, %1 FROM %2 WHERE %1 != \"N\"  AND %1 != \"?\"").arg(column, T("$")) +
              DsWhere(" AND Dsid = %d"));
    WalkRows(rows, 5000, false, [&] {
        const QString value = rows.GetText(column).trimmed();
        const int perNo = rows.GetInt(QStringLiteral("Per_no"));
        if (value.size() != 1 || value == QLatin1String(" ") || value == QLatin1String("?") ||
            value.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
            return;
        CIndRec *person = Person(perNo);
        if (!person)
            return;
        const QChar c = value.at(0);
        const bool yes = c == QLatin1Char('Y') || c == QLatin1Char('y');
        const QString tmgName = yes ? label : label.left(11) + QLatin1Char('_') + c;
        QString programName = map.value(tmgName);
        if (programName.isEmpty()) {
            QString candidate = tmgName;
            for (int tries = 0; tries < 100; ++tries) {
                QString checked = candidate;
                const bool taken = FindFlagType(candidate, true) != nullptr;
                if (!taken && !candidate.endsWith(QLatin1Char(':')) && CheckCustomFlagName(checked, true).ok &&
                    checked == candidate) {
                    programName = candidate;
                    break;
                }
                ++counter;
                candidate = yes ? label.left(11) + QString::number(counter)
                                : label.left(9) + QString::number(counter) + QLatin1Char('_') + c;
            }
            if (programName.isEmpty())
                return;
            map.insert(tmgName, programName);
        }
        SetFlag(person, programName);
    });
}

// ---------------------------------------------------------------------------
// Families

void CImportTmg::ImportCouples()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Per1, Per2, Edate, Placenum FROM %1 WHERE Etype = 1004").arg(T("g")) +
              DsWhere(" AND Dsid = %d"));
    WalkRows(rows, 5000, true, [&] {
        CIndRec *a = Person(rows.GetInt(QStringLiteral("Per1")));
        CIndRec *b = Person(rows.GetInt(QStringLiteral("Per2")));
        if (a && b && a != b)
            GetOrCreateCoupleFamily(a, b);
    });
}

void CImportTmg::ImportParents()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Per_no, Father, Mother, Adopted FROM %1").arg(T("$")) +
              DsWhere(" WHERE Dsid = %d"));
    WalkRows(rows, 5000, true, [&] {
        CIndRec *child = Person(rows.GetInt(QStringLiteral("Per_no")));
        CIndRec *father = Person(rows.GetInt(QStringLiteral("Father")));
        CIndRec *mother = Person(rows.GetInt(QStringLiteral("Mother")));
        if (!child || (!father && !mother) || child == father || child == mother)
            return;
        CFamRec *family = coupleFamily(father, mother);
        if (!family)
            return;
        if (!family->HasChild(child))
            family->AddChildLink(child, nullptr, true);
        if (rows.GetText(QStringLiteral("Adopted")).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
            if (CDataNode *link = child->FindChildLinkTo(family, kFamc))
                if (auto *pedi = dynamic_cast<CEnumNode *>(link->AddChildOfType(kPedi, true)))
                    pedi->SetFromGedcomValue(QStringLiteral("adopted"));
    });
}

void CImportTmg::ImportParentLinks()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Child, Parent FROM %1").arg(T("F")) + DsWhere(" WHERE Dsid = %d"));
    WalkRows(rows, 5000, true, [&] {
        CIndRec *child = Person(rows.GetInt(QStringLiteral("Child")));
        CIndRec *parent = Person(rows.GetInt(QStringLiteral("Parent")));
        if (!child || !parent || child == parent)
            return;
        for (CFamRec *f = child->GetNextParentFamily(nullptr); f; f = child->GetNextParentFamily(f))
            if (f->HasPartner(parent))
                return;
        CFamRec *family = loneFamily(parent);
        if (family && !family->HasChild(child))
            family->AddChildLink(child, nullptr, true);
    });
}

void CImportTmg::ImportBirthOrder()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Per_no, Father, Mother, Birthorder FROM %1").arg(T("$")) +
              DsWhere(" WHERE Dsid = %d"));
    WalkRows(rows, 5000, true, [&] {
        const int order = leadInt(rows.GetText(QStringLiteral("Birthorder")).trimmed());
        CIndRec *child = Person(rows.GetInt(QStringLiteral("Per_no")));
        CIndRec *father = Person(rows.GetInt(QStringLiteral("Father")));
        CIndRec *mother = Person(rows.GetInt(QStringLiteral("Mother")));
        if (order < 1 || !child || (!father && !mother))
            return;
        if (CFamRec *family = coupleFamily(father, mother))
            family->MoveChildToPosition(child, order);
    });
}

// ---------------------------------------------------------------------------
// Events, dates and places

bool CImportTmg::ConvertDate(const QString &text, CDateValue &date) const
{
    date.Clear();
    if (text.isEmpty())
        return false;
    if (text.at(0) == QLatin1Char('0')) {
        const QString phrase = text.mid(1).trimmed();
        if (phrase.isEmpty())
            return false;
        return date.SetPhrase(phrase, nullptr) && date.GetKind() != 0;
    }
    if (text.at(0) != QLatin1Char('1') || text.size() <= 10)
        return false;
    const QStringView t(text);
    const auto readDate = [&](int at, DTDate *out) {
        const int year = leadInt(t.mid(at, 4));
        if (year <= 0)
            return false;
        int month = leadInt(t.mid(at + 4, 2));
        int day = month > 0 ? leadInt(t.mid(at + 6, 2)) : 0;
        if (month > 12) {
            month = 0;
            day = 0;
        }
        if (day > 0 && month > 0 && day > DTDate::MonthLength(month, year))
            day = 0;
        *out = DTDate::make(day, month, year, false);
        out->dual = t.mid(at + 8, 1) == QLatin1String("1") ? 1 : 0;
        return true;
    };
    DTDate first, second;
    if (!readDate(1, &first))
        return false;
    const bool hasSecond = text.size() >= 20 && readDate(11, &second);
    const bool questionable = text.size() >= 21 && text.at(20) == QLatin1Char('?');
    const int qualifier = t.at(10).isDigit() ? t.at(10).digitValue() : -1;
    int kind = CDateValue::KindSimple, sub = CDateValue::QualNone;
    const bool newTable = m_major > 3 || (m_major == 3 && m_minor >= 5);
    enum { Simple, Bef, Est, Abt, Aft, BetAnd, FromTo } q = Simple;
    if (newTable) {
        switch (qualifier) {
        case 0: q = Bef; break;
        case 1: q = Est; break;
        case 2: q = Abt; break;
        case 4: q = Aft; break;
        case 5: q = BetAnd; break;
        case 7: q = FromTo; break;
        default: break;
        }
    } else {
        switch (qualifier) {
        case 1: q = Bef; break;
        case 2: q = Abt; break;
        case 4: q = Aft; break;
        case 5: q = BetAnd; break;
        default: break;
        }
    }
    bool two = false;
    switch (q) {
    case Simple:
        if (!hasSecond && questionable) {
            kind = CDateValue::KindApprox;
            sub = CDateValue::QualAbt;
        }
        break;
    case Bef: kind = CDateValue::KindRange; sub = CDateValue::QualBef; break;
    case Aft: kind = CDateValue::KindRange; sub = CDateValue::QualAft; break;
    case Est: kind = CDateValue::KindApprox; sub = CDateValue::QualEst; break;
    case Abt: kind = CDateValue::KindApprox; sub = CDateValue::QualAbt; break;
    case BetAnd:
        kind = CDateValue::KindRange;
        sub = hasSecond ? CDateValue::QualBetAnd : CDateValue::QualAft;
        two = hasSecond;
        break;
    case FromTo:
        kind = CDateValue::KindPeriod;
        sub = hasSecond ? CDateValue::QualFromTo : CDateValue::QualFrom;
        two = hasSecond;
        break;
    }
    if (!date.SetDates(&first, two ? &second : nullptr, kind, sub) || date.GetKind() == 0) {
        date.Clear();
        return false;
    }
    return true;
}

QString CImportTmg::AttributeValueFromMemo(const QString &memo) const
{
    const int lineEnd = [&] {
        for (int i = 0; i < memo.size(); ++i)
            if (memo.at(i) == QLatin1Char('\r') || memo.at(i) == QLatin1Char('\n'))
                return i;
        return int(memo.size());
    }();
    switch (m_options.attributeValues) {
    case 0:
        for (int i = 0; i < lineEnd; ++i)
            if (memo.at(i) == QLatin1Char('.') || memo.at(i) == QLatin1Char('!') || memo.at(i) == QLatin1Char('?'))
                return memo.left(i + 1);
        return memo.left(lineEnd);
    case 1: return memo.left(lineEnd);
    default: return QString();
    }
}

void CImportTmg::MapTagType(const QString &tag, const QString &name, CTypeNode **individual, CTypeNode **family)
{
    *individual = nullptr;
    *family = nullptr;
    const QString upper = tag.toUpper();
    static const QStringList familyTags = {QStringLiteral("MARR"), QStringLiteral("DIV"),  QStringLiteral("DIVF"),
                                           QStringLiteral("ANUL"), QStringLiteral("ENGA"), QStringLiteral("MARB"),
                                           QStringLiteral("MARC"), QStringLiteral("MARL"), QStringLiteral("MARS")};
    const bool generic = upper == QLatin1String("EVEN") || upper == QLatin1String("ATTR") || upper == QLatin1String("_ATTR");
    const auto matches = [&](const CTypeNode *type) {
        return type && type->IsFact() && type->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0;
    };
    if (!generic && !upper.isEmpty()) {
        if (!familyTags.contains(upper))
            if (const CTypeNode *ind = recordType(RecordKind::Individual)) {
                CTypeNode *t = ind->FindChildByTag(tag);
                if (matches(t)) {
                    *individual = t;
                    return;
                }
            }
        if (const CTypeNode *fam = recordType(RecordKind::Family)) {
            CTypeNode *t = fam->FindChildByTag(tag);
            if (matches(t)) {
                *family = t;
                return;
            }
        }
    }
    if (!name.isEmpty())
        *individual = CTypeNode::FindFactType(true, true, name, true);
}

QString CImportTmg::GetPlaceText(int place)
{
    if (place < 1)
        return QString();
    if (!m_placesLoaded) {
        // All places at once (one statement, not one per event).
        m_placesLoaded = true;
        CADORecordset rows(m_db);
        if (m_hasPlaceParts) {
            rows.Open(QStringLiteral("SELECT PPV.Recno AS Recno, PD.Value AS Value, PPV.Type AS Type FROM %1 PD, %2 PPV "
                                     "WHERE PPV.Uid = PD.Uid")
                          .arg(T("PD"), T("PPV")) +
                      DsWhere(" AND PPV.Dsid = %d") + QStringLiteral(" ORDER BY PPV.Recno ASC, PPV.Type ASC"));
            QHash<int, int> positions;
            WalkRows(rows, 5000, false, [&] {
                const int recno = rows.GetInt(QStringLiteral("Recno"));
                const QString value = rows.GetText(QStringLiteral("Value")).trimmed();
                QString &text = m_places[recno];
                if (m_options.placeCommas) {
                    int &counter = positions[recno];
                    if (counter == 0)
                        counter = 1;
                    const int type = rows.GetInt(QStringLiteral("Type"));
                    if (type > counter) {
                        for (int p = counter; p < type && p < 10; ++p)
                            text += QLatin1Char(',');
                        counter = type;
                    }
                    if (!value.isEmpty()) {
                        if (!text.isEmpty())
                            text += QLatin1Char(' ');
                        text += QString(value).replace(QLatin1Char(','), QLatin1Char(';'));
                    }
                } else if (!value.isEmpty()) {
                    if (!text.isEmpty())
                        text += QStringLiteral(", ");
                    text += value;
                }
            });
        } else {
            rows.Open(QStringLiteral("SELECT Recno, Place FROM %1").arg(T("P")) + DsWhere(" WHERE Dsid = %d"));
            WalkRows(rows, 5000, false, [&] {
                const int recno = rows.GetInt(QStringLiteral("Recno"));
                if (m_places.contains(recno))
                    return;
                QStringList parts;
                for (const QString &part : rows.GetText(QStringLiteral("Place")).split(m_separator))
                    if (!part.trimmed().isEmpty())
                        parts.append(part.trimmed());
                m_places.insert(recno, parts.join(QStringLiteral(", ")));
            });
        }
    }
    return m_places.value(place);
}

void CImportTmg::SetFactDetails(CDataNode *fact, int eventNo, const QString &memo, const QString &date,
                                const QString &sortDate, int place)
{
    if (eventNo > 0)
        m_events.insert(eventNo, fact);
    CDateValue value;
    if (!date.isEmpty() && ConvertDate(date, value))
        if (auto *node = dynamic_cast<CDateNode *>(fact->AddChildOfType(kDate)))
            node->Value().CopyFrom(value);
    if (!sortDate.isEmpty() && sortDate.compare(date, Qt::CaseInsensitive) != 0 && ConvertDate(sortDate, value))
        if (auto *node = dynamic_cast<CDateNode *>(fact->AddChildOfType(kSortDate)))
            node->Value().CopyFrom(value);
    if (!memo.isEmpty()) {
        const CTypeNode *type = fact->GetFieldType();
        bool addNote = true;
        if (type && type->IsAttribute() && type->TypeId() != kResi) {
            const bool unlessDuplicate = m_options.attributeNotesUnlessDuplicate != 0;
            switch (type->GetValueKind()) {
            case 1:
            case 2: {
                const QString v = AttributeValueFromMemo(memo);
                if (!v.isEmpty())
                    fact->SetTextValue(v);
                addNote = !(unlessDuplicate && v.size() == memo.size());
                break;
            }
            case 4:
                fact->SetTextValue(memo);
                addNote = !unlessDuplicate;
                break;
            case 14:
                if (memo.at(0).isDigit()) {
                    fact->SetTextValue(QString::number(leadInt(memo)));
                    bool allDigits = true;
                    for (QChar c : memo)
                        allDigits = allDigits && c.isDigit();
                    addNote = !(unlessDuplicate && allDigits);
                }
                break;
            default: break;
            }
        }
        if (addNote)
            if (CDataNode *note = fact->AddChildOfType(kNote))
                note->SetTextValue(lf(memo));
    }
    if (place >= 1) {
        QString text = GetPlaceText(place);
        text = lf(text);
        text.replace(QLatin1Char('\n'), QStringLiteral(", "));
        if (!text.isEmpty())
            fact->SetChildText(kPlac, text);
    }
}

void CImportTmg::ImportEvents()
{
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT G.Recno, T.Gedcom_tag, T.Etypename, G.Per1, G.Per2, G.Edate, G.Srtdate, "
                             "G.Placenum, G.Efoot FROM %1 AS G LEFT JOIN %2 AS T ON G.Etype = T.Etypenum")
                  .arg(T("G"), T("T")) +
              DsWhere(" WHERE G.Dsid = %d AND T.Dsid = %d "));
    QHash<QString, QPair<CTypeNode *, CTypeNode *>> types;
    WalkRows(rows, 5000, true, [&] {
        const int recno = rows.GetInt(QStringLiteral("Recno"));
        CIndRec *first = Person(rows.GetInt(QStringLiteral("Per1")));
        CIndRec *second = Person(rows.GetInt(QStringLiteral("Per2")));
        const QString tag = rows.GetText(QStringLiteral("Gedcom_tag")).trimmed();
        const QString name = rows.GetText(QStringLiteral("Etypename")).trimmed();
        const QString key = tag + QChar(1) + name.toLower();
        auto found = types.find(key);
        if (found == types.end()) {
            CTypeNode *ind = nullptr, *fam = nullptr;
            MapTagType(tag, name, &ind, &fam);
            found = types.insert(key, {ind, fam});
        }
        CTypeNode *individual = found->first;
        CTypeNode *familyType = found->second;
        const QString memo = rows.GetText(QStringLiteral("Efoot")).trimmed();
        const QString date = rows.GetText(QStringLiteral("Edate")).trimmed();
        const QString sortDate = rows.GetText(QStringLiteral("Srtdate")).trimmed();
        const int place = rows.GetInt(QStringLiteral("Placenum"));
        if (familyType) {
            CFamRec *family = first && second ? first->FindSpouseFamilyWith(second) : nullptr;
            if (!family)
                family = coupleFamily(first ? first : second, first ? second : nullptr);
            if (!family)
                return;
            if (CDataNode *fact = family->AddChild(familyType))
                SetFactDetails(fact, recno, memo, date, sortDate, place);
        } else if (individual) {
            CIndRec *owner = first ? first : second;
            if (!owner)
                return;
            CDataNode *fact = owner->AddChild(individual);
            if (!fact)
                return;
            SetFactDetails(fact, recno, memo, date, sortDate, place);
            if (first && second && first != second)
                if (auto *link = dynamic_cast<CWitnessLinkNode *>(fact->AddChildOfType(kWitness)))
                    if (link->LinkIndividual(second))
                        link->SetChildText(kRole, QStringLiteral("Principal 2"));
        }
    });
}
