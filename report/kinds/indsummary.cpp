// The individual summary: one entry per individual with the main items, the
// events, a section per spouse family and the notes.

#include "report/kinds/rptkinds_p.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

CNewReportIndSum::CNewReportIndSum(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = 0;
}

QString CNewReportIndSum::DisplayName() const
{
    const QString text = options.headings[RptHdg::RecInd].text;
    return text.isEmpty() ? QStringLiteral("%INDI%") : text;
}

bool CNewReportIndSum::WriteEntry(CNewRptEntry &entry)
{
    auto *subject = dynamic_cast<CIndRec *>(entry.record);
    if (!subject)
        return false;
    const bool withheld = IsWithheld(subject);
    CRptSection *root = entry.CreateRootSection(QString(), subject);
    SetEntryHeading(*root, RptHdg::RecInd, subject);
    if (!withheld)
        CollectPictures(*root, subject, 0, options.maxPics[0], nullptr, 0);

    if (options.flags[RptFlag::SectionMain]) {
        QString &out = root->body.text;
        OpenLabelTable(out, 2);
        WriteItemTable(out, 2, *root, subject, withheld, 0);
        CloseLabelTable(out);
    }
    if (!withheld && options.flags[RptFlag::SectionIndEvents])
        WriteEventsSection(*root, subject);
    if (options.flags[RptFlag::SectionSpouses])
        WriteFamilySections(*root, subject, withheld);
    if (!withheld && options.flags[RptFlag::SectionLds]) {
        QList<const CRecordNode *> records{subject};
        for (CFamRec *family : subject->GetSpouseFamilies())
            records.append(family);
        WriteLdsSection(*root, records, true);
    }
    if (!withheld && (options.flags[RptFlag::SectionIndNotes] || options.flags[RptFlag::SectionMarrNotes]))
        WriteNoteSections(*root, subject);
    if (!root->FirstChild() && root->body.text.isEmpty())
        GiveEmptyText(*root);
    return true;
}

void CNewReportIndSum::WriteEventsSection(CRptSection &root, CIndRec *subject)
{
    const QList<CDataNode *> facts = CollectPersonFacts(subject, true);
    const RptHeadingOpt &h = options.headings[RptHdg::IndEvn];
    if (facts.isEmpty() && h.show != 1)
        return;
    CRptSection *sec = root.AddSubsection(HeadingText(RptHdg::IndEvn, subject), true, HeadingLanguage(RptHdg::IndEvn));
    sec->record = subject;
    if (facts.isEmpty()) {
        GiveEmptyText(*sec);
        return;
    }
    QString &out = sec->body.text;
    const bool inRows = options.addInfoLoc != 1;
    OpenLabelTable(out, 3);
    for (const CDataNode *fact : facts)
        WriteFactRow(out, sec->body.links, 3, fact, inRows, subject);
    CloseLabelTable(out);
    if (!inRows)
        WriteAdditionalInfo(*sec, facts);
    CollectFactPictures(*sec, facts);
}

void CNewReportIndSum::WriteFamilySections(CRptSection &root, CIndRec *subject, bool withheld)
{
    const QList<CFamRec *> families = subject->GetSpouseFamilies();
    for (int i = 0; i < families.size(); ++i) {
        CFamRec *family = families[i];
        CIndRec *partner = subject->GetSpouseInFamily(family);
        if (partner && IsExcluded(partner))
            partner = nullptr;
        const bool hidden = !partner ? IsExcluded(subject->GetSpouseInFamily(family)) : IsWithheld(partner);
        const QString wording = families.size() > 1 ? TrFormat(QStringLiteral("Marriage (%d)"), {QString::number(i + 1)})
                                                    : Tr(QStringLiteral("Marriage"));
        CRptSection *sec = root.AddSubsection(HeadingText(RptHdg::Marr, family, wording), true, HeadingLanguage(RptHdg::Marr));
        sec->record = family;
        QString &out = sec->body.text;
        OpenLabelTable(out, 3);
        QString value;
        AppendPersonLink(value, *sec, partner);
        WriteMarkupRow(out, 3, TrMarked(QStringLiteral("Spouse:")), value);
        bool first = true;
        for (CIndRec *child : family->GetChildren()) {
            if (IsExcluded(child))
                continue;
            value.clear();
            AppendPersonLink(value, *sec, child);
            WriteMarkupRow(out, 3, first ? TrMarked(QStringLiteral("Children:")) : QString(), value);
            first = false;
        }
        if (const CDataNode *status = family->FindChild(RecTypeId::Status)) {
            QString text;
            status->GetDisplayText(text, 0);
            if (!text.trimmed().isEmpty())
                WriteMarkupRow(out, 3, TrMarked(QStringLiteral("Status:")), KwtEncode(text));
        }
        QList<CDataNode *> facts;
        if (!withheld && !hidden) {
            facts = CollectFamilyFacts(family);
            for (const CDataNode *fact : facts)
                WriteFactRow(out, sec->body.links, 3, fact, options.addInfoLoc != 1, subject);
        }
        CloseLabelTable(out);
        if (options.addInfoLoc == 1)
            WriteAdditionalInfo(*sec, facts);
        if (!withheld && !hidden) {
            // The family's, the partner's and the children's pictures, then
            // the family facts' and their places'.
            CollectPictures(*sec, family, 1, options.maxPics[1], nullptr, 0);
            if (partner)
                CollectPictures(*sec, partner, 3, options.maxPics[3], nullptr, 0);
            if (options.maxPics[2] != 0)
                for (CIndRec *child : family->GetChildren())
                    if (!IsExcluded(child) && !IsWithheld(child))
                        CollectPictures(*sec, child, 2, options.maxPics[2], nullptr, 0);
            CollectFactPictures(*sec, facts);
        }
    }
}

void CNewReportIndSum::WriteNoteSections(CRptSection &root, CIndRec *subject)
{
    if (options.flags[RptFlag::SectionIndNotes]) {
        WriteItemNotes(root, subject, RptHdg::IndNote, subject, [this](int n, int count, bool shared) {
            if (count > 1)
                return TrFormat(shared ? QStringLiteral("Individual Note %d (shared)") : QStringLiteral("Individual Note %d"), {QString::number(n)});
            return Tr(shared ? QStringLiteral("Individual Note (shared)") : QStringLiteral("Individual Note"));
        });
    }
    if (options.flags[RptFlag::SectionMarrNotes]) {
        for (CFamRec *family : subject->GetSpouseFamilies()) {
            CIndRec *partner = subject->GetSpouseInFamily(family);
            if (!partner || IsExcluded(partner))
                continue;
            QString title;
            partner->GetDisplayText(title, 0);
            WriteItemNotes(root, family, RptHdg::MarrNote, family, [this, title](int n, int count, bool) {
                if (count > 1)
                    return TrFormat(QStringLiteral("Note on Marriage to %s (%d)"), {title, QString::number(n)});
                return TrFormat(QStringLiteral("Note on Marriage to %s"), {title});
            }, true);
        }
    }
}
