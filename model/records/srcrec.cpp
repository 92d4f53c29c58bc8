#include "model/records/srcrec.h"
#include "model/records/recordhelpers_p.h"
#include "model/schema/schematypeids.h"

#include "core/utstring.h"
#include "model/records/filenode.h"
#include "model/records/recordexportoptions.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/stream/gedcomstream.h"
#include "model/records/linking.h"
#include "model/records/noterec.h"
#include "model/values/textnode.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/values/valuenode.h"

namespace {

constexpr int kTypeTitleMarker = 3186;
constexpr int kTypeShortTitle = 3001;
constexpr int kTypeAuthor = 3014;
constexpr int kTypeSourceType = 3147;
constexpr int kTypeRepository = 3105;
constexpr int kTypeTemplate = 3174;
constexpr int kTypeSourceData = 3173;
constexpr int kTypeFootnote = 3178;
constexpr int kTypeShortFootnote = 3179;
constexpr int kTypeBibliography = 3180;
constexpr int kTypeTemplateName = 3078;
constexpr int kSourceKind = 3;

constexpr int kStepAutoTitle = 258;
constexpr int kStepManualTitle = 259;

using RecordDetail::TextOf;

// Sets a text field as an edit, whatever its text class.
void SetFieldText(CDataNode *node, const QString &text)
{
    if (auto *multi = dynamic_cast<CEditMultiNode *>(node))
        multi->SetText(text);
    else if (auto *edit = dynamic_cast<CEditNode *>(node))
        edit->SetText(text);
    else if (node)
        node->SetTextValue(text);
}

bool MatchTitleText(const QString &text, const QString &pattern, int mode)
{
    if (pattern.isEmpty())
        return true;
    if (mode == 0)
        return text.trimmed().startsWith(pattern, Qt::CaseInsensitive);
    if (mode == 1)
        return UtContainsWordNoCase(pattern, text);
    return text.contains(pattern, Qt::CaseInsensitive);
}

const char *const kKindCodes[8] = {"TX", "NM", "DT", "PL", "AD", "RP", "EN", "UL"};

} // namespace

namespace {

// The source's fields as they are: the change stamp is handed back, not written.
bool WritePlainChildren(const CSrcRec *source, GedcomStream &stream, int level, const CDataNode **stampField)
{
    for (const CDataNode *c = source->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == TypeId::CHAN) {
            if (!*stampField)
                *stampField = c;
            continue;
        }
        if (!c->WriteGedcom(stream, level + 1))
            return false;
    }
    return true;
}

class CNoSourceCitations final : public CSourceCitationSink
{
public:
    QString GenericSourceFormat(int) override { return QString(); }
    QString FormatCitationText(const CSrcRec *, const QString &, int, void *) override { return QString(); }
    QString TranslateMiscText(void *, const QString &text) override { return text; }
    QString EscapeMarkup(const QString &text) override { return text; }
    const CRecordNode *AutoCitationSource() override { return nullptr; }
};
CNoSourceCitations g_noSourceCitations;
CSourceCitationSink *g_sourceCitationSink = &g_noSourceCitations;   // not owned

class CNoSourceTemplates final : public CSourceTemplateSink
{
public:
    bool WriteChildrenWithTemplateCopy(const CSrcRec *source, GedcomStream &stream, int level,
                                       const CDataNode **stampField) override
    {
        return WritePlainChildren(source, stream, level, stampField);
    }
    bool SourceDataFieldInfo(const CDataNode *, int *, QString *) override { return false; }
    bool TemplatesMatch(void *, const CRecordNode *mine, const CRecordNode *theirs) override
    {
        return mine == theirs;
    }
};
CNoSourceTemplates g_noSourceTemplates;
CSourceTemplateSink *g_sourceTemplateSink = &g_noSourceTemplates;   // not owned

} // namespace

void SetSourceCitationSink(CSourceCitationSink *sink)
{
    g_sourceCitationSink = sink ? sink : &g_noSourceCitations;
}

CSourceCitationSink &GetSourceCitationSink()
{
    return *g_sourceCitationSink;
}

void SetSourceTemplateSink(CSourceTemplateSink *sink)
{
    g_sourceTemplateSink = sink ? sink : &g_noSourceTemplates;
}

