// The family group report: one entry per family with a summary table of the
// couple and the children, a section per member and the notes.

#include "report/kinds/rptkinds_p.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

CNewReportFamGrp::CNewReportFamGrp(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = 1;
}

QString CNewReportFamGrp::DisplayName() const
{
    return QStringLiteral("Family of %FAM.~SPOU[1]>%=CombineText(\" and \", %FAM.~SPOU[2]>%, \"\", \"\")");
}

bool CNewReportFamGrp::WriteEntry(CNewRptEntry &entry)
{
    auto *family = dynamic_cast<CFamRec *>(entry.record);
    if (!family)
        return false;
    CRptSection *root = entry.CreateRootSection(QString(), family);

    CIndRec *p1 = nullptr, *p2 = nullptr;
    bool firstIsHusband = true, secondIsHusband = false;
    family->GetPartners(&p1, &p2, &firstIsHusband, &secondIsHusband);
    const bool oneKind = p1 && p2 && firstIsHusband == secondIsHusband;
    bool hidden = false;
    for (CIndRec **p : {&p1, &p2}) {
        if (*p && IsExcluded(*p)) {
            *p = nullptr;
            hidden = true;
        } else if (*p && IsWithheld(*p)) {
            hidden = true;
        }
    }

    QString familyText;
    family->GetDisplayName(familyText, p1 == nullptr, p2 == nullptr, false, false, false);
    if (!SetBookEntryHeading(*root, family) && options.headings[RptHdg::RecFam].show == 0) {
        const QString text = HeadingText(RptHdg::RecFam, family, familyText);
        if (!text.isEmpty())
            root->SetText(text, true, HeadingLanguage(RptHdg::RecFam));
    }

    const QList<CDataNode *> facts = hidden ? QList<CDataNode *>() : CollectFamilyFacts(family);
    const QList<CIndRec *> children = family->GetChildren();

    if (options.flags[RptFlag::SectionMain]) {
        QString &out = root->body.text;
        OpenLabelTable(out, 3);
        QString value;
        AppendPersonLink(value, *root, p1);
        WriteMarkupRow(out, 3, TrMarked(oneKind ? QStringLiteral("Partner:") : QStringLiteral("Husband:")), value);
        value.clear();
        AppendPersonLink(value, *root, p2);
        WriteMarkupRow(out, 3, TrMarked(oneKind ? QStringLiteral("Partner:") : QStringLiteral("Wife:")), value);
        bool first = true;
        for (CIndRec *child : children) {
            if (IsExcluded(child))
                continue;
            value.clear();
            AppendPersonLink(value, *root, child);
            WriteMarkupRow(out, 3, first ? TrMarked(QStringLiteral("Children:")) : QString(), value);
            first = false;
        }
        if (!hidden) {
            if (const CDataNode *status = family->FindChild(RecTypeId::Status)) {
                QString text;
                status->GetDisplayText(text, 0);
                if (!text.trimmed().isEmpty())
                    WriteMarkupRow(out, 3, TrMarked(QStringLiteral("Status:")), KwtEncode(text));
            }
            for (const CDataNode *fact : facts)
                WriteFactRow(out, root->body.links, 3, fact, options.addInfoLoc != 1);
        }
        CloseLabelTable(out);
        if (!hidden && options.addInfoLoc == 1)
            WriteAdditionalInfo(*root, facts);
    }

    if (!hidden) {
        CollectPictures(*root, family, 1, options.maxPics[1], nullptr, 0);
        CollectFactPictures(*root, facts);
    }
    if (p1)
        WriteMemberSection(*root, p1, oneKind ? 3 : 0, 0);
    if (p2)
        WriteMemberSection(*root, p2, oneKind ? 3 : 1, 0);
    for (int i = 0; i < children.size(); ++i) {
        if (!IsExcluded(children[i]))
            WriteMemberSection(*root, children[i], 2, i + 1);
    }
    if (options.flags[RptFlag::SectionLds] && !hidden) {
        QList<const CRecordNode *> records{family};
        if (p1)
            records.append(p1);
        if (p2)
            records.append(p2);
        for (CIndRec *child : children)
            if (!IsExcluded(child))
                records.append(child);
        WriteLdsSection(*root, records);
    }
    if (options.flags[RptFlag::SectionIndNotes] || options.flags[RptFlag::SectionIndNotes2]
        || options.flags[RptFlag::SectionMarrNotes])
        WriteNoteSections(*root, family, p1, p2);
    if (!root->FirstChild() && root->body.text.isEmpty())
        GiveEmptyText(*root);
    return true;
}

