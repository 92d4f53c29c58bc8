// The How Related report: the relationships between two persons and the way
// each one runs, person by person.

#include "report/kinds/howrelated.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relwording.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

#include <QRegularExpression>

namespace {

bool HrIsMale(const CIndRec *person)
{
    return person && person->GetSex() != 1;
}

CIndRec *HrPersonById(int id)
{
    if (id <= 0)
        return nullptr;
    return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
}

// 0 male, 1 female, 2 unknown.
int HrSex(const CIndRec *person)
{
    if (!person)
        return 2;
    const int sex = person->GetSex();
    return sex == 0 || sex == 1 ? sex : 2;
}

const char *HrBySex(int sex, const char *male, const char *female, const char *other)
{
    return sex == 0 ? male : sex == 1 ? female : other;
}

// The kind of the child's link to the parent in the family, as a word before
// "son" or "father": adopted, recognised, foster, illegitimate or step; empty
// for a birth link.
QString HrLinkWord(const CIndRec *child, const CFamRec *family, const CIndRec *parent, bool parentSide)
{
    if (!child || !family || !parent)
        return QString();
    switch (child->GetPedigreeKindForParent(family, parent)) {
    case kKindAdopted: return parentSide ? QStringLiteral("adoptive ") : QStringLiteral("adopted ");
    case kKindDeFacto: return QStringLiteral("recognised ");
    case kKindFoster: return QStringLiteral("foster ");
    case kKindIllegitimate: return QStringLiteral("illegitimate ");
    case kKindStep: return QStringLiteral("step");
    default: return QString();
    }
}

// Family status values.
constexpr int kHrDivorced = 0;
constexpr int kHrUnmarriedCouple = 2;
constexpr int kHrNeverMarried = 3;

class CHowRelatedCreator : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int, int mode, const QString &subjectText,
                       void *owner, QString &) override
    {
        // Asked for (modes 1 and 2): the How Related window's two persons,
        // else the two the user selects. Mode 0 leaves them to the caller.
        const bool asking = mode == 1 || mode == 2;
        CHowRelatedRequest request;
        const bool haveRequest = asking && TakePendingHowRelatedRequest(&request);
        QList<CRecordNode *> chosen;
        if (asking && !haveRequest && subjectText.isEmpty()) {
            if (!GetRptOpenSink().SelectRecords(0, true, chosen) || chosen.size() != 2)
                return nullptr;
        }
        auto *report = new CNewReportHowRelated(typeIndex, name, location, owner);
        if (haveRequest)
            report->SetSubjectsFromRequest(&request);
        else if (!subjectText.isEmpty())
            report->SetSubjectsFromText(subjectText);
        else if (chosen.size() == 2)
            report->SetPersons(dynamic_cast<CIndRec *>(chosen[0]), dynamic_cast<CIndRec *>(chosen[1]));
        return report;
    }
};

}   // namespace

CNewReportHowRelated::CNewReportHowRelated(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
}

void CNewReportHowRelated::SetPersons(CIndRec *first, CIndRec *second, bool bloodOnly, int route)
{
    m_first = first;
    m_second = second == first ? nullptr : second;
    m_bloodOnly = bloodOnly;
    m_route = qMax(0, route);
    m_paths1.Clear();
    m_paths2.Clear();
    m_walk1.clear();
    m_walk2.clear();
    m_between = nullptr;
}

void CNewReportHowRelated::SetSubjectsFromRequest(const CHowRelatedRequest *request)
{
    if (!request) {
        SetPersons(nullptr, nullptr, false, 1);
        return;
    }
    SetPersons(request->first, request->second, request->bloodOnly, request->route + 1);
}

void CNewReportHowRelated::SetSubjectsFromText(const QString &text)
{
    static const QRegularExpression kPair(QStringLiteral("^[ \\t]*(-?\\d+)[ \\t]*,[ \\t]*(-?\\d+)"));
    const QRegularExpressionMatch m = kPair.match(text);
    if (!m.hasMatch()) {
        SetPersons(nullptr, nullptr, false, 1);
        return;
    }
    SetPersons(HrPersonById(m.captured(1).toInt()), HrPersonById(m.captured(2).toInt()), m_bloodOnly, m_route);
}

