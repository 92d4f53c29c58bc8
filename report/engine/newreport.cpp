#include "report/engine/newreport.h"

#include "core/utprogress.h"
#include "report/engine/rptplugin.h"

#include "core/profile.h"
#include "core/uterror.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "report/document/newrptformatter.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptlanguage.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "document/fdlayout.h"
#include "richtext/kwtparser.h"
#include "richtext/kwtwriters.h"

#include <QDataStream>
#include <QPainter>

// ---- entry ----

CNewRptEntry::CNewRptEntry(int kind, CRecordNode *record, int value) : kind(kind), value(quint8(value)), record(record)
{
}

CNewRptEntry::~CNewRptEntry()
{
    DeleteSections();
}

void CNewRptEntry::DeleteSections()
{
    while (m_sections) {
        CRptSection *next = m_sections->m_next;
        m_sections->m_next = nullptr;
        delete m_sections;
        m_sections = next;
    }
}

void CNewRptEntry::CopyFrom(const CNewRptEntry &other)
{
    kind = other.kind;
    record = other.record;
    firstPage = -1;
    startPosition = 0;
}

CRptSection *CNewRptEntry::CreateRootSection(const QString &headingText, CRecordNode *rec, int baseLevel)
{
    UtProgressStep();
    auto *section = new CRptSection(this, headingText, baseLevel);
    section->record = rec;
    section->m_next = m_sections;
    m_sections = section;
    return section;
}

CRptSection *CNewRptEntry::AppendSection(const QString &headingText, CRecordNode *rec)
{
    UtProgressStep();
    auto *section = new CRptSection(this, headingText, 0);
    section->record = rec;
    CRptSection **link = &m_sections;
    while (*link)
        link = &(*link)->m_next;
    *link = section;
    return section;
}

void CNewRptEntry::AdoptSection(CRptSection *section)
{
    if (!section)
        return;
    section->m_next = nullptr;
    section->SetLevels(this, 0);
    CRptSection **link = &m_sections;
    while (*link)
        link = &(*link)->m_next;
    *link = section;
}

void CNewRptEntry::CollectRecordsOnPages(QList<CRecordNode *> &records, int &lastRow, int first, int last) const
{
    if (record && !records.contains(record)) {
        records.insert(lastRow + 1, record);
        ++lastRow;
    }
    for (const CRptSection *s = m_sections; s; s = s->NextSibling()) {
        if (s->page > last)
            break;
        s->CollectRecordsOnPages(records, lastRow, first, last);
    }
}

void CNewRptEntry::Write(QDataStream &out) const
{
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << qint32(kind) << qint32(record ? record->GetRecordKind() : -1) << qint32(record ? record->GetRecordId() : 0)
        << qint32(firstPage) << qint32(0) << startPosition;
}

void CNewRptEntry::Read(QDataStream &in, int bookVersion)
{
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    qint32 k, recKind, recId, page, reserved;
    in >> k >> recKind >> recId >> page >> reserved;
    float position = 0;
    if (bookVersion < 7) {
        qint32 v = 0;
        in >> v;
        position = float(v);
    } else {
        in >> position;
    }
    if (in.status() != QDataStream::Ok)
        throw -1;
    kind = k;
    record = recKind >= 0 ? FindRecordById(recKind, recId) : nullptr;
    firstPage = page;
    startPosition = position;
}

// ---- report ----

CNewReport::CNewReport(int typeIndex, const QString &name, int location, void *owner)
    : m_typeIndex(typeIndex), m_owner(owner), m_name(name), m_location(location)
{
    options.Load(QString());
    if (typeIndex != 13 && typeIndex != 14) {
        const QString path = GetDefinitionPath();
        if (!path.isEmpty())
            options.Load(path);
    }
}

CNewReport::~CNewReport()
{
    DeleteEntries();
    ForgetSharedCitations();
    if (m_ownsPaginator)
        delete m_paginator;
    if (m_ownsIndexList)
        delete m_indexList;
}

QString CNewReport::GetDefinitionPath() const
{
    QString path;
    if (!m_name.isEmpty())
        GetReportFilePath(m_name, m_location, path);
    return path;
}

QString CNewReport::EntryTitle(const CNewRptEntry &) const
{
    return QString();
}

