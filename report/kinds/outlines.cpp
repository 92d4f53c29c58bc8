// Ancestor and descendant outlines: one indented block per person.

#include "core/utprogress.h"
#include "report/kinds/howrelated.h"
#include "report/kinds/rptkinds_p.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

namespace {

// "<table="4.25em|auto","secdata","noborder">" for the numbering column width
// in thousandths of an em.
QString OutlineTableCommand(int thousandths)
{
    QString width = QString::number(thousandths / 1000.0, 'f', 3);
    while (width.contains(u'.') && (width.endsWith(u'0') || width.endsWith(u'.')))
        width.chop(1);
    return QStringLiteral("<table=\"%1em|auto\",\"secdata\",\"noborder\">").arg(width);
}

// The indent command on a line of its own.
void OutlineIndent(QString &out, int depth)
{
    if (!out.isEmpty() && !out.endsWith(u'\n'))
        out += u'\n';
    out += QStringLiteral("<body-indent=%1>\n").arg(depth);
}

// A parent's Ahnentafel number, 2n for the father and 2n + 1 for the mother,
// worked in decimal digits: a line of any length keeps exact numbers.
QString AhnentafelOfParent(const QString &number, bool mother)
{
    QString out(number.size() + 1, u'0');
    int carry = mother ? 1 : 0;
    for (qsizetype i = number.size() - 1, o = out.size() - 1; i >= 0; --i, --o) {
        const int d = 2 * (number[i].unicode() - u'0') + carry;
        out[o] = QChar(u'0' + d % 10);
        carry = d / 10;
    }
    out[0] = QChar(u'0' + carry);
    while (out.size() > 1 && out[0] == u'0')
        out.remove(0, 1);
    return out;
}

// The block of a person met again on the line being written (an ancestry
// loop the file holds): the name is followed by this note and the line
// stops there.
void AppendLoopNote(QString &out, QString note)
{
    out += out.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
    out += KwtEncode(note);
}

}   // namespace

// ---------------------------------------------------------------- ancestors

CNewReportAncs::CNewReportAncs(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = 0;
}

QString CNewReportAncs::DisplayName() const
{
    return QStringLiteral("Ancestor Outline for %INDI.NAME:ADORNED_FULL% (=LifeDates2())");
}

bool CNewReportAncs::WriteEntry(CNewRptEntry &entry)
{
    auto *subject = dynamic_cast<CIndRec *>(entry.record);
    if (!subject)
        return false;
    CRptSection *root = entry.CreateRootSection(QString(), subject);
    SetEntryHeading(*root, RptHdg::RecInd, subject);
    CollectSubjectPictures(*root, subject);
    // The parents' pictures, up to "Max Pics Families" each.
    if (options.maxPics[1] != 0) {
        for (CFamRec *fam = subject->GetNextParentFamily(); fam; fam = subject->GetNextParentFamily(fam)) {
            CIndRec *parents[2] = {nullptr, nullptr};
            if (options.flags[RptFlag::FemalesFirst])
                fam->GetPartners(&parents[0], &parents[1]);
            else
                subject->GetParentsInFamily(fam, &parents[0], &parents[1]);
            for (CIndRec *parent : parents)
                if (parent && !IsExcluded(parent) && !IsWithheld(parent))
                    CollectPictures(*root, parent, 1, options.maxPics[1], subject, 1);
            if (!options.flags[RptFlag::AltParents])
                break;
        }
    }
    m_line.clear();
    WriteBlock(root->body.text, *root, subject, 0, std::max(1, options.gens), QStringLiteral("1"), nullptr, nullptr);
    m_line.clear();
    return true;
}