QString CNewReportHowRelated::GetSubjectText() const
{
    return QStringLiteral("%1,%2").arg(m_first ? m_first->GetRecordId() : 0).arg(m_second ? m_second->GetRecordId() : 0);
}

QString CNewReportHowRelated::GetReportName() const
{
    return QStringLiteral("'How Related' Report");
}

QString CNewReportHowRelated::EntryTitle(const CNewRptEntry &) const
{
    return QStringLiteral("\"How Related\" Report");
}

QString CNewReportHowRelated::DisplayName() const
{
    return QStringLiteral("How %INDI% is related to %CUR_OTHER_INDI%");
}

QString CNewReportHowRelated::GetTitle() const
{
    if (!m_title.isEmpty())
        return m_title;
    return QStringLiteral("How ") + HeadingName(m_first) + QStringLiteral(" is related to ") + HeadingName(m_second);
}

QString CNewReportHowRelated::NameOf(const CIndRec *person) const
{
    if (!person)
        return Tr(QStringLiteral("[missing]"));
    if (IsExcluded(person))
        return Tr(QStringLiteral("(private)"));
    DisplayNameOptions o;
    o.lifeDates = options.flags[RptFlag::DatesWithNames] && !IsWithheld(person);
    o.recordId = options.flags[RptFlag::RecordIds];
    return person->GetDisplayName(o);
}

QString CNewReportHowRelated::HeadingName(const CIndRec *person) const
{
    return NameOf(person);
}

void CNewReportHowRelated::ForgetDeleted()
{
    for (CIndRec **person : {&m_first, &m_second, &m_between})
        if (*person && (*person)->IsDeleted())
            *person = nullptr;
    m_paths1.Clear();
    m_paths2.Clear();
    m_walk1.clear();
    m_walk2.clear();
    m_between = nullptr;
    m_route = 0;
}

void CNewReportHowRelated::OnRecordsDeleted()
{
    CRptKindReport::OnRecordsDeleted();
    bool gone = m_paths1.InvolvesDeleted() || m_paths2.InvolvesDeleted();
    for (const CIndRec *person : {m_first, m_second, m_between})
        gone = gone || (person && person->IsDeleted());
    if (gone)
        ForgetDeleted();
}

bool CNewReportHowRelated::ChooseSubjects()
{
    QList<CRecordNode *> chosen;
    if (!GetRptOpenSink().SelectRecords(0, true, chosen))
        return false;
    CIndRec *first = nullptr, *second = nullptr;
    for (CRecordNode *record : chosen) {
        auto *person = dynamic_cast<CIndRec *>(record);
        if (!person)
            continue;
        if (!first) {
            first = person;
            continue;
        }
        second = person == first ? nullptr : person;
        break;
    }
    SetPersons(first, second, m_bloodOnly, 0);
    return true;
}