CSourceTemplateSink &GetSourceTemplateSink()
{
    return *g_sourceTemplateSink;
}

// ---------------------------------------------------------------------------
// Titles

int CSrcRec::GetDisplayText(QString &out, int /*mode*/) const
{
    out.clear();
    if (preferShortTitle) {
        if (const CDataNode *s = FindChild(kTypeShortTitle))
            out = TextOf(s);
    }
    if (out.isEmpty())
        out = TextOf(FindChild(TypeId::TITL));
    if (out.isEmpty())
        out = QStringLiteral("[untitled]");
    return int(out.size());
}

QString CSrcRec::GetTitleOrUntitled() const
{
    const QString t = TextOf(FindChild(TypeId::TITL)).trimmed();
    return t.isEmpty() ? QStringLiteral("[untitled]") : t;
}

QString CSrcRec::GetShortTitleText(bool fallBackToTitle, bool *found) const
{
    const CDataNode *s = FindChild(kTypeShortTitle);
    const QString st = TextOf(s);
    if (!st.isEmpty()) {
        if (found)
            *found = true;
        return st;
    }
    const CDataNode *t = fallBackToTitle ? FindChild(TypeId::TITL) : nullptr;
    if (found)
        *found = s || t;
    return t ? TextOf(t) : st;
}

QString CSrcRec::GetTitleText(bool fallBackToShortTitle, bool *found) const
{
    const CDataNode *t = FindChild(TypeId::TITL);
    if (!t && fallBackToShortTitle)
        t = FindChild(kTypeShortTitle);
    if (found)
        *found = t != nullptr;
    return TextOf(t);
}

CRecordNode *CSrcRec::GetTemplate() const
{
    const CDataNode *link = FindChild(kTypeTemplate);
    return link ? link->GetLinkedRecord() : nullptr;
}

bool CSrcRec::HasAutoTitle() const
{
    const CRecordNode *tpl = GetTemplate();
    if (!tpl || TextOf(tpl->FindChild(TypeId::TITL)).isEmpty())
        return false;
    const CDataNode *title = FindChild(TypeId::TITL);
    const auto *marker = title ? dynamic_cast<const CNumberNode *>(title->FindChild(kTypeTitleMarker)) : nullptr;
    return !(marker && marker->HasValue() && marker->GetNumber() == 0);
}

bool CSrcRec::GetTemplateTitleText(QString &out) const
{
    out.clear();
    const CRecordNode *tpl = GetTemplate();
    if (!tpl)
        return true;
    const QString format = TextOf(tpl->FindChild(TypeId::TITL));
    out = GetSourceCitationSink().FormatCitationText(this, format, 0, nullptr);
    return true;
}

bool CSrcRec::GetTemplateTitleFormat(QString &out, bool placeholder) const
{
    const CRecordNode *tpl = GetTemplate();
    if (!tpl) {
        if (!placeholder)
            return false;
        out = QStringLiteral("(not applicable)");
        return true;
    }
    out = TextOf(tpl->FindChild(TypeId::TITL));
    return true;
}

void CSrcRec::UpdateAutoTitle()
{
    if (!HasAutoTitle())
        return;
    CDataNode *title = FindChild(TypeId::TITL);
    QString text;
    GetTemplateTitleText(text);
    if (text.isEmpty())
        return;
    if (!title)
        title = AddChildOfType(TypeId::TITL);
    if (title && TextOf(title) != text)
        SetFieldText(title, text);
}

