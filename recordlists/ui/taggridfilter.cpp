// The record grid's filter bar: which records a template lists, what its
// fields mean, and the incremental walk that tests only the rows still shown
// while the user narrows the filter.

#include "recordlists/ui/taggrid.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/matchscore.h"
#include "model/records/noterec.h"
#include "model/records/objrec.h"
#include "model/records/plarec.h"
#include "model/records/reprec.h"
#include "model/records/resnoterec.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordnode.h"
#include "model/values/textnode.h"
#include "prefs/prefvalues.h"
#include "ui/treegridheaddlg.h"

namespace {

CDataNode *FilterRowNode(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

bool IsNameTemplate(unsigned t)
{
    return t == 345 || t == 346 || t == 777 || t == 778;
}

// Templates whose third and fourth fields take years.
bool IsYearTemplate(unsigned t)
{
    return IsNameTemplate(t) || t == 350 || t == 771;
}

// A typed text as the filters compare it: trimmed; in name fields the blanks
// between words collapse to one, as they do in the names themselves.
QString FilterText(unsigned t, int index, const QString &text)
{
    return IsNameTemplate(t) && index < 2 ? text.simplified() : text.trimmed();
}

// A year field's value; 0 (no year) for an empty, unreadable or negative one.
int FilterYear(const QString &text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    return ok && year > 0 ? year : 0;
}

NameSearchOptions FilterNameOptions()
{
    NameSearchOptions o;
    o.tryMarriedNames = Prefs::tgFiltHusbSurn;
    o.allNames = Prefs::tgFiltAltNames;
    o.givenWordStarts = Prefs::tgFiltAllFirst;
    o.surnameWordStarts = Prefs::tgFiltAllSurname;
    o.useEstimates = Prefs::tgFiltEstDates;
    o.requireDates = Prefs::tgFiltExUndated;
    return o;
}

// The rows ahead of row i asked for, each a step further along: the row 12
// places ahead, the record 8 ahead, its first field 4 ahead and that field's
// text 2 ahead (a record's first field is most often its name, or the text a
// filter looks at), so that each row's waits for memory are over when it is
// tested. A pass that narrows the filter goes through the rows shown only,
// so no hidden row's record is asked for.
void AskAhead(const std::vector<CTreeBoxItem *> &rows, std::size_t i)
{
    const std::size_t n = rows.size();
    if (i + 12 < n)
        __builtin_prefetch(rows[i + 12]);
    if (i + 8 < n)
        __builtin_prefetch(FilterRowNode(rows[i + 8]));
    if (i + 4 < n)
        if (const CDataNode *record = FilterRowNode(rows[i + 4]))
            if (const CDataNode *first = record->GetFirstChild())
                __builtin_prefetch(first);
    if (i + 2 < n)
        if (const CDataNode *record = FilterRowNode(rows[i + 2]))
            if (const CDataNode *first = record->GetFirstChild())
                first->PrefetchValue();
}

} // namespace

bool CTagGrid::IsNarrowingFilter(unsigned templateId, const QString texts[4], bool unchanged[4]) const
{
    CTreeGridHeadDlg *bar = FilterBar();
    if (!bar)
        return false;
    QString old[4];
    bool anyOld = false;
    for (int i = 0; i < 4; ++i) {
        old[i] = FilterText(templateId, i, bar->StoredText(i));
        anyOld = anyOld || !old[i].isEmpty();
    }
    if (!anyOld)
        return false;
    const bool years = IsYearTemplate(templateId);
    for (int i = 0; i < 4; ++i) {
        unchanged[i] = false;
        if (years && i >= 2) {
            const int was = FilterYear(old[i]);
            const int now = FilterYear(texts[i]);
            if (was == now) {
                unchanged[i] = true;
                continue;
            }
            // A from year may only rise, a to year only fall.
            if (was == 0 || (now != 0 && (i == 2 ? now >= was : now <= was)))
                continue;
            return false;
        }
        if (texts[i].compare(old[i], Qt::CaseInsensitive) == 0) {
            unchanged[i] = true;
            continue;
        }
        if (old[i].isEmpty()
            || (texts[i].size() > old[i].size() && texts[i].startsWith(old[i], Qt::CaseInsensitive)))
            continue;
        return false;
    }
    return true;
}

bool CTagGrid::GetFilterValues(unsigned templateId, FilterValues &values) const
{
    CTreeGridHeadDlg *bar = FilterBar();
    values = FilterValues();
    if (!bar)
        return false;
    for (int i = 0; i < 4; ++i)
        values.texts[i] = FilterText(templateId, i, bar->FieldText(i));
    const bool years = IsYearTemplate(templateId);
    if (years) {
        values.fromYear = FilterYear(values.texts[2]);
        values.toYear = FilterYear(values.texts[3]);
        values.active = !values.texts[0].isEmpty() || !values.texts[1].isEmpty() || values.fromYear > 0
                        || values.toYear > 0;
    } else {
        for (const QString &text : values.texts)
            values.active = values.active || !text.isEmpty();
    }
    if (!values.active)
        return Box()->HasHiddenRows();
    if (!Box()->HasHiddenRows())
        return true;
    bool unchanged[4] = {};
    if (!IsNarrowingFilter(templateId, values.texts, unchanged))
        return true;
    if (unchanged[0] && unchanged[1] && unchanged[2] && unchanged[3])
        return false;
    values.narrowing = true;
    for (int i = 0; i < 4; ++i)
        if (unchanged[i])
            values.texts[i].clear();
    if (years) {
        if (unchanged[2])
            values.fromYear = 0;
        if (unchanged[3])
            values.toYear = 0;
    }
    return true;
}

bool CTagGrid::FilterRows(const FilterValues &values, const std::function<bool(CDataNode *)> &passes,
                          bool threadSafe)
{
    bool changed = false;
    // Through the box's array of rows, asking for the rows and their records
    // ahead: a sorted list's rows lie all over memory. A narrowing pass goes
    // through the rows shown (the box's display-order array, the top-level
    // rows not hidden): only they can change, and at a million rows the
    // hidden marks of all were a wait for memory each.
    std::vector<CTreeBoxItem *> shownTop;
    if (values.narrowing)
        shownTop = Box()->ShownTopLevelRows();
    const std::vector<CTreeBoxItem *> &rows = values.narrowing ? shownTop : Box()->TopRows();
    // A row's test reads its record and name (with years, the life dates
    // and their estimates from the relatives' facts), wherever they lie: in
    // a tree larger than the processor's cache about half a microsecond a
    // row, a microsecond or more with years. Those are worth the kept
    // threads from a thousand rows on; a pass that reads the rows' marks
    // only is not (RunsForLight).
    const int runs = threadSafe && values.active ? RecordChunks::RunsForHeavy(rows.size())
                                                 : RecordChunks::RunsForLight(rows.size());
    if (threadSafe && values.active && runs > 1) {
        // The rows tested in runs on the kept threads (their waits for memory
        // overlap); then the rows whose state changes are hidden or shown
        // here, in order.
        enum : quint8 { kKeep, kHide, kShow };
        std::vector<quint8> change(rows.size(), kKeep);
        RecordChunks::ForEachRun(rows.size(), runs, [&](int, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                AskAhead(rows, i);
                const CTreeBoxItem *r = rows[i];
                const bool hide = !passes(FilterRowNode(r));
                if (bool(r->hidden) != hide)
                    change[i] = hide ? kHide : kShow;
            }
        });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i + 16 < rows.size() && change[i + 16] != kKeep)
                __builtin_prefetch(rows[i + 16], 1);
            if (change[i] != kKeep) {
                Box()->SetItemHidden(rows[i], change[i] == kHide);
                changed = true;
            }
        }
        return changed;
    }
    if (!values.active && runs > 1) {
        // Clearing the filter shows only the hidden rows: those are found in
        // runs on the kept threads (each row's hidden mark read, nothing
        // else), then shown here, in order.
        std::vector<std::vector<CTreeBoxItem *>> parts(static_cast<std::size_t>(runs));
        RecordChunks::ForEachRun(rows.size(), runs, [&](int run, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                if (i + 16 < end)
                    __builtin_prefetch(rows[i + 16]);
                if (rows[i]->hidden)
                    parts[std::size_t(run)].push_back(rows[i]);
            }
        });
        for (const std::vector<CTreeBoxItem *> &part : parts)
            for (std::size_t i = 0; i < part.size(); ++i) {
                if (i + 16 < part.size())
                    __builtin_prefetch(part[i + 16], 1);
                Box()->SetItemHidden(part[i], false);
                changed = true;
            }
        return changed;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (values.active)
            AskAhead(rows, i);
        else if (i + 16 < rows.size())
            __builtin_prefetch(rows[i + 16]);
        CTreeBoxItem *r = rows[i];
        const bool hide = values.active && !passes(FilterRowNode(r));
        if (bool(r->hidden) != hide) {
            Box()->SetItemHidden(r, hide);
            changed = true;
        }
    }
    return changed;
}