void CNewReportFamGrp::WriteMemberSection(CRptSection &root, CIndRec *member, int role, int childNumber)
{
    const bool withheld = IsWithheld(member);
    const QList<CDataNode *> facts = !withheld && options.flags[RptFlag::SectionIndEvents]
                                         ? CollectPersonFacts(member, false)
                                         : QList<CDataNode *>();
    CRptSection *sec = root.AddSubsection(QString(), false, Language());
    sec->record = member;
    if (options.headings[RptHdg::FamMemb].show != 2) {
        QString text = withheld ? QStringLiteral("{default}") : HeadingText(RptHdg::FamMemb, member, QStringLiteral("{default}"));
        KwtEncode(text);
        QString title;
        member->GetDisplayText(title, 0);
        QString link;
        FormatRecLinkTag(member, link, sec->heading.links, title);
        QString label;
        switch (role) {
        case 0: label = TrFormat(QStringLiteral("Husband: %s"), {link}); break;
        case 1: label = TrFormat(QStringLiteral("Wife: %s"), {link}); break;
        case 2: label = TrFormat(QStringLiteral("Child %d: %s"), {QString::number(childNumber), link}); break;
        default: label = TrFormat(QStringLiteral("Partner: %s"), {link}); break;
        }
        const int at = text.indexOf(QStringLiteral("{default}"));
        if (at >= 0)
            text.replace(at, 9, label);
        sec->heading.text = text;
    }
    if (!withheld) {
        // A partner's own pictures; a child's and its spouses'; then the facts'.
        if (role == 2)
            CollectPicturesWithSpouses(*sec, member, facts, 2, options.maxPics[2], options.maxPics[3], nullptr, 0);
        else
            CollectPicturesWithSpouses(*sec, member, facts, 0, options.maxPics[0], 0, nullptr, 0);
    }
    QString &out = sec->body.text;
    OpenLabelTable(out, 3);
    WriteItemTable(out, 3, *sec, member, withheld, role == 2 ? 1 : 2);
    for (const CDataNode *fact : facts)
        WriteFactRow(out, sec->body.links, 3, fact, options.addInfoLoc != 1, member);
    CloseLabelTable(out);
    if (options.addInfoLoc == 1)
        WriteAdditionalInfo(*sec, facts);
}

void CNewReportFamGrp::WriteNoteSections(CRptSection &root, CFamRec *family, CIndRec *p1, CIndRec *p2)
{
    const bool anyWithheld = (p1 && IsWithheld(p1)) || (p2 && IsWithheld(p2));
    if (options.flags[RptFlag::SectionMarrNotes] && !anyWithheld) {
        WriteItemNotes(root, family, RptHdg::MarrNote, family, [this](int n, int count, bool) {
            return count > 1 ? TrFormat(QStringLiteral("Note on Marriage %d"), {QString::number(n)}) : Tr(QStringLiteral("Note on Marriage"));
        }, true);
    }
    auto memberTitle = [this](const CIndRec *member) {
        QString title;
        member->GetDisplayText(title, 0);
        return title.trimmed().isEmpty() ? Tr(QStringLiteral("(no name)")) : title;
    };
    if (options.flags[RptFlag::SectionIndNotes]) {
        const CIndRec *partners[2] = {p1, p2};
        const char *roles[2] = {"Husband:", "Wife:"};
        for (int k = 0; k < 2; ++k) {
            const CIndRec *member = partners[k];
            if (!member || IsWithheld(member))
                continue;
            const QString role = QString::fromLatin1(roles[k]), title = memberTitle(member);
            WriteItemNotes(root, member, RptHdg::IndNote, const_cast<CIndRec *>(member),
                            [this, role, title](int n, int count, bool shared) {
                                // The role goes into the format first ("Note on Husband: %s (%d)"),
                                // which is then translated as a format and filled.
                                QString format = count > 1 ? QStringLiteral("Note on %1 %s (%d)") : QStringLiteral("Note on %1 %s");
                                if (shared)
                                    format += QStringLiteral(" - shared note");
                                return TrFormat(format.arg(role), {title, QString::number(n)});
                            });
        }
    }
    if (options.flags[RptFlag::SectionIndNotes2]) {
        const QList<CIndRec *> children = family->GetChildren();
        for (int i = 0; i < children.size(); ++i) {
            CIndRec *child = children[i];
            if (IsExcluded(child) || IsWithheld(child))
                continue;
            const QString title = memberTitle(child);
            WriteItemNotes(root, child, RptHdg::IndNote, child, [this, i, title](int n, int count, bool shared) {
                QString format = count > 1 ? QStringLiteral("Note on Child %d: %s (%d)") : QStringLiteral("Note on Child %d: %s");
                if (shared)
                    format += QStringLiteral(" - shared note");
                return TrFormat(format, {QString::number(i + 1), title, QString::number(n)});
            });
        }
    }
}