void CNewReportHowRelated::AddAutomaticEntries()
{
    AddSpecialEntry(0, true);
    m_summary.clear();
    m_paths1.Clear();
    m_paths2.Clear();
    m_walk1.clear();
    m_walk2.clear();
    m_between = nullptr;
    if (m_first && m_second && m_first != m_second && m_depth > 0) {
        try {
            // What the first person is to the second: the search runs from
            // the second; each path is then walked back from the first.
            m_paths1.Reset(m_first);
            FindRelationPaths(m_second, m_paths1, m_depth);
            const int count = m_paths1.GetCount(m_bloodOnly);
            for (int i = 0; i < count; ++i)
                if (auto back = m_paths1.GetAt(i, m_bloodOnly)->Reversed())
                    m_walk1.push_back(std::move(back));
            auto line = [this](const CRelPath *path) {
                const QString wording =
                    RelationshipText(&path->type, HrIsMale(m_second), HrIsMale(m_first), 512, kRelTextTerm, false, false);
                if (!wording.isEmpty())
                    m_summary += NameOf(m_first) + QStringLiteral(" is ") + wording + QStringLiteral(" of ") +
                                 NameOf(m_second) + QStringLiteral("\r\n");
            };
            if (count == 0) {
                auto *link = m_bloodOnly ? nullptr
                                         : const_cast<CIndRec *>(dynamic_cast<const CIndRec *>(
                                               FindConnectingIndividual(m_first, m_second)));
                if (link) {
                    // From the intermediate person to each: the first list
                    // walks from the first person, the second from the second.
                    CRelPathList toFirst, toSecond;
                    toFirst.Reset(m_first);
                    toSecond.Reset(m_second);
                    FindRelationPaths(link, toFirst, m_depth);
                    FindRelationPaths(link, toSecond, m_depth);
                    const CRelPath *a = toFirst.GetFirst();
                    const CRelPath *b = toSecond.GetFirst();
                    QString text;
                    const DisplayNameOptions plain;
                    const bool worded =
                        a && b &&
                        DirectRelationshipText(&a->type, &b->type, HrIsMale(m_first), HrIsMale(m_second),
                                               HrIsMale(link), NameOf(m_first), NameOf(m_second), NameOf(link),
                                               link->GetDisplayName(plain), false, &text);
                    if (worded) {
                        m_between = link;
                        m_summary = text.left(513);
                        if (auto back = a->Reversed())
                            m_walk1.push_back(std::move(back));
                        if (auto back = b->Reversed())
                            m_walk2.push_back(std::move(back));
                    }
                }
            } else if (m_route == 0) {
                for (int i = 0; i < count; ++i)
                    line(m_paths1.GetAt(i, m_bloodOnly));
            } else if (m_route - 1 < count) {
                line(m_paths1.GetAt(m_route - 1, m_bloodOnly));
            } else {
                m_summary = QStringLiteral("No relationship found matching supplied criteria\r\n");
            }
        } catch (...) {
            // What was written so far stays.
        }
    }
    CNewReport::AddAutomaticEntries();
}

QString CNewReportHowRelated::PathStepsText(const CHowRelatedPath &path) const
{
    QString out;
    QString piece;
    bool first = true;
    auto flush = [&]() {
        if (!first)
            out += u'\n';
        out += KwtEncode(piece);
        first = false;
        piece.clear();
    };
    int previousSex = 2;
    for (int i = 0; i < path.GetCount(); ++i) {
        const CRTypeStep *step = path.GetStep(i);
        const bool excluded = IsExcluded(step->individual);
        const int sex = excluded ? 2 : HrSex(step->individual);
        if (i == 0) {
            piece = excluded ? Tr(QStringLiteral("(private)")) : NameOf(step->individual);
            const int living = excluded || !step->individual ? -1 : step->individual->IsLiving();
            piece += living == 1 ? QStringLiteral(" is the ") : living == 0 ? QStringLiteral(" was the ")
                                                                             : QStringLiteral(" is/was the ");
        } else {
            if (i > 1)
                piece += QStringLiteral(", ");
            const CRTypeStep *before = path.GetStep(i - 1);
            switch (step->kind) {
            case CRTypeStep::kPartner: {
                const int status = step->family ? step->family->GetStatus() : -1;
                if (status == kHrDivorced)
                    piece += QStringLiteral("divorced ");
                if (!step->family || status == kHrUnmarriedCouple ||
                    status == kHrNeverMarried)
                    piece += QStringLiteral("partner");   // " of " follows: one blank
                else
                    piece += QLatin1String(HrBySex(previousSex, "husband", "wife", "spouse"));
                break;
            }
            case CRTypeStep::kParent:
                // Step i's person is a parent of the previous one.
                piece += HrLinkWord(before->individual, step->family, step->individual, false);
                piece += QLatin1String(HrBySex(previousSex, "son", "daughter", "child"));
                break;
            case CRTypeStep::kChild:
                piece += HrLinkWord(step->individual, step->family, before->individual, true);
                piece += QLatin1String(HrBySex(previousSex, "father", "mother", "parent"));
                break;
            default:
                piece += QLatin1String(HrBySex(previousSex, "brother", "sister", "sibling"));
                break;
            }
            piece += QStringLiteral(" of ");
            flush();
            piece = excluded ? Tr(QStringLiteral("(private)")) : NameOf(step->individual);
        }
        previousSex = sex;
    }
    piece += u'.';
    flush();
    return out;
}