bool CTagGrid::FilterIndividuals(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    const NameSearchOptions options = FilterNameOptions();
    // The tests only read the records: the names, and for years the life
    // dates with their estimates (the relatives' facts read, nothing kept).
    return FilterRows(
        v,
        [&](CDataNode *node) {
            const auto *person = dynamic_cast<const CIndRec *>(node);
            return person && MatchesNameSearch(person, v.texts[0], v.texts[1], v.fromYear, v.toYear, options);
        },
        true);
}

bool CTagGrid::FilterFamilies(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    const NameSearchOptions options = FilterNameOptions();
    return FilterRows(v, [&](CDataNode *node) {
        const auto *family = dynamic_cast<const CFamRec *>(node);
        if (!family)
            return false;
        // The first partner, or failing that the second.
        for (int link : {int(TypeId::HUSB), int(TypeId::WIFE)}) {
            const CDataNode *field = family->FindChild(link);
            const auto *partner = field ? dynamic_cast<const CIndRec *>(field->GetLinkedRecord()) : nullptr;
            if (partner && MatchesNameSearch(partner, v.texts[0], v.texts[1], v.fromYear, v.toYear, options))
                return true;
        }
        return false;
    }, true);
}

CDataNode *CTagGrid::FindSourceTextNode(CDataNode *record)
{
    if (!record)
        return nullptr;
    if (auto *note = dynamic_cast<CNoteRec *>(record))
        return note->GetTextField();
    return record->FindChild(TypeId::TEXT);
}

