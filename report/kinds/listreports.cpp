// The named-list report (the members of one list with their comments) and
// the source summary (each chosen source with its repository).

#include "report/kinds/rptkinds_p.h"

#include "model/facts/templatestring.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

namespace {

QString ListRptNodeText(const CDataNode *node)
{
    if (!node)
        return QString();
    QString out;
    node->GetDisplayText(out, 0);
    return out.trimmed();
}

// One standard item of the source or repository tables: its label, what it
// shows (0 a field of the type id, 3 the record id, 4 the citation count,
// 5 the notes).
struct RecordItemRow
{
    const char *label;
    int kind;
    int typeId;
};

const RecordItemRow kSourceItems[] = {
    {"Short Title", 0, TypeId::ABBR}, {"Title", 0, TypeId::TITL}, {"Type", 0, 3147},
    {"Author", 0, TypeId::AUTH},      {"Publication Info", 0, 3100}, {"Record Id", 3, 0},
    {"Custom Id", 0, 3102},           {"Citations", 4, 0},          {"Text From Source", 0, 3125},
    {"Notes", 5, 0},
};
const RecordItemRow kRepositoryItems[] = {
    {"Name", 0, TypeId::NAME},  {"Address", 0, TypeId::ADDR}, {"Telephone", 0, 3095}, {"Email", 0, 3195},
    {"Web", 0, 3197},           {"Record Id", 3, 0},          {"Custom Id", 0, 3102}, {"Notes", 5, 0},
};

}   // namespace

// ------------------------------------------------------------ named list

CNewReportList::CNewReportList(int typeIndex, const QString &name, int location, void *owner,
                               const QString &listName)
    : CRptKindReport(typeIndex, name, location, owner), m_listName(listName)
{
}

QString CNewReportList::GetTitle() const
{
    if (!m_title.isEmpty())
        return m_title;
    return m_listName.isEmpty() ? GetReportName() : m_listName;
}

void CNewReportList::AddAutomaticEntries()
{
    AddSpecialEntry(0, true);
    CNewReport::AddAutomaticEntries();
}

bool CNewReportList::ChooseSubjects()
{
    QString name = m_listName;
    if (!GetRptOpenSink().ChooseNamedList(name) || name.isEmpty())
        return false;
    m_listName = name;
    return true;
}

QString CNewReportList::MemberText(const CRecordNode *record) const
{
    QString text;
    if (const auto *person = dynamic_cast<const CIndRec *>(record)) {
        DisplayNameOptions o;
        o.lifeDates = !IsWithheld(person);
        text = person->GetDisplayName(o);
    } else {
        text = RecordTitle(record);
    }
    return text + QStringLiteral(" [%1]").arg(record->GetRecordId());
}

bool CNewReportList::WriteEntry(CNewRptEntry &entry)
{
    CRptSection *root = entry.CreateRootSection(QString(), nullptr);
    if (options.headings[RptHdg::ListNam].show == 0) {
        QString text = options.headings[RptHdg::ListNam].text;
        text.replace(QStringLiteral("{default}"), m_listName);
        root->SetText(text, false, nullptr);
        QString escaped = root->heading.text;
        root->heading.text = KwtEncode(escaped);
    }
    const CNamedList *list = FindNamedList(m_listName);
    if (!list)
        return true;
    const QString note = list->GetText();
    if (!note.trimmed().isEmpty()) {
        CRptSection *sub = root->AddSubsection(QStringLiteral("List Note"), true, Language());
        QString text = note;
        sub->body.text = QStringLiteral("<body-indent=1>\n") + KwtEncode(text) + QStringLiteral("\n<body-indent=0>");
    }
    CRptSection *members = root->AddSubsection(QStringLiteral("List Members"), true, Language());
    QString &out = members->body.text;
    out = QStringLiteral("<body-indent=1>");
    int written = 0;
    for (const CNamedListItem &item : list->GetItems()) {
        // A member deleted since it was listed, or a person kept out of the
        // report, is not written (the list keeps it until the next commit).
        if (!item.record || item.record->IsDeleted() || IsExcluded(item.record))
            continue;
        QString text = MemberText(item.record);
        out += u'\n' + KwtEncode(text);
        if (!item.text.trimmed().isEmpty()) {
            QString comment = item.text;
            out += QStringLiteral("\n<body-indent=2>\n") + KwtEncode(comment) + QStringLiteral("\n<body-indent=1>");
        }
        ++written;
    }
    if (written == 0) {
        QString empty = options.emptySectionText;
        out += u'\n' + KwtEncode(empty);
    }
    out += QStringLiteral("\n<body-indent=0>");
    return true;
}

// -------------------------------------------------------- source summary

CNewReportSrcSum::CNewReportSrcSum(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = 3;
}

QString CNewReportSrcSum::DisplayName() const
{
    const QString text = options.headings[RptHdg::RecSrc].text;
    return text.isEmpty() ? QStringLiteral("%SOUR%") : text;
}

void CNewReportSrcSum::AddAutomaticEntries()
{
    // A summary of sources cites nothing, so it has no bibliography either.
    options.includeSources = false;
    CNewReport::AddAutomaticEntries();
}