void CNewReportHowRelated::CollectPathPictures(CRptSection &section, const CHowRelatedPath &path,
                                               QList<const CIndRec *> *used)
{
    for (int i = 0; i < path.GetCount(); ++i) {
        CIndRec *person = path.GetStep(i)->individual;
        if (!person || IsExcluded(person))
            continue;
        if (used) {
            if (used->contains(person))
                continue;
            used->append(person);
        }
        if (IsWithheld(person))
            continue;
        // The two people of the summary again only with "Pic Facts".
        if ((person == m_first || person == m_second) && !options.picFacts)
            continue;
        CollectPictures(section, person, 0, options.maxPics[2], nullptr, 0);
    }
}

bool CNewReportHowRelated::WriteEntry(CNewRptEntry &entry)
{
    CRptSection *root = entry.CreateRootSection(QString(), m_second);
    if (options.headings[RptHdg::ListNam].show == 0) {
        QString text = options.headings[RptHdg::ListNam].text;
        text.replace(QStringLiteral("{default}"), QStringLiteral("How ") + HeadingName(m_first) +
                                                      QStringLiteral(" is related to ") + HeadingName(m_second));
        root->SetText(text, true, HeadingLanguage(RptHdg::ListNam));
    }
    const RptHeadingOpt &summaryHeading = options.headings[RptHdg::Summary];
    const QString summaryTitle = summaryHeading.show == 2
                                     ? QString()
                                     : (summaryHeading.text.isEmpty() ? Tr(QStringLiteral("Summary"))
                                                                      : summaryHeading.text);
    CRptSection *summary = root->AddSubsection(summaryTitle, summaryHeading.show != 2);
    QString text = m_summary.isEmpty() ? options.emptySectionText : m_summary;
    text.remove(u'\r');
    if (text.endsWith(u'\n'))
        text.chop(1);
    summary->body.text = QStringLiteral("<body-indent=1>\n") + KwtEncode(text) + QStringLiteral("\n<body-indent=0>");
    for (CIndRec *person : {m_first, m_second})
        if (person && !IsExcluded(person) && !IsWithheld(person))
            CollectPictures(*summary, person, 0, options.maxPics[0], nullptr, 0);

    const RptHeadingOpt &detailHeading = options.headings[RptHdg::Details];
    auto detailTitle = [&](const QString &wording) {
        QString t = detailHeading.text.isEmpty() ? QStringLiteral("{default}") : detailHeading.text;
        t.replace(QStringLiteral("{default}"), wording);
        return t;
    };
    const int count = int(m_walk1.size());
    if (m_first && m_second && !m_between && m_route == 0) {
        for (int i = 0; i < count; ++i) {
            const bool titled = detailHeading.show == 0 || detailHeading.show == 1;
            CRptSection *detail = root->AddSubsection(
                titled ? detailTitle(count == 1 ? QStringLiteral("Detail")
                                                : QStringLiteral("Relationship %1 Detail").arg(i + 1))
                       : QString(),
                titled);
            CollectPathPictures(*detail, *m_walk1[std::size_t(i)], nullptr);
            detail->body.text = QStringLiteral("<body-indent=1>\n") + PathStepsText(*m_walk1[std::size_t(i)]) +
                                QStringLiteral("\n<body-indent=0>");
        }
        return true;
    }
    const bool titled = detailHeading.show == 1 || (detailHeading.show == 0 && count > 0);
    CRptSection *detail = root->AddSubsection(titled ? detailTitle(QStringLiteral("Detail")) : QString(), titled);
    QString body = QStringLiteral("<body-indent=1>\n");
    if (m_first && m_second) {
        if (m_between && !m_walk1.empty() && !m_walk2.empty()) {
            QList<const CIndRec *> used;   // each person of both paths once
            CollectPathPictures(*detail, *m_walk1.front(), &used);
            CollectPathPictures(*detail, *m_walk2.front(), &used);
            body += PathStepsText(*m_walk1.front()) + QStringLiteral("\n\n") + PathStepsText(*m_walk2.front());
        } else if (!m_between && m_route > 0 && m_route <= count) {
            CollectPathPictures(*detail, *m_walk1[std::size_t(m_route - 1)], nullptr);
            body += PathStepsText(*m_walk1[std::size_t(m_route - 1)]);
        }
    }
    detail->body.text = body + QStringLiteral("\n<body-indent=0>");
    return true;
}

void RegisterHowRelatedReportKind()
{
    static CHowRelatedCreator creator;
    RegisterReportKind(12, &creator);
}
