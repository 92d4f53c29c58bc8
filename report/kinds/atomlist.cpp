// The data-list reports: one shared value list with the uses of each value.

#include "report/kinds/rptkinds_p.h"

#include "model/values/atommgr.h"
#include "report/engine/rptlanguage.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

CNewReportAtomList::CNewReportAtomList(int typeIndex, const QString &name, int location, void *owner, int list)
    : CRptKindReport(typeIndex, name, location, owner), m_list(list)
{
}

QString CNewReportAtomList::ListTitle(int list)
{
    static const char *const kTitles[CAtomMgr::ListCount] = {"Places", "Occupations", "Religions", "Castes",
                                                             "Origins", "Source Types", "Addresses"};
    return list >= 0 && list < CAtomMgr::ListCount ? QLatin1String(kTitles[list]) : QString();
}

QString CNewReportAtomList::EntryTitle(const CNewRptEntry &) const
{
    return Tr(ListTitle(m_list));
}

QString CNewReportAtomList::DisplayName() const
{
    return ListTitle(m_list);
}

QString CNewReportAtomList::GetTitle() const
{
    return m_title.isEmpty() ? GetReportName() : m_title;
}

bool CNewReportAtomList::ChooseSubjects()
{
    GetRptOpenSink().Message(Tr(QStringLiteral("You cannot select records for this report")));
    return false;
}

void CNewReportAtomList::AddAutomaticEntries()
{
    AddSpecialEntry(0, true);
    CNewReport::AddAutomaticEntries();
}

bool CNewReportAtomList::WriteEntry(CNewRptEntry &entry)
{
    CRptSection *root = entry.CreateRootSection(QString(), nullptr);
    if (options.headings[RptHdg::ListNam].show == 0) {
        QString text = options.headings[RptHdg::ListNam].text;
        text.replace(QStringLiteral("{default}"), Tr(ListTitle(m_list)));
        root->SetText(text, true, HeadingLanguage(RptHdg::ListNam));
    }
    const CAtomMgr *list = CAtomMgr::Get(m_list);
    QString &out = root->body.text;
    QString rows;
    // Values in the report's language: places as places, occupations,
    // religions, castes and origins as attribute values, the others as
    // program texts.
    const int valueKind = m_list == CAtomMgr::Places ? 0 : m_list <= CAtomMgr::Origins ? 1 : 2;
    if (list) {
        list->VisitAll([&](const QString &value, int uses) {
            QString text = Language() ? GetRptLanguageSink().ValueText(Language(), valueKind, value) : value;
            rows += QStringLiteral("\n<row>") + KwtEncode(text) + QStringLiteral("|<align=r>") + QString::number(uses) +
                    QStringLiteral("</row>");
        });
    }
    if (rows.isEmpty()) {
        QString empty = Tr(QStringLiteral("<Empty List>"));
        out += u'\n' + KwtEncode(empty) + u'\n';
        return true;
    }
    // The value takes the line, the count a narrow column at its end: two
    // columns of default width wrap long place names.
    out += QStringLiteral("<table=\"auto|5em\",\"autostyle\",\"configcolindents noborder\">") + rows +
           QStringLiteral("\n</table>");
    return true;
}