void CNewReportAncs::WriteBlock(QString &out, CRptSection &section, CIndRec *person, int depth, int generations,
                                const QString &number, CIndRec *partner, CFamRec *family)
{
    UtProgressStep();
    if (depth > 0) {
        out += QStringLiteral("\n\n");
        OutlineIndent(out, depth);
    }
    out += OutlineTableCommand(options.mainNumberingWidth);
    if (options.idxEnabled)
        IndexMarkForPerson(out, person);
    out += QStringLiteral("<row>%1|").arg(options.flags[RptFlag::Ahnentafel] ? number : QString::number(depth + 1));
    // With the facts on lines of their own the name takes no full stop.
    WritePersonName(out, section, person, options.textLayout != 0 ? 3 : 2, true, false);
    if (m_line.contains(person)) {
        AppendLoopNote(out, Tr(QStringLiteral("Ancestry loop: already named above.")));
        CloseRowTable(out);
        return;
    }
    if (!IsWithheld(person)) {
        CFamRec *only = partner ? person->FindSpouseFamilyWith(partner) : nullptr;
        WriteOutlineFacts(out, section.body.links, person, only);
        if (options.flags[RptFlag::SectionIndNotes])
            WriteOutlineNotes(out, section.body.links, person, family);
    }
    CloseRowTable(out);
    if (generations <= 1)
        return;
    m_line.append(person);
    for (CFamRec *fam = person->GetNextParentFamily(); fam; fam = person->GetNextParentFamily(fam)) {
        CIndRec *father = nullptr, *mother = nullptr;
        person->GetParentsInFamily(fam, &father, &mother);
        if (father && IsExcluded(father))
            father = nullptr;
        if (mother && IsExcluded(mother))
            mother = nullptr;
        struct Parent { CIndRec *who; QString number; };
        Parent order[2] = {{father, AhnentafelOfParent(number, false)}, {mother, AhnentafelOfParent(number, true)}};
        if (options.flags[RptFlag::FemalesFirst])
            std::swap(order[0], order[1]);
        CIndRec *written = nullptr;
        for (const Parent &p : order) {
            if (!p.who)
                continue;
            if (!written) {
                const bool otherMissing = !order[0].who || !order[1].who;
                WriteBlock(out, section, p.who, depth + 1, generations - 1, p.number, nullptr,
                           otherMissing ? fam : nullptr);
                written = p.who;
            } else {
                WriteBlock(out, section, p.who, depth + 1, generations - 1, p.number, written, fam);
            }
        }
        if (!options.flags[RptFlag::AltParents])
            break;
    }
    m_line.removeLast();
}

// -------------------------------------------------------------- descendants

CNewReportDescs::CNewReportDescs(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = 0;
}

QString CNewReportDescs::DisplayName() const
{
    return QStringLiteral("Descendant Outline for %INDI.NAME:ADORNED_FULL% (=LifeDates2())");
}

bool CNewReportDescs::WriteEntry(CNewRptEntry &entry)
{
    auto *subject = dynamic_cast<CIndRec *>(entry.record);
    if (!subject)
        return false;
    CRptSection *root = entry.CreateRootSection(QString(), subject);
    SetEntryHeading(*root, RptHdg::RecInd, subject);
    CollectSubjectPictures(*root, subject);
    // The partners' pictures, up to "Max Pics Spouses" each.
    if (options.maxPics[3] != 0) {
        for (CFamRec *family : subject->GetSpouseFamilies()) {
            CIndRec *partner = subject->GetSpouseInFamily(family);
            if (partner && !IsExcluded(partner) && !IsWithheld(partner))
                CollectPictures(*root, partner, 3, options.maxPics[3], nullptr, 0);
        }
    }
    const bool startsWithOne = options.numbering >= 2 && options.numbering <= 4;
    QString number = startsWithOne ? QStringLiteral("1") : QString();
    m_line.clear();
    WriteBlock(root->body.text, *root, subject, 0, std::max(1, options.gens), number, startsWithOne ? 119 : 120);
    m_line.clear();
    return true;
}