CNewRptEntry *CNewReport::Entry(int index) const
{
    if (index < 0 || index >= int(m_entries.size()))
        throw std::invalid_argument("entry index");
    return m_entries[size_t(index)].get();
}

void CNewReport::SetSingleSubject(CRecordNode *record)
{
    DeleteEntries();
    m_entries.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSubject, record));
}

CNewRptEntry *CNewReport::AddSpecialEntry(int value, bool clearFirst, int index)
{
    if (clearFirst)
        DeleteEntries();
    auto entry = std::make_unique<CNewRptEntry>(CNewRptEntry::kSpecial, nullptr, value);
    CNewRptEntry *raw = entry.get();
    if (index < 0) {
        m_entries.push_back(std::move(entry));
    } else {
        if (index >= int(m_entries.size()))
            throw std::invalid_argument("entry index");
        m_entries[size_t(index)] = std::move(entry);
    }
    return raw;
}

void CNewReport::InsertMiscEntries(int at, int n)
{
    if (n <= 0)
        return;
    at = std::clamp(at, 0, int(m_entries.size()));
    for (int i = 0; i < n; ++i)
        m_entries.insert(m_entries.begin() + at + i, std::make_unique<CNewRptEntry>(CNewRptEntry::kSpecial, nullptr, 1));
}

void CNewReport::AppendEntry(CNewRptEntry *entry)
{
    m_entries.emplace_back(entry);
}

void CNewReport::RemoveEntry(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        throw std::invalid_argument("entry index");
    m_entries.erase(m_entries.begin() + index);
}

void CNewReport::DeleteEntries()
{
    m_entries.clear();
}

void CNewReport::ResetEntries(bool outOfDate)
{
    DeleteEntries();
    m_outOfDate = outOfDate;
}

void CNewReport::RebuildEntries()
{
    m_entries = FreshEntries(m_entries);
}

std::vector<std::unique_ptr<CNewRptEntry>> CNewReport::FreshEntries(const std::vector<std::unique_ptr<CNewRptEntry>> &from) const
{
    std::vector<std::unique_ptr<CNewRptEntry>> fresh;
    for (const auto &e : from) {
        // A subject deleted since the last generation is dropped, not written.
        if (e->record && !e->record->IsDeleted()) {
            fresh.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSubject, e->record));
            fresh.back()->citations = NewCitationList();
        }
        else if (e->kind == CNewRptEntry::kSpecial)
            // Whole-report and plugin parts have no record; nothing else makes them again.
            fresh.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kSpecial, nullptr, e->value));
    }
    return fresh;
}

void CNewReport::ClearGenerated(bool dropEntries)
{
    if (dropEntries)
        DeleteEntries();
    else
        RebuildEntries();
    ForgetSharedCitations();
}

void CNewReport::ForgetSharedCitations()
{
    if (m_ownsSharedCitations)
        delete m_sharedCitations;
    m_sharedCitations = nullptr;
    m_ownsSharedCitations = false;
}

int CNewReport::EntryIndexAtPage(int page) const
{
    if (page < 0 || page >= m_pageCount)
        return -1;
    int result = -1;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const CNewRptEntry &e = *m_entries[size_t(i)];
        if (e.firstPage < 0)
            continue;
        if (e.firstPage == page)
            return e.startPosition == 0 ? i : result;
        if (e.firstPage > page)
            break;
        result = i;
    }
    return result;
}

bool CNewReport::MarkWritten(CRecordNode *record)
{
    if (m_written.contains(record))
        return true;
    m_written.append(record);
    return false;
}

void CNewReport::AddAutomaticEntries()
{
    if (m_owner)
        return;
    if (options.includeSources && options.includeBibliography)
        m_entries.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kBibliography));
    if (options.idxEnabled)
        m_entries.push_back(std::make_unique<CNewRptEntry>(CNewRptEntry::kIndex));
}

void CNewReport::SaveOptions(const QString &path)
{
    UtEnsureUnicodeIniFile(path);
    options.Save(path, 0);
}

void CNewReport::SaveAsCustom(const QString &name)
{
    m_name = name;
    m_location = kRptCustom;
    QString path;
    GetReportFilePath(name, kRptCustom, path);
    if (path.isEmpty())
        return;
    try {
        UtEnsureUnicodeIniFile(path);
        options.SaveNoThrow(path, 0);
    } catch (...) {
    }
}