void WriteRecordItemRows(const CNewReport &report, QString &out, int columns, int list, const CRecordNode *record)
{
    const bool sources = list == CRptSettings::kSrcItems;
    const RecordItemRow *rows = sources ? kSourceItems : kRepositoryItems;
    const int rowCount = sources ? int(std::size(kSourceItems)) : int(std::size(kRepositoryItems));
    for (const CBOOL3Item &item : report.options.itemLists[list]) {
        if (item.state == 0)
            continue;
        QString label = item.label.isEmpty() ? QString() : report.TrMarked(item.label) + u':';
        if (item.index < 0) {
            const QString value = record ? CTemplateString(item.expression).Expand(const_cast<CRecordNode *>(record)).trimmed() : QString();
            if (!value.isEmpty() || item.state == 2) {
                QString v = value.isEmpty() ? QStringLiteral("-") : value;
                report.WriteMarkupRow(out, columns, label, KwtEncode(v));
            }
            continue;
        }
        if (item.index >= rowCount)
            continue;
        const RecordItemRow &row = rows[item.index];
        if (item.label.isEmpty())
            label = report.TrMarked(QLatin1String(row.label)) + u':';
        QString value;
        switch (row.kind) {
        case 0: value = record ? ListRptNodeText(record->FindChild(row.typeId)) : QString(); break;
        case 3: value = record ? QString::number(record->GetRecordId()) : QString(); break;
        case 4:
            if (const auto *source = dynamic_cast<const CSrcRec *>(record))
                value = QString::number(source->GetCitationCount());
            break;
        case 5: {
            QList<const CDataNode *> notes;
            for (const CDataNode *c = record ? record->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
                if (c->GetTypeId() == TypeId::NOTEInline || c->GetTypeId() == TypeId::NOTE)
                    notes.append(c);
            for (int i = 0; i < notes.size(); ++i) {
                const bool shared = notes[i]->GetTypeId() == TypeId::NOTE;
                const QString noteLabel =
                    notes.size() == 1 ? report.TrMarked(shared ? QStringLiteral("Note (shared):") : QStringLiteral("Note:"))
                                      : report.TrFormatMarked(shared ? QStringLiteral("Note %d (shared):") : QStringLiteral("Note %d:"), {QString::number(i + 1)});
                QString t = report.ApplyNoteOptions(CNewReport::NoteText(notes[i]));
                report.WriteMarkupRow(out, columns, noteLabel, t.isEmpty() ? QStringLiteral("-") : KwtEncode(t));
            }
            if (notes.isEmpty() && item.state == 2)
                report.WriteMarkupRow(out, columns, report.TrMarked(QStringLiteral("Note:")), QStringLiteral("-"));
            continue;
        }
        default: break;
        }
        if (value.isEmpty() && item.state != 2)
            continue;
        if (value.isEmpty())
            value = QStringLiteral("-");
        report.WriteMarkupRow(out, columns, label, KwtEncode(value));
    }
}

void CNewReportSrcSum::WriteRecordItemTable(QString &out, int columns, int list, const CRecordNode *record) const
{
    WriteRecordItemRows(*this, out, columns, list, record);
}

bool CNewReportSrcSum::WriteEntry(CNewRptEntry &entry)
{
    CRecordNode *source = entry.record;
    if (!source)
        return false;
    options.includeSources = false;
    CRptSection *root = entry.CreateRootSection(QString(), source);
    SetEntryHeading(*root, RptHdg::RecSrc, source);
    CollectPictures(*root, source, 0, options.maxPics[0], nullptr, 0);
    if (options.flags[RptFlag::SectionMain]) {
        QString &out = root->body.text;
        OpenLabelTable(out, 2);
        WriteRecordItemTable(out, 2, CRptSettings::kSrcItems, source);
        CloseLabelTable(out);
    }
    if (options.flags[8]) {   // "Section - Repo"
        const CDataNode *link = source->FindChild(TypeId::REPO);
        CRecordNode *repository = link ? link->GetLinkedRecord() : nullptr;
        const RptHeadingOpt &h = options.headings[RptHdg::Repo];
        if (repository || h.show == 1) {
            CRptSection *sub = root->AddSubsection(h.show == 2 ? QString() : h.text, true, HeadingLanguage(RptHdg::Repo));
            sub->record = repository;
            QString &out = sub->body.text;
            OpenLabelTable(out, 2);
            WriteRecordItemTable(out, 2, CRptSettings::kRepItems, repository);
            CloseLabelTable(out);
        }
    }
    return true;
}

// ---------------------------------------------------------- registration

namespace {

class CListReportCreator : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int, int, const QString &subjectText,
                       void *owner, QString &) override
    {
        return new CNewReportList(typeIndex, name, location, owner, subjectText);
    }
};

class CSrcSumCreator : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int, int, const QString &, void *owner,
                       QString &) override
    {
        return new CNewReportSrcSum(typeIndex, name, location, owner);
    }
};

}   // namespace

void RegisterListReportKinds()
{
    static CListReportCreator list;
    static CSrcSumCreator sources;
    RegisterReportKind(5, &list);
    RegisterReportKind(2, &sources);
}