void CNewReportDescs::WriteBlock(QString &out, CRptSection &section, CIndRec *person, int depth, int generations,
                                 QString &number, int freeChars)
{
    UtProgressStep();
    if (depth > 0)
        out += QStringLiteral("\n\n");
    OutlineIndent(out, depth);
    QString numberText;
    if (options.numbering == 1)
        numberText = QString::number(depth + 1) + u'.';
    else if (options.numbering >= 2 && options.numbering <= 4)
        numberText = number;
    if (!numberText.isEmpty())
        out += KwtEncode(numberText) + QStringLiteral("  ");
    WritePersonName(out, section, person, options.textLayout != 0 ? 3 : 2, true, depth == 0);
    // The mark after the name (and its parentage) too: a block that starts
    // at a page's foot is indexed on the page its text runs on to.
    IndexMarkForPerson(out, person);
    if (m_line.contains(person)) {
        AppendLoopNote(out, Tr(QStringLiteral("Ancestry loop: already named above.")));
        return;
    }
    const bool withheld = IsWithheld(person);
    if (!withheld) {
        WriteOutlineFacts(out, section.body.links, person, nullptr);
        if (options.flags[RptFlag::SectionIndNotes])
            WriteOutlineNotes(out, section.body.links, person, nullptr);
    }
    const QList<CFamRec *> families = person->GetSpouseFamilies();
    m_line.append(person);
    int c = 0;
    for (CFamRec *fam : families) {
        CIndRec *partner = person->GetSpouseInFamily(fam);
        if (partner && IsExcluded(partner))
            partner = nullptr;
        if (partner || families.size() > 1) {
            out += QStringLiteral("\n\n");
            OutlineIndent(out, depth);
            out += QStringLiteral("=  ");
            if (partner) {
                WritePersonName(out, section, partner, options.textLayout != 0 ? 3 : 2, false,
                                options.flags[RptFlag::SpouseParents]);
                if (!withheld && options.flags[RptFlag::SpouseEvents])
                    WriteOutlineFacts(out, section.body.links, partner, fam);
                if (!IsWithheld(partner) && options.flags[RptFlag::SectionIndNotes])
                    WriteOutlineNotes(out, section.body.links, partner, options.flags[RptFlag::SectionMarrNotes] ? fam : nullptr);
            } else {
                QString unknown = Tr(QStringLiteral("(unknown)"));
                out += KwtEncode(unknown);
            }
        }
        if (generations <= 1) {
            c += int(fam->GetChildren().size());
            continue;
        }
        for (CIndRec *child : fam->GetChildren()) {
            const int position = c++;
            if (IsExcluded(child))
                continue;
            const int base = int(number.size());
            int written = 0;
            if (freeChars >= 26) {
                if (options.numbering == 2) {
                    const QChar ch = position < 9 ? QChar(u'1' + position)
                                   : position < 35 ? QChar(u'A' + position - 9)
                                   : position < 61 ? QChar(u'a' + position - 35) : QChar(u'?');
                    number += ch;
                    written = 1;
                } else if (options.numbering == 3) {
                    const QString part = u'.' + QString::number(position + 1);
                    number += part;
                    written = int(part.size());
                } else if (options.numbering == 4) {
                    number = QString::number(position + 1);
                    written = int(number.size());
                }
            }
            WriteBlock(out, section, child, depth + 1, generations - 1, number, freeChars - written);
            if (options.numbering != 4)
                number.truncate(base);
        }
    }
    m_line.removeLast();
}

// ------------------------------------------------------------- registration

namespace {

template <class Kind>
class CStdKindCreator : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int, int, const QString &, void *owner,
                       QString &) override
    {
        return new Kind(typeIndex, name, location, owner);
    }
};

// Data lists: the sub-index names the shared value list (0 to 6).
class CAtomListCreator : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int subIndex, int, const QString &,
                       void *owner, QString &) override
    {
        if (subIndex < 0 || subIndex > 6)
            return nullptr;
        return new CNewReportAtomList(typeIndex, name, location, owner, subIndex);
    }
};

// Record reports: the sub-index is the record kind (0 to 10).
class CRecReportCreator : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int subIndex, int, const QString &,
                       void *owner, QString &) override
    {
        if (subIndex < 0 || subIndex > 10)
            return nullptr;
        return new CNewReportRec(typeIndex, name, location, owner, subIndex);
    }
};

}   // namespace

void RegisterStandardReportKinds()
{
    static CStdKindCreator<CNewReportIndSum> indSum;
    static CStdKindCreator<CNewReportFamGrp> famGrp;
    static CStdKindCreator<CNewReportDescs> descs;
    static CStdKindCreator<CNewReportAncs> ancs;
    static CStdKindCreator<CNewReportDescsGen> descsGen;
    static CStdKindCreator<CNewReportAncsGen> ancsGen;
    static CStdKindCreator<CNewReportIndNarr> indNarr;
    static CStdKindCreator<CNewReportMedia> media;
    static CAtomListCreator atomList;
    static CRecReportCreator recReport;
    RegisterReportKind(6, &recReport);
    RegisterReportKind(7, &atomList);
    RegisterReportKind(8, &descsGen);
    RegisterReportKind(9, &ancsGen);
    RegisterReportKind(10, &indNarr);
    RegisterReportKind(11, &media);
    RegisterReportKind(0, &indSum);
    RegisterReportKind(1, &famGrp);
    RegisterReportKind(3, &descs);
    RegisterReportKind(4, &ancs);
    RegisterHowRelatedReportKind();
    RegisterListReportKinds();
}