void CNewReport::LoadDefinitionOptions()
{
    const QString path = GetDefinitionPath();
    if (!path.isEmpty())
        options.Load(path);
}

void CNewReport::SetIndexList(CRptIndexList *list, bool owned)
{
    if (m_ownsIndexList && m_indexList != list)
        delete m_indexList;
    m_indexList = list;
    m_ownsIndexList = owned;
}

void CNewReport::SetPaginator(CNewRptFormatter *paginator, bool owned)
{
    if (m_ownsPaginator && m_paginator != paginator)
        delete m_paginator;
    m_paginator = paginator;
    m_ownsPaginator = owned;
}

bool CNewReport::HasGenerations() const
{
    if (const CRptPluginLink *plugin = GetPlugin())
        return plugin->HasGenerations();
    return m_typeIndex == 3 || m_typeIndex == 4 || m_typeIndex == 8 || m_typeIndex == 9;
}

bool CNewReport::GenerateEntries()
{
    CRptPluginLink *plugin = GetPlugin();
    if (plugin) {
        // The miscellaneous sections are asked for afresh each time: the last
        // generation's would otherwise be kept and doubled.
        for (size_t k = m_entries.size(); k-- > 0;)
            if (m_entries[k]->kind == CNewRptEntry::kSpecial && m_entries[k]->value == 1)
                m_entries.erase(m_entries.begin() + std::ptrdiff_t(k));
    }
    const bool collection = plugin && plugin->TakesRecordCollection();
    QList<CRecordNode *> collected;
    size_t i = 0;
    if (collection) {
        for (; i < m_entries.size() && m_entries[i]->kind == CNewRptEntry::kSubject; ++i)
            if (m_entries[i]->record)
                collected.append(m_entries[i]->record);
    }
    for (; i < m_entries.size() && m_entries[i]->kind == CNewRptEntry::kSubject; ++i) {
        UtProgressStep();
        CNewRptEntry &entry = *m_entries[i];
        m_written.clear();
        const bool ok = WriteEntry(entry);
        if (m_dumpRequested) {
            m_dumpText.clear();
            for (CRptSection *s = entry.Sections(); s; s = s->NextSibling())
                s->Dump(m_dumpText);
            m_dumpRequested = false;
        }
        m_written.clear();
        if (!ok)
            return false;
        // In a book every subject entry is headed by the book item's heading
        // (a withheld or excluded subject keeps the report's own, which does
        // not show it; a plugin's script heads its entries itself).
        if (bookEntryHeading && !plugin && entry.Sections() && entry.record && !IsExcluded(entry.record) &&
            !IsWithheld(entry.record)) {
            const QString heading = bookEntryHeading(entry.record);
            if (!heading.isEmpty())
                entry.Sections()->SetText(heading, true, nullptr);
        }
    }
    if (plugin) {
        const int misc = plugin->MiscSectionsRequired();
        if (misc > 0)
            InsertMiscEntries(int(i), misc);
    }
    if (m_dumpRequested)
        m_dumpText.clear();
    bool wroteHeading = i > 0;
    for (; i < m_entries.size(); ++i) {
        CNewRptEntry &entry = *m_entries[i];
        if (entry.kind != CNewRptEntry::kSpecial)
            continue;
        if (!(collection ? WriteEntryWithRecords(entry, collected) : WriteEntry(entry)))
            return false;
        // A book's report about no records: its first part is headed by the
        // book item's heading (a plugin's script heads its own parts).
        if (bookEntryHeading && !plugin && !wroteHeading && entry.Sections()) {
            wroteHeading = true;
            const QString heading = bookEntryHeading(nullptr);
            if (!heading.isEmpty())
                entry.Sections()->SetText(heading, true, nullptr);
        }
        if (m_dumpRequested && entry.Sections()) {
            if (!m_dumpText.isEmpty())
                m_dumpText += QStringLiteral("\r\n");
            for (CRptSection *s = entry.Sections(); s; s = s->NextSibling())
                s->Dump(m_dumpText);
        }
    }
    if (m_dumpRequested && !m_dumpText.isEmpty())
        m_dumpRequested = false;
    return true;
}