void CSrcRec::SetTitle(bool automatic, bool commit)
{
    CUndoStep step(automatic ? kStepAutoTitle : kStepManualTitle);
    CDataNode *title = FindChild(TypeId::TITL);
    if (!title)
        title = AddChildOfType(TypeId::TITL);
    if (title) {
        CDataNode *marker = title->FindChild(kTypeTitleMarker);
        if (automatic) {
            if (marker)
                title->DeleteChild(marker);
            QString text;
            GetTemplateTitleText(text);
            SetFieldText(title, text);
        } else {
            if (!marker)
                marker = title->AddChildOfType(kTypeTitleMarker);
            if (auto *number = dynamic_cast<CNumberNode *>(marker))
                number->SetValue(0, false);
        }
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
}

void CSrcRec::UpgradeTitleMarker()
{
    CDataNode *title = FindChild(TypeId::TITL);
    if (title) {
        if (auto *marker = dynamic_cast<CAutoTitleNode *>(title->FindChild(kTypeTitleMarker))) {
            if (marker->HasValue() && marker->GetNumber() == 2 && marker->GetSubKind() == 0)
                title->DeleteChild(marker);
        }
    }
    // A title typed by hand (marker 0) is kept: rebuilding it would lose it.
    if (!HasAutoTitle())
        return;
    QString text;
    GetTemplateTitleText(text);
    if (text.isEmpty())
        return;
    if (!title)
        title = AddChildOfType(TypeId::TITL, false, nullptr, false, false);
    if (auto *multi = dynamic_cast<CEditMultiNode *>(title))
        multi->AssignText(text);
    else if (auto *edit = dynamic_cast<CEditNode *>(title))
        edit->AssignValue(text);
}

// ---------------------------------------------------------------------------
// Citation formats

QString CSrcRec::TemplateFormat(int typeId, int genericIndex) const
{
    if (const CRecordNode *tpl = GetTemplate())
        return TextOf(tpl->FindChild(typeId));
    return GetSourceCitationSink().GenericSourceFormat(genericIndex);
}

QString CSrcRec::GetFootnoteFormat() const
{
    return TemplateFormat(kTypeFootnote, 0);
}

QString CSrcRec::GetShortFootnoteFormat() const
{
    return TemplateFormat(kTypeShortFootnote, 1);
}

QString CSrcRec::GetBibliographyFormat() const
{
    return TemplateFormat(kTypeBibliography, 2);
}

bool CSrcRec::GetBibliographyText(QString &out, void *languageContext) const
{
    CSourceCitationSink &citations = GetSourceCitationSink();
    out = citations.FormatCitationText(this, GetBibliographyFormat(), 1, languageContext);
    if (out.isEmpty()) {
        QString text = QStringLiteral("(no text)");
        if (languageContext)
            text = citations.TranslateMiscText(languageContext, text);
        out = citations.EscapeMarkup(text);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Repositories

void CSrcRec::SetRepository(CRecordNode *repository, bool commit)
{
    if (!repository)
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    DeleteFieldsOfType(kTypeRepository);
    CDataNode *link = AddChildOfType(kTypeRepository);
    if (auto *assoc = dynamic_cast<CAssocNode *>(link))
        assoc->LinkToRecord(repository);
    else if (link)
        link->SetTextValue(RecordCrossRef(repository));
    if (commit)
        CDataNode::BroadcastAndCommit();
}

void CSrcRec::RemoveRepositoryLinks(bool commit)
{
    CUndoStep step(CUndoLog::kAutoStep);
    const int deleted = DeleteFieldsOfType(kTypeRepository);
    if (commit && deleted > 0)
        CDataNode::BroadcastAndCommit();
}

// ---------------------------------------------------------------------------
// Source-data fields

CDataNode *CSrcRec::FindDataField(const QString &name, int kind) const
{
    CSourceTemplateSink &templates = GetSourceTemplateSink();
    for (CDataNode *c = FindChild(kTypeSourceData); c; c = FindChild(kTypeSourceData, c)) {
        int k = -1;
        QString n;
        if (templates.SourceDataFieldInfo(c, &k, &n) && k == kind && n.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

CDataNode *CSrcRec::FindDataFieldByKey(const QString &key) const
{
    if (key.size() < 4 || key.at(2) != u'-')
        return nullptr;
    int kind = -1;
    for (int i = 0; i < 8; ++i) {
        if (key.left(2) == QLatin1String(kKindCodes[i]))
            kind = i;
    }
    if (kind < 0)
        return nullptr;
    return FindDataField(key.mid(3), kind);
}

// ---------------------------------------------------------------------------
// Lists and search

int CSrcRec::CountSources()
{
    return CDataNode::GetRecordCount(kSourceKind);
}

CSrcRec *CSrcRec::FindByTitle(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    const CDataNode *root = CDataNode::GetRecordRoot(kSourceKind);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        const CDataNode *title = r->FindChild(TypeId::TITL);
        if (title && TextOf(title).compare(text, Qt::CaseInsensitive) == 0)
            return dynamic_cast<CSrcRec *>(r);
    }
    return nullptr;
}

int CSrcRec::GetCitationCount() const
{
    // Citations made by the reader name the source by kind and id and are
    // counted apart from the record's own link count.
    int count = GetLinkCount() + CGedcomReaderLink::CountLinksTo(GetRecordKind(), GetRecordId());
    if (GetSourceCitationSink().AutoCitationSource() == this)
        --count;
    return qMax(count, 0);
}

bool CSrcRec::MatchesSearchText(const QStringList &words, int mode) const
{
    for (const CDataNode *t = FindChild(TypeId::TITL); t; t = FindChild(TypeId::TITL, t)) {
        if (t->MatchesTextQuery(words, mode))
            return true;
    }
    for (const CDataNode *t = FindChild(kTypeShortTitle); t; t = FindChild(kTypeShortTitle, t)) {
        if (t->MatchesTextQuery(words, mode))
            return true;
    }
    return false;
}

bool CSrcRec::MatchesFilter(const QString &title, const QString &templateText, const QString &typeText,
                            bool bothTitles, int matchMode) const
{
    if (!title.isEmpty()) {
        const CDataNode *t = FindChild(TypeId::TITL);
        const CDataNode *s = FindChild(kTypeShortTitle);
        bool ok;
        if (bothTitles)
            ok = (t && MatchTitleText(TextOf(t), title, matchMode)) || (s && MatchTitleText(TextOf(s), title, matchMode));
        else {
            const CDataNode *field = (preferShortTitle && s) ? s : t;
            ok = field && MatchTitleText(TextOf(field), title, matchMode);
        }
        if (!ok)
            return false;
    }
    if (!templateText.isEmpty()) {
        const CRecordNode *tpl = GetTemplate();
        if (!tpl || !UtContainsWordNoCase(templateText, TextOf(tpl->FindChild(kTypeTemplateName))))
            return false;
    }
    if (!typeText.isEmpty()) {
        const CDataNode *type = FindChild(kTypeSourceType);
        if (!type || !UtContainsWordNoCase(typeText, TextOf(type)))
            return false;
    }
    return true;
}

int CSrcRec::GetMatchScore(const CRecordNode *other, void *context) const
{
    if (!other || other->GetFieldType() != GetFieldType())
        return -10000;
    const auto *src = dynamic_cast<const CSrcRec *>(other);
    const CRecordNode *mine = GetTemplate();
    const CRecordNode *theirs = src ? src->GetTemplate() : nullptr;
    if (mine) {
        if (!theirs)
            return -10000;
        if (!GetSourceTemplateSink().TemplatesMatch(context, mine, theirs))
            return -10000;
    } else if (theirs) {
        return -10000;
    }
    const auto *maps = static_cast<const CMergeMaps *>(context);
    int score = 0;
    auto compare = [&](int typeId, int plus, int minus) {
        const CDataNode *a = FindChild(typeId);
        const CDataNode *b = other->FindChild(typeId);
        if (a && b)
            score += a->ValueEquals(b, maps) ? plus : minus;
    };
    compare(TypeId::TITL, 200, -50);
    compare(kTypeShortTitle, 100, -50);
    compare(kTypeAuthor, 40, -40);
    return score;
}

bool CSrcRec::WriteGedcom(GedcomStream &stream, int /*level*/) const
{
    if (!stream.WriteLine(RecordHeadLine(this)))
        return false;
    const RecordExportOptions ex = CurrentRecordExportOptions();
    const CDataNode *stamp = nullptr;
    const bool templateCopy = ex.running && ex.rewriting
        && (ex.sourceRecordsOption == 1 || ex.sourceRecordsOption == 2);
    if (templateCopy ? !GetSourceTemplateSink().WriteChildrenWithTemplateCopy(this, stream, 0, &stamp)
                     : !WritePlainChildren(this, stream, 0, &stamp))
        return false;
    return WriteChangeStamp(stream, 1, stamp);
}