bool CTagGrid::FilterNotes(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    return FilterRows(v, [&](CDataNode *node) {
        const CDataNode *field = FindSourceTextNode(node);
        if (!field)
            return false;
        QString text;
        if (const auto *rich = dynamic_cast<const CEditRichNode *>(field))
            text = GetNoteMarkupSink().MarkupToPlainText(rich->GetValue(), true);
        else
            field->GetText(text);
        // Leading blank lines and spaces are not what the user sees first.
        qsizetype start = 0;
        while (start < text.size() && text[start].isSpace())
            ++start;
        return QStringView(text).mid(start).startsWith(v.texts[0], Qt::CaseInsensitive);
    });
}

bool CTagGrid::FilterSources(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    const bool bothTitles = Prefs::tgFiltSrcNameMatchScope;
    const int mode = Prefs::tgFiltSrcNameMatchType;
    return FilterRows(v, [&](CDataNode *node) {
        const auto *source = dynamic_cast<const CSrcRec *>(node);
        return source && source->MatchesFilter(v.texts[0], v.texts[1], v.texts[2], bothTitles, mode);
    });
}

bool CTagGrid::FilterPlaces(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    return FilterRows(v, [&](CDataNode *node) {
        const auto *place = dynamic_cast<const CPlaRec *>(node);
        return place && place->MatchesFilter(v.texts[0]);
    });
}