namespace {

// Numbers the citation tags of the markup being parsed through a citation list.
class CRptCitationContext final : public CKwtParseContext
{
public:
    CRptCitationContext(CRptSrcArr *list, const CNewReport *report) : m_list(list), m_report(report) {}
    bool CollectsCitations() const override { return m_list != nullptr; }
    int RegisterCitation(CDataNode *citation) override { return m_list ? m_list->AddCitation(citation, m_report) : 0; }

private:
    CRptSrcArr *m_list;
    const CNewReport *m_report;
};

}   // namespace

bool CNewReport::BuildDocument()
{
    // 0 no sources, 1 a list per entry, 2 the report's own shared list, 3 a book's.
    const int mode = m_sharedCitations ? (m_ownsSharedCitations ? 2 : 3) : (options.includeSources ? 1 : 0);
    try {
        for (const auto &e : m_entries) {
            if (e->kind == CNewRptEntry::kSubject || e->kind == CNewRptEntry::kSpecial) {
                UtProgressStep();
                CRptSrcArr *list = mode == 0 ? nullptr : mode == 1 ? e->citations.get() : m_sharedCitations;
                // In a book the entry's citations follow those of the items before it.
                const int from = mode == 3 && list ? int(list->Count()) : 0;
                CRptCitationContext context(list, this);
                for (CRptSection *s = e->Sections(); s; s = s->NextSibling())
                    s->ParseText(&context);
                const bool ownSources = e->kind == CNewRptEntry::kSubject ||
                                        (e->kind == CNewRptEntry::kSpecial && e->value == 1);
                const bool perEntry = mode == 1 || (mode == 3 && options.includeSources && options.sourcesEndEntry);
                if (perEntry && ownSources && e->Sections()) {
                    if (CRptSection *sources = WriteSourcesSection(list, *e, false, from))
                        sources->ParseText(nullptr);
                }
            } else if (e->kind == CNewRptEntry::kSourcesList) {
                const CRptSrcArr *list = m_sharedCitations ? m_sharedCitations
                                                           : (options.includeSources ? e->citations.get() : nullptr);
                const int from = mode == 3 ? m_sharedCitationsFrom : 0;
                if (CRptSection *sources = WriteSourcesSection(list, *e, true, from))
                    sources->ParseText(nullptr);
            }
        }
    } catch (const CUtCancelled &) {
        throw;
    } catch (...) {
    }
    return true;
}

void CNewReport::AppendLivingNote()
{
    const int count = LivingWithheldCount();
    if (count == 0)
        return;
    CNewRptEntry *last = nullptr;
    for (const auto &e : m_entries)
        if ((e->kind == CNewRptEntry::kSubject || e->kind == CNewRptEntry::kSpecial) && e->Sections())
            last = e.get();
    if (!last)
        return;
    QString text = count == 1 ? QStringLiteral("Note: 1 individual who is probably living")
                              : QStringLiteral("Note: %1 individuals who are probably living").arg(count);
    text += QStringLiteral(" (no death, burial or cremation recorded; born or married within the last %1 years) %2 "
                           "shown with basic details only.")
                .arg(kRptLivingYears)
                .arg(count == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    CRptSection *note = last->AppendSection(QString(), nullptr);
    note->body.text = QStringLiteral("\n") + KwtEncode(text);
}

bool CNewReport::Generate(const CPrintSettings *print, bool markupOnly)
{
    return Generate(CRptGenerateArgs(), print, markupOnly);
}

namespace {

// What a generation with a progress window replaces, kept until it has
// ended: given back when it is cancelled, freed when it is not.
struct CRptKeptGeneration
{
    std::vector<std::unique_ptr<CNewRptEntry>> entries;
    CNewRptFormatter *paginator = nullptr;   // owned while kept
    CRptIndexList *indexList = nullptr;      // owned while kept when ownsIndexList
    bool ownsIndexList = false;
    CRptSrcArr *sharedCitations = nullptr;   // owned while kept
    int pageCount = 0;
    QString title;
    bool outOfDate = false;
};

}   // namespace

bool CNewReport::Generate(const CRptGenerateArgs &args, const CPrintSettings *print, bool markupOnly)
{
    m_generating = true;
    m_cancelled = false;
    bool result = false;
    // With a progress window the last generation stays whole until this one
    // has ended, so that a Cancel can give it back.
    std::unique_ptr<CRptKeptGeneration> kept;
    const bool ownIndex = options.idxEnabled && !m_owner && !args.noOwnIndex;
    if (m_progress) {
        kept = std::make_unique<CRptKeptGeneration>();
        kept->entries = std::move(m_entries);
        m_entries = FreshEntries(kept->entries);
        if (m_ownsPaginator) {
            kept->paginator = m_paginator;
            m_paginator = nullptr;
            m_ownsPaginator = false;
        }
        if (ownIndex) {
            kept->indexList = m_indexList;
            kept->ownsIndexList = m_ownsIndexList;
            m_indexList = nullptr;
            m_ownsIndexList = false;
        }
        if (m_ownsSharedCitations) {
            kept->sharedCitations = m_sharedCitations;
            m_sharedCitations = nullptr;
            m_ownsSharedCitations = false;
        }
        kept->pageCount = m_pageCount;
        kept->title = m_title;
        kept->outOfDate = m_outOfDate;
    }
    CUtProgressScope progress(m_progress);
    try {
        m_language = GetRptLanguageSink().CreateForReport(options);
        if (!m_paginator && !markupOnly)
            SetPaginator(new CNewRptFormatter, true);
        m_title = m_name;
        if (m_language)
            GetRptLanguageSink().TranslateText(m_language, m_title);   // unmarked: a title is no markup
        if (!kept)
            RebuildEntries();
        // The filters first: the automatic entries (a how-related summary)
        // already name people.
        SetPrivacyFilters(args.privacyFromArguments, args.excludePrivate, args.excludePrivateFacts,
                          args.withheldFlagName, args.hideLinkedPictures, args.withholdProbablyLiving);
        AddAutomaticEntries();
        ForgetSharedCitations();
        if (ownIndex) {
            auto *list = new CRptIndexList;
            list->names = options.idxNames;
            list->nameDates = options.idxNameDates;
            list->nameRecIds = options.idxNameRecIds;
            list->places = options.idxPlaces;
            list->attrs = options.idxAttrs;
            list->title = options.idxHdg;
            list->vgapHeading = options.idxVGapHdg;
            list->hgapColumns = options.idxHGapCols;
            list->minColumnWidth = options.idxMinColWidth;
            SetIndexList(list, true);
        }
        CPrintSettings page;
        if (print)
            page = *print;
        else
            page.SetPaper(2970, 2100, options.landscape ? 2 : 1);
        if (m_paginator && m_ownsPaginator)
            m_paginator->Prepare(options, page);
        result = GenerateEntries();
        if (result && !args.privacyFromArguments)
            AppendLivingNote();
        if (result) {
            if (args.sharedCitations) {
                m_sharedCitations = args.sharedCitations;
                m_ownsSharedCitations = false;
                m_sharedCitationsFrom = int(m_sharedCitations->Count());
            } else if (options.includeSources && !options.sourcesEndEntry) {
                m_sharedCitations = NewCitationList().release();
                m_ownsSharedCitations = true;
            }
            // The sources list of the report; in a book with a bibliography
            // too, for the citations this report numbered (its markers lead
            // there, the bibliography lists sources without their details).
            if (options.includeSources && !options.sourcesEndEntry && m_sharedCitations && !args.noSourcesList) {
                // The sources list goes before the bibliography and the index.
                size_t at = 0;
                while (at < m_entries.size() && (m_owner || (m_entries[at]->kind != CNewRptEntry::kIndex &&
                                                             m_entries[at]->kind != CNewRptEntry::kBibliography)))
                    ++at;
                m_entries.insert(m_entries.begin() + qsizetype(at),
                                 std::make_unique<CNewRptEntry>(CNewRptEntry::kSourcesList));
            }
            BuildDocument();
            if (!markupOnly && m_paginator) {
                // A book's part always expands "=Chapter()" (to its chapter's text).
                m_paginator->SetHeaderFooterTexts(options, GetTitle(), IsBookPart() ? &bookChapterText : nullptr);
                m_paginator->SetReport(this);
                m_paginator->MeasureHeaderFooter(options);
                CFdStyleContext style;
                CFdFlowPos position;
                position.y = std::max(0.0f, args.firstPageUsed);
                result = Paginate(style, position);
            }
        }
    } catch (...) {
        result = false;
    }
    if (m_language) {
        GetRptLanguageSink().ReleaseLanguage(m_language);
        m_language = nullptr;
    }
    m_outOfDate = false;
    // Pictures that could not be made while laying out: the user is told.
    if (m_paginator)
        m_paginator->PassOnNotice();
    m_cancelled = UtProgressCancelled();
    if (kept && m_cancelled) {
        // The half-made generation goes; the last one comes back.
        m_entries = std::move(kept->entries);
        if (kept->paginator || m_ownsPaginator)
            SetPaginator(kept->paginator, kept->paginator != nullptr);
        if (ownIndex)
            SetIndexList(kept->indexList, kept->ownsIndexList);
        ForgetSharedCitations();
        if (kept->sharedCitations) {
            m_sharedCitations = kept->sharedCitations;
            m_ownsSharedCitations = true;
        }
        m_pageCount = kept->pageCount;
        m_title = kept->title;
        m_outOfDate = kept->outOfDate;
        result = false;
    } else if (kept) {
        delete kept->paginator;
        if (kept->ownsIndexList)
            delete kept->indexList;
        delete kept->sharedCitations;
    }
    m_generating = false;
    return result;
}

bool CNewReport::Paginate(CFdStyleContext &style, CFdFlowPos &position)
{
    if (!m_paginator)
        return false;
    const bool ok = m_paginator->Paginate(*this, style, position);
    int firstPage = -1;
    float firstPosition = 0;
    GetFirstEntryPosition(firstPage, firstPosition);
    const int endPage = std::max(m_paginator->LastPage(), position.page);
    m_pageCount = firstPage < 0 ? 0 : endPage - firstPage + 1;
    m_endPage = position.page;
    m_endY = position.y;
    return ok;
}

void CNewReport::DrawPage(QPainter &painter, int page)
{
    if (m_generating || !m_paginator)
        return;
    m_paginator->SetReport(this);
    m_paginator->DrawPage(painter, page);
    // Bitmaps are mostly made as pages are drawn.
    m_paginator->PassOnNotice();
}

void CNewReport::GetFirstEntryPosition(int &page, float &position) const
{
    if (m_entries.empty()) {
        page = -1;
        position = 0;
        return;
    }
    page = m_entries.front()->firstPage;
    position = m_entries.front()->startPosition;
}

namespace {
CRptLanguageSink g_defaultRptLanguageSink;
CRptLanguageSink *g_rptLanguageSink = nullptr;
} // namespace

void SetRptLanguageSink(CRptLanguageSink *sink) { g_rptLanguageSink = sink; }
CRptLanguageSink &GetRptLanguageSink() { return g_rptLanguageSink ? *g_rptLanguageSink : g_defaultRptLanguageSink; }

namespace {

// The placeholders of a printf-style format in order ("sd" for "%s ... %d");
// the spans found go into spans when given.
QString FormatPlaceholders(const QString &format, QList<std::pair<int, int>> *spans)
{
    QString kinds;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            if (spans)
                spans->append({i, 2});
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < format.size() && (format[j].isDigit() || QStringLiteral("-+ #.l").contains(format[j])))
            ++j;
        if (j < format.size() && QStringLiteral("sdiu").contains(format[j])) {
            const QChar kind = format[j] == u's' ? u's' : u'd';
            kinds += kind;
            if (spans)
                spans->append({i, j - i + 1});
            i = j;
        }
    }
    return kinds;
}

} // namespace

QString LangFormatTranslated(const QString &format, const QStringList &args, CQkLanguage *language)
{
    QString checked;
    if (language && GetRptLanguageSink().FormatTranslated(language, format, args, &checked))
        return checked;
    QString chosen = format;
    if (language) {
        QString translated = format;
        GetRptLanguageSink().TranslateText(language, translated);
        if (FormatPlaceholders(translated, nullptr) == FormatPlaceholders(format, nullptr))
            chosen = translated;
    }
    QList<std::pair<int, int>> spans;
    FormatPlaceholders(chosen, &spans);
    QString out;
    int at = 0, arg = 0;
    for (const auto &[start, length] : spans) {
        out += QStringView(chosen).mid(at, start - at);
        if (length == 2 && chosen[start + 1] == u'%')
            out += u'%';
        else
            out += args.value(arg++);
        at = start + length;
    }
    out += QStringView(chosen).mid(at);
    return out;
}