bool CTagGrid::FilterMedia(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    return FilterRows(v, [&](CDataNode *node) {
        const auto *media = dynamic_cast<const CObjRec *>(node);
        return media && media->MatchesFilter(v.texts[0], v.texts[1], v.fromYear, v.toYear);
    });
}

bool CTagGrid::FilterRepositories(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    return FilterRows(v, [&](CDataNode *node) {
        const auto *repository = dynamic_cast<const CRepRec *>(node);
        return repository && repository->MatchesFilter(v.texts[0], v.texts[1]);
    });
}

bool CTagGrid::FilterResearchNotes(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    return FilterRows(v, [&](CDataNode *node) {
        const auto *note = dynamic_cast<const CResNoteRec *>(node);
        return note && note->MatchesFilter(v.texts[0], v.texts[1], v.texts[2]);
    });
}

bool CTagGrid::FilterSourceTemplates(unsigned templateId)
{
    FilterValues v;
    if (!GetFilterValues(templateId, v))
        return false;
    return FilterRows(v, [&](CDataNode *node) {
        const auto *tpl = dynamic_cast<const CSrtRec *>(node);
        return tpl && tpl->MatchesFilter(v.texts[0], v.texts[1], v.texts[2], v.texts[3]);
    });
}

void CTagGrid::OnFilterChanged(unsigned templateId, unsigned)
{
    bool changed = false;
    switch (templateId) {
    case 345:
    case 777: changed = FilterIndividuals(templateId); break;
    case 346:
    case 778: changed = FilterFamilies(templateId); break;
    case 347: changed = FilterNotes(templateId); break;
    case 348:
    case 770: changed = FilterSources(templateId); break;
    case 349:
    case 779: changed = FilterPlaces(templateId); break;
    case 350:
    case 771: changed = FilterMedia(templateId); break;
    case 772: changed = FilterRepositories(templateId); break;
    case 1089:
    case 1090: changed = FilterResearchNotes(templateId); break;
    case 1091:
    case 1092: changed = FilterSourceTemplates(templateId); break;
    default: return;
    }
    if (changed || (Sink() && Sink()->ForceRedrawAfterFilter())) {
        Box()->ApplyHiddenRows();
        CTreeBoxItem *caret = Box()->Caret();
        if (caret && !caret->selected)
            Box()->SelectItem(caret, true, true);
    }
}

void CTagGrid::RefreshFilter()
{
    if (CTreeGridHeadDlg *bar = FilterBar()) {
        bar->ResetStoredTexts();
        OnFilterChanged(bar->TemplateId(), CTreeGridHeadDlg::kField1);
    }
}

void CTagGrid::OnGoToChanged(unsigned, unsigned)
{
    if (!FilterBar())
        return;
    const int id = FilterBar()->FieldText(4).trimmed().toInt();
    if (id <= 0)
        return;
    // In display order: the rows of expanded records too, hidden records skipped.
    for (int i = 0; i < Box()->ShownRowCount(); ++i) {
        CTreeBoxItem *r = Box()->GetItemAtRow(i);
        CDataNode *n = FilterRowNode(r);
        if (!n || !n->IsRecord() || static_cast<CRecordNode *>(n)->GetRecordId() != id)
            continue;
        if (Box()->Caret() != r || !r->selected)
            SelectRow(r, false, true, true);
        Box()->ScrollItemToOffset(r, 2);
        return;
    }
}

void CTagGrid::SetFilterBarTexts(const QString &text1, const QString &text2)
{
    if (!FilterBar())
        return;
    FilterBar()->SetFieldText(0, text1);
    FilterBar()->SetFieldText(1, text2);
    RefreshFilter();
}

void CTagGrid::ClearFilterBar()
{
    if (FilterBar())
        FilterBar()->ClearFilter();
}
