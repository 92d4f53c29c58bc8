#include "query/qkquery.h"

#include "model/relations/relcache.h"
#include "query/querytext_p.h"

#include "query/qkexpr.h"
#include "query/rowsortkeys.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

using QueryDetail::SkipBlanks;
using QueryDetail::IndividualType;

CQkParameterPrompter *g_prompter = nullptr;
CQkQueryMessages *g_messages = nullptr;
QString g_standardFolder;
QString g_customFolder;

const CTypeNode *FactType() { return CSchema::Global().FactGroup(); }

enum QueryKey { kNoKey, kAttr, kDesc, kFilter, kGroup1, kGroup2, kGroup3, kMultiPage, kOrientation, kSubtitle,
                kTag, kTitle, kType, kVersion };

// Recognises "KEY = value"; pos receives the start of the value.
int ParseQueryKey(const QString &line, int &pos)
{
    if (line.isEmpty())
        return kNoKey;
    static const struct { const char *key; int code; } kKeys[] = {
        {"ATTR", kAttr}, {"DESC", kDesc}, {"FILTER", kFilter}, {"GROUP1", kGroup1}, {"GROUP2", kGroup2},
        {"GROUP3", kGroup3}, {"MULTIPAGE_HANDLING", kMultiPage}, {"ORIENTATION", kOrientation},
        {"SUBTITLE", kSubtitle}, {"TAG", kTag}, {"TITLE", kTitle}, {"TYPE", kType}, {"VERSION", kVersion},
    };
    for (const auto &k : kKeys) {
        const QLatin1String key(k.key);
        if (!line.startsWith(key, Qt::CaseInsensitive))
            continue;
        int p = int(key.size());
        SkipBlanks(line, p);
        if (p >= line.size() || line[p] != u'=')
            continue;
        ++p;
        SkipBlanks(line, p);
        pos = p;
        return k.code;
    }
    return kNoKey;
}

bool StartsWithToken(const QString &text, int pos, const char *token)
{
    return QStringView(text).mid(pos).startsWith(QLatin1String(token), Qt::CaseInsensitive);
}

// One TAG line into a column; null when the line is malformed.
CQkQueryCol *ReadColumn(const QString &v)
{
    auto column = std::make_unique<CQkQueryCol>();
    int pos = 0;
    SkipBlanks(v, pos);
    if (QStringView(v).mid(pos).startsWith(QLatin1String("(disabled)"))) {
        column->enabled = false;
        pos += 10;
    }
    QString text;
    if (!QkReadQuoted(v, pos, column->heading))
        return nullptr;
    SkipBlanks(v, pos);
    if (pos >= v.size() || v[pos] != u',')
        return nullptr;
    ++pos;
    if (!QkReadQuoted(v, pos, text))
        return nullptr;
    SkipBlanks(v, pos);
    for (int field = 0; field < 3 && pos < v.size(); ++field) {
        if (v[pos] != u',')
            return nullptr;
        ++pos;
        SkipBlanks(v, pos);
        if (field == 0) {
            if (StartsWithToken(v, pos, "HIDDEN")) {
                column->hidden = true;
                pos += 6;
            } else if (StartsWithToken(v, pos, "BUDDY")) {
                column->hidden = column->buddy = true;
                pos += 5;
            } else if (pos < v.size() && v[pos] != u',') {
                return nullptr;
            }
        } else if (field == 1) {
            if (StartsWithToken(v, pos, "ASC")) {
                column->sort = 1;
                pos += 3;
            } else if (StartsWithToken(v, pos, "DESC")) {
                column->sort = 2;
                pos += 4;
            } else if (pos < v.size() && v[pos] != u',') {
                return nullptr;
            }
        } else {
            if (pos < v.size() && v[pos].isDigit()) {
                int width = 0;
                while (pos < v.size() && v[pos].isDigit() && width < 100000)
                    width = width * 10 + (v[pos++].unicode() - '0');
                column->width = width;
            }
            break;   // anything after the width is ignored
        }
        SkipBlanks(v, pos);
    }
    const bool wasEnabled = column->enabled;
    column->SetExpressionText(text);
    column->enabled = column->enabled && wasEnabled;
    return column.release();
}

QString WriteColumn(const CQkQueryCol &c)
{
    QString line = QStringLiteral("TAG=");
    if (!c.enabled)
        line += QLatin1String("(disabled)");
    line += QkQuote(c.heading) + u',';
    line += QkQuote(c.enabled && c.condition.Kind() != CQkDataExpr::Empty ? c.condition.GetStoredText() : c.rawText);
    if (c.hidden || c.sort || c.width != 80) {
        line += u',';
        line += QLatin1String(c.buddy ? "BUDDY" : c.hidden ? "HIDDEN" : "");
        line += u',';
        line += QLatin1String(c.sort == 1 ? "ASC" : c.sort == 2 ? "DESC" : "");
        line += u',' + QString::number(c.width);
    }
    return line;
}

// The description's paragraphs: CR LF, LF CR, lone CR and lone LF each one break.
QStringList Paragraphs(const QString &text)
{
    QStringList out;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
                ++i;
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

QString QuotedGroupValue(const QString &rest)
{
    QString v = rest;
    if (v.startsWith(u'"'))
        v.remove(0, 1);
    while (v.endsWith(u' '))
        v.chop(1);
    if (v.endsWith(u'"'))
        v.chop(1);
    v = v.trimmed();
    v.replace(QLatin1String("\"\""), QLatin1String("\""));
    return v;
}

QString ReadUtf16File(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return QString();
    const QByteArray bytes = f.readAll();
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

void SetQkParameterPrompter(CQkParameterPrompter *prompter) { g_prompter = prompter; }
CQkParameterPrompter *GetQkParameterPrompter() { return g_prompter; }
void SetQkQueryMessages(CQkQueryMessages *messages) { g_messages = messages; }
CQkQueryMessages *GetQkQueryMessages() { return g_messages; }

void SetQueryFolders(const QString &standardFolder, const QString &customFolder)
{
    g_standardFolder = standardFolder;
    g_customFolder = customFolder;
}

QString GetQueryFolder(bool custom) { return custom ? g_customFolder : g_standardFolder; }

// ---- columns ---------------------------------------------------------------------

CQkQueryCol::CQkQueryCol(const CQkQueryCol &other)
    : heading(other.heading), condition(other.condition), rawText(other.rawText), width(other.width),
      sort(other.sort), hidden(other.hidden), buddy(other.buddy), enabled(other.enabled)
{
}

bool CQkQueryCol::SetExpressionText(const QString &text)
{
    rawText = text;
    if (!text.isEmpty() && condition.Parse(text))
        return true;
    condition.Clear();
    enabled = false;
    return false;
}

// ---- the query ----------------------------------------------------------------------

CQkQuery::CQkQuery()
{
    recordType = IndividualType();
    PrepareRecordSet(m_result);
}

CQkQuery::~CQkQuery() = default;

void CQkQuery::Reset(bool keepDefinition)
{
    columns.clear();
    filters.clear();
    recordType = IndividualType();
    title.SetText(QString());
    subtitle.SetText(QString());
    if (!keepDefinition) {
        name.clear();
        path.clear();
        descriptionText.clear();
        isNew = 1;
        modifiedDefinition = modifiedLists = 0;
        versionMajor = 3;
        versionMinor = 0;
        multiPageHandling = 0;
        orientation = 0;
    }
    readOnly = false;
    custom = true;
}

void CQkQuery::Message(const QString &text)
{
    m_lastMessage = text;
    if (g_messages)
        g_messages->Warn(text);
}

QString CQkQuery::GetFilePath() const
{
    return QDir(GetQueryFolder(custom)).filePath(name + QStringLiteral(".qkq"));
}

bool CQkQuery::FileExists() const
{
    return QFileInfo::exists(GetFilePath());
}

bool CQkQuery::Load(const QString &queryName, bool customQuery, QString &error, const QString &explicitPath)
{
    Reset(false);
    recordType = nullptr;
    custom = customQuery;
    path = !explicitPath.isEmpty() ? explicitPath
                                   : QDir(GetQueryFolder(customQuery)).filePath(queryName + QStringLiteral(".qkq"));
    UtEnsureUnicodeIniFile(path);
    bool opened = false;
    const QString text = ReadUtf16File(path, &opened);
    if (!opened) {
        error = QStringLiteral("Unable to open query '%1'.").arg(queryName);
        Reset(false);
        return false;
    }
    name = queryName;
    m_skipped.clear();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    auto skip = [&](int index, const QString &why) {
        m_skipped.append(QStringLiteral("line %1: %2: %3").arg(index + 1).arg(why, lines[index].trimmed()));
    };
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        int start = 0;
        SkipBlanks(line, start);
        line = line.mid(start);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (line.compare(QLatin1String("[Lindorel Query]"), Qt::CaseInsensitive) != 0) {
                error = QStringLiteral("File is not a valid Lindorel Query file");
                Reset(false);
                return false;
            }
            headerSeen = true;
            continue;
        }
        int pos = 0;
        const int key = ParseQueryKey(line, pos);
        const QString value = line.mid(pos);
        switch (key) {
        case kVersion: {
            int p = 0;
            versionMajor = value.section(u'.', 0, 0).trimmed().toInt();
            versionMinor = value.contains(u'.') ? value.section(u'.', 1).trimmed().toInt() : 0;
            Q_UNUSED(p);
            break;
        }
        case kType:
            if (value.trimmed().compare(QLatin1String("FACT"), Qt::CaseInsensitive) == 0)
                recordType = FactType();
            else if (const CTypeNode *type = CTypeNode::FindRecordTypeByTag(value.trimmed()))
                recordType = type;
            break;
        case kAttr:
            if (value.startsWith(QLatin1String("READ_ONLY"), Qt::CaseInsensitive))
                readOnly = true;
            break;
        case kGroup1:
        case kGroup2:
        case kGroup3: group[key - kGroup1] = QuotedGroupValue(value); break;
        case kTitle:
        case kSubtitle: {
            int p = 0;
            QString t;
            if (QkReadQuoted(value, p, t))
                (key == kTitle ? title : subtitle).SetText(t);
            break;
        }
        case kOrientation: orientation = value.startsWith(QLatin1String("PORTRAIT"), Qt::CaseInsensitive) ? 1 : 0; break;
        case kMultiPage:
            multiPageHandling = value.startsWith(QLatin1String("ACROSS_FIRST"), Qt::CaseInsensitive)     ? 1
                                : value.startsWith(QLatin1String("ACROSS_ONE_MAX"), Qt::CaseInsensitive) ? 2
                                                                                                           : 0;
            break;
        case kTag:
            if (CQkQueryCol *column = ReadColumn(value))
                columns.emplace_back(column);
            else
                skip(i, QStringLiteral("column not understood"));
            break;
        case kFilter: {
            int p = 0;
            bool disabled = false;
            if (value.startsWith(QLatin1String("(disabled)"))) {
                disabled = true;
                p = 10;
            }
            std::unique_ptr<CQkFilter> filter;
            const QStringView kind = QStringView(value).mid(p, 3);
            if (kind.compare(QLatin1String("GEN"), Qt::CaseInsensitive) == 0)
                filter = std::make_unique<CQkFilterGen>();
            else if (kind.compare(QLatin1String("REL"), Qt::CaseInsensitive) == 0)
                filter = std::make_unique<CQkFilterRels>();
            else if (kind.compare(QLatin1String("LST"), Qt::CaseInsensitive) == 0)
                filter = std::make_unique<CQkFilterList>();
            else {
                skip(i, QStringLiteral("unknown filter kind"));
                break;
            }
            p += 3;
            SkipBlanks(value, p);
            if (p >= value.size() || value[p] != u',') {
                skip(i, QStringLiteral("filter not understood"));
                break;
            }
            ++p;
            SkipBlanks(value, p);
            filter->owner = this;
            if (disabled)
                filter->enabled = false;
            if (filter->Read(value, p))
                filters.push_back(std::move(filter));
            else
                skip(i, QStringLiteral("filter not understood"));
            break;
        }
        case kDesc:
            if (!descriptionText.isEmpty())
                descriptionText += QStringLiteral("\r\n");
            while (++i < lines.size()) {
                if (lines[i] == QLatin1String("."))
                    break;
                descriptionText += lines[i];
            }
            break;
        default: skip(i, QStringLiteral("not a query key")); break;
        }
    }
    if (!customQuery)
        readOnly = true;
    if (!recordType) {
        error = QStringLiteral("Invalid data in query - cannot load");
        Reset(false);
        return false;
    }
    isNew = 0;
    modifiedLists = 0;
    return true;
}

QString CQkQuery::ToFileText(bool saveAsCustom) const
{
    QStringList lines;
    lines << QStringLiteral("[Lindorel Query]");
    lines << QStringLiteral("VERSION=%1.%2").arg(3).arg(0);
    const bool fact = recordType && recordType == FactType();
    lines << QStringLiteral("TYPE=") + (fact ? QStringLiteral("FACT") : (recordType ? recordType->Tag() : QString()));
    if (readOnly && !saveAsCustom)
        lines << QStringLiteral("ATTR=READ_ONLY");
    for (int g = 0; g < 3; ++g)
        if (!group[g].isEmpty())
            lines << QStringLiteral("GROUP%1=").arg(g + 1) + QkQuote(group[g]);
    for (const QString &paragraph : Paragraphs(descriptionText)) {
        lines << QStringLiteral("DESC=");
        if (paragraph.isEmpty())
            lines << QString();
        for (int i = 0; i < paragraph.size(); i += 75)
            lines << paragraph.mid(i, 75);
        lines << QStringLiteral(".");
    }
    lines << QStringLiteral("TITLE=") + QkQuote(title.Text());
    lines << QStringLiteral("SUBTITLE=") + QkQuote(subtitle.Text());
    lines << QStringLiteral("ORIENTATION=") + QLatin1String(orientation == 1 ? "PORTRAIT" : "LANDSCAPE");
    static const char *const kMulti[] = {"DOWN_FIRST", "ACROSS_FIRST", "ACROSS_ONE_MAX"};
    lines << QStringLiteral("MULTIPAGE_HANDLING=") + QLatin1String(kMulti[qBound(0, multiPageHandling, 2)]);
    for (const auto &c : columns)
        lines << WriteColumn(*c);
    for (const auto &f : filters) {
        QString line;
        if (!f->Write(line))
            continue;
        if (!f->enabled)
            line.insert(7, QLatin1String("(disabled)"));
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool CQkQuery::Save(const QString &newName, bool saveAsCustom)
{
    const bool toCustom = custom || saveAsCustom;
    const QString useName = newName.isEmpty() ? name : newName;
    const QString target = QDir(GetQueryFolder(toCustom)).filePath(useName + QStringLiteral(".qkq"));
    const bool renamed = !newName.isEmpty() && newName.compare(name, Qt::CaseInsensitive) != 0;
    // A standard query saved as custom under its own name lands on another
    // file than its own: a custom query already there is asked about too.
    const bool otherFile = toCustom != custom;
    if ((isNew || renamed || otherFile) && QFileInfo::exists(target)) {
        const QString question =
            QStringLiteral("A custom query with this name already exists.  Do you wish to replace it?");
        if (!g_messages || !g_messages->AskOkCancel(question)) {
            m_lastMessage = question;
            return false;
        }
    }
    // The custom queries folder is made by the first query saved into it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Message(isNew ? QStringLiteral("Unable to create query as '%1'.").arg(useName)
                      : QStringLiteral("Unable to save changes to query '%1'.").arg(useName));
        return false;
    }
    const QString text = ToFileText(saveAsCustom);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    if (file.write(bytes) != bytes.size()) {
        Message(isNew ? QStringLiteral("An error has occurred - cannot create query")
                      : QStringLiteral("An error has occurred - cannot save changes to query"));
        return false;
    }
    file.close();
    if (!newName.isEmpty())
        name = newName;
    if (saveAsCustom) {
        readOnly = false;
        custom = true;
    }
    path = target;
    modifiedDefinition = modifiedLists = 0;
    isNew = 0;
    return true;
}

void CQkQuery::Reload()
{
    QString error;
    const QString n = name, p = path;
    if (!Load(n, custom, error, p))
        Reset(false);
}

bool CQkQuery::DeleteFile()
{
    if (isNew)
        return true;
    if (!custom || readOnly)
        return false;
    QFile file(GetFilePath());
    if (file.exists() && !file.remove()) {
        Message(QStringLiteral("An error has occurred - cannot delete query"));
        return false;
    }
    return true;
}

void CQkQuery::SaveOrMarkModified()
{
    // A standard query's print settings may change for this session, but its
    // shipped file is never rewritten: it is only marked modified.
    if (isNew || !custom)
        modifiedLists = 1;
    else if (!Save())
        modifiedLists = 1;
}

CQkQuery *CQkQuery::NewCustomQueryTemplate(const QString &queryName, const CTypeNode *type)
{
    auto query = std::make_unique<CQkQuery>();
    query->recordType = type;
    query->readOnly = false;
    query->custom = true;
    // The title the user then makes the query's own on the General page.
    query->title.SetText(QStringLiteral("New Custom Query"));
    query->subtitle.SetText(QStringLiteral("%#x"));
    auto add = [&](const char *heading, const QString &text, int sort = 0) {
        auto *c = new CQkQueryCol;
        c->heading = QLatin1String(heading);
        c->SetExpressionText(text);
        c->sort = sort;
        query->columns.emplace_back(c);
    };
    if (type && type == FactType()) {
        add("Date", QStringLiteral("FACT.DATE:COMPACT"), 2);
        add("Fact", QStringLiteral("=FactLabel(%FACT%)"));
        add("Value", QStringLiteral("=FactValue(%FACT%)"));
        add("Fact Owner 1", QStringLiteral("=FactOwner(%FACT%,1,MALES_FIRST)"));
        add("Fact Owner 2", QStringLiteral("=FactOwner(%FACT%,2,MALES_FIRST)"));
    } else if (type) {
        CDataRefPath path;
        path.SetSingleStep(type);
        auto *c = new CQkQueryCol;
        c->condition.SetDataRef(path);
        c->rawText = path.GetCodeText();
        QString readable;
        c->heading = path.GetText(readable, false);
        query->columns.emplace_back(c);
    }
    query->name = queryName;
    if (!query->Save(queryName, false))
        return nullptr;
    return query.release();
}

QString CQkQuery::GetTitleText(int index) const
{
    if (index != 0 && index != 1)
        return QString();
    const CTemplateString &t = index == 0 ? title : subtitle;
    return t.HasTemplate() ? t.Expand(nullptr) : t.Text();
}

int CQkQuery::CountColumns(bool visibleOnly) const
{
    if (!visibleOnly)
        return int(columns.size());
    int n = 0;
    for (const auto &c : columns)
        n += c->IsVisible();
    return n;
}

CQkQueryCol *CQkQuery::GetColumn(int n, bool visibleOnly) const
{
    for (const auto &c : columns) {
        if (visibleOnly && !c->IsVisible())
            continue;
        if (n-- == 0)
            return c.get();
    }
    return nullptr;
}

bool CQkQuery::HasDisabledParts() const
{
    for (const auto &c : columns)
        if (!c->enabled)
            return true;
    for (const auto &f : filters)
        if (!f->enabled)
            return true;
    return false;
}

int CQkQuery::IndexOfFilter(const CQkFilter *filter) const
{
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i].get() == filter)
            return int(i);
    return -1;
}

void CQkQuery::AddFilter(CQkFilter *filter)
{
    filter->owner = this;
    filters.emplace_back(filter);
}

void CQkQuery::RemoveFilter(CQkFilter *filter)
{
    const int i = IndexOfFilter(filter);
    if (i >= 0)
        filters.erase(filters.begin() + i);   // deletes it
    else
        delete filter;
    modifiedLists = 1;
}

bool CQkQuery::ReplaceFilter(CQkFilter *oldFilter, CQkFilter *newFilter)
{
    const int i = IndexOfFilter(oldFilter);
    if (i < 0)
        return false;
    newFilter->owner = this;
    filters[std::size_t(i)].reset(newFilter);
    modifiedLists = 1;
    return true;
}

// ---- parameters --------------------------------------------------------------------------

bool CQkQuery::HasParameters(bool onlyUnset) const
{
    for (const auto &f : filters) {
        if (f->prompting && (!onlyUnset || f->IsValueMissing()))
            return true;
        if (const CQkDataExpr *cond = f->GetCondition())
            if (const CQkExpr *e = cond->Expr())
                if (e->CountParameters() > 0 && (!onlyUnset || e->HasEmptyParameter()))
                    return true;
    }
    for (const auto &c : columns)
        if (const CQkExpr *e = c->condition.Expr())
            if (e->CountParameters() > 0 && (!onlyUnset || e->HasEmptyParameter()))
                return true;
    return false;
}

bool CQkQuery::PrefillRecordParameters(CDataNode *record)
{
    bool any = false;
    auto fill = [&](CQkExpr *e) {
        const int n = e->CountParameters();
        for (int i = 0; i < n; ++i) {
            int kind = 0;
            const CTypeNode *type = nullptr;
            CQkValue v;
            QString p;
            any = true;
            if (e->GetParameter(i, kind, type, v, p) && kind == CQkValue::RECORD && record
                && type == record->GetFieldType()) {
                CQkValue r;
                r.SetRecord(record);
                e->SetParameterValue(i, r);
            }
        }
    };
    for (const auto &f : filters) {
        int kind = 0;
        const CTypeNode *type = nullptr;
        CQkValue v;
        QString p;
        if (f->GetParameter(kind, type, v, p)) {
            any = true;
            if (kind == CQkValue::RECORD && record && type == record->GetFieldType()) {
                CQkValue r;
                r.SetRecord(record);
                f->SetParameterValue(r);
            }
        }
        if (const CQkDataExpr *cond = f->GetCondition())
            if (CQkExpr *e = cond->Expr())
                fill(e);
    }
    for (const auto &c : columns)
        if (CQkExpr *e = c->condition.Expr())
            fill(e);
    return any;
}

bool CQkQuery::PrepareRun(bool onlyUnset, bool invertResult, CDataNode *record)
{
    m_cancel.store(false);
    m_error = false;
    invert = invertResult;
    if (!recordType)
        return false;
    try {
        const bool needed = (onlyUnset || !record) ? HasParameters(onlyUnset) : PrefillRecordParameters(record);
        if (!needed)
            return true;
        return g_prompter && g_prompter->AskParameters(*this);
    } catch (...) {
        m_error = true;
        return false;
    }
}

bool CQkQuery::RunWithWaitCursor(bool onlyUnset, bool invertResult, CDataNode *record)
{
    return PrepareRun(onlyUnset, invertResult, record) && Execute();
}

// ---- running ----------------------------------------------------------------------------

const std::vector<CDataNode *> &CQkQuery::AllRows(std::vector<CDataNode *> &all) const
{
    all.clear();
    if (!recordType)
        return all;
    if (recordType == FactType()) {
        for (int kind : {0, 1}) {   // individuals, then families
            const CDataNode *root = CDataNode::GetRecordRoot(kind);
            for (CDataNode *rec = root ? root->GetFirstChild() : nullptr; rec; rec = rec->GetNextSibling())
                for (CDataNode *f = rec->GetFirstChild(); f; f = f->GetNextSibling())
                    if (f->GetFieldType() && (f->GetFieldType()->Flags() & CTypeNode::FlagFactMask))
                        all.push_back(f);
        }
        return all;
    }
    const CDataNode *root = CDataNode::GetRecordRootByType(recordType);
    if (const int kind = CDataTree::KindOfRoot(root); kind >= 0)
        return CDataTree::RecordsInOrder(kind);   // the tree's array, not its links one by one;
                                                   // the window takes input only for Cancel while it runs
    for (CDataNode *rec = root ? root->GetFirstChild() : nullptr; rec; rec = rec->GetNextSibling())
        all.push_back(rec);
    return all;
}

void CQkQuery::ClearResult()
{
    m_result.clear();
    m_sorted.clear();
    m_sorted.shrink_to_fit();
}

bool CQkQuery::Execute()
{
    m_cancel.store(false);
    m_error = false;
    try {
        ClearResult();
        std::vector<CDataNode *> own;
        return ExecuteOn(AllRows(own));
    } catch (...) {
        m_error = true;
        return false;
    }
}

bool CQkQuery::ExecuteOn(const std::vector<CDataNode *> &all)
{
    CQkRecordSet candidates;
    PrepareRecordSet(candidates);
    const CQkFilter *first = nullptr;
    for (const auto &f : filters)
        if (f->enabled) {
            first = f.get();
            break;
        }
    CQkRecordSet &seed = (!first || first->exclude) ? m_result : candidates;
    // Room for every row at once: the set is not rebuilt as it fills.
    seed.reserve(qMax(seed.capacity(), qsizetype(all.size())));
    seed.InsertNew(all);   // the rows are each once
    if (m_cancel.load())
        return false;
    for (const auto &f : filters) {
        if (!f->enabled)
            continue;
        f->Apply(candidates, m_result, &m_cancel);
        if (m_cancel.load())
            return false;
    }
    if (invert) {
        CQkRecordSet inverted;
        PrepareRecordSet(inverted);
        for (CDataNode *r : all)
            if (!m_result.contains(r))
                inverted.InsertNew(r);
        m_result.swap(inverted);
        if (m_cancel.load())
            return false;
    }
    PrepareRelationColumns();
    if (m_cancel.load())
        return false;
    SortResults(all);
    return !m_cancel.load();   // a sort cut short leaves the rows unsorted
}

void CQkQuery::PrepareRelationColumns()
{
    const CRecordNode *root = nullptr;
    int depth = 0;
    bool pools = false;
    try {
        for (const auto &c : columns) {
            const CQkExpr *expr = c->condition.Expr();
            if (!expr)
                continue;
            pools = pools || expr->IsRelationPool();
            int limit = 0;
            const CRecordNode *r = expr->GetRelationDepth(limit, true);
            if (!r)
                continue;
            if (!root)
                root = r;
            if (r == root)
                depth = qMax(depth, limit);
        }
    } catch (const CQkAbandon &) {
        return;
    }
    if (pools)
        ComputePools();
    if (!root)
        return;
    // One reference of this step keeps the cache while the columns bind to it.
    AcquireRelCache(root, depth + 1, true, true);
    for (const auto &c : columns) {
        if (const CQkExpr *expr = c->condition.Expr()) {
            int limit = 0;
            try {
                expr->GetRelationDepth(limit, false);
            } catch (const CQkAbandon &) {
            }
        }
        if (m_cancel.load())
            break;
    }
    ReleaseRelCache(root);
}

void CQkQuery::SortResults(const std::vector<CDataNode *> &all)
{
    const int n = int(m_result.size());
    std::vector<const CQkQueryCol *> keys;
    for (const auto &c : columns)
        if (c->enabled && c->sort)
            keys.push_back(c.get());
    if (n < 2 || keys.empty())
        return;
    // A result that holds every record is read in tree order, the order of
    // the records' memory: in the set's order every row's key nodes lie
    // elsewhere, a wait for memory each in a large tree. Rows that tie on
    // every key then keep the tree's order; those of a smaller result keep
    // the result set's.
    std::vector<CDataNode *> rows = m_result.size() == qsizetype(all.size())
                                        ? all
                                        : std::vector<CDataNode *>(m_result.cbegin(), m_result.cend());
    // Every key is worked out once per row: a data reference's node (and,
    // where the nodes allow it, a key that compares as they do), an
    // expression's value. The sort then compares rows by their numbers and
    // reads those keys; equal rows keep the result set's order.
    struct Key
    {
        const CDataRefPath *path = nullptr;
        const CQkExpr *expr = nullptr;
        bool descending = false;
        bool flagFirst = false;   // a record flag: the row that has it first
        std::vector<const CDataNode *> nodes;
        CRowSortKeys nodeKeys;
        std::vector<CQkExpr::SortKey> values;
    };
    std::vector<Key> sortKeys(keys.size());
    try {
        for (size_t k = 0; k < keys.size(); ++k) {
            Key &key = sortKeys[k];
            key.descending = keys[k]->sort == 2;
            if (const CDataRefPath *path = keys[k]->condition.Path()) {
                key.path = path;
                const CTypeNode *last = path->GetLastFieldType();
                key.flagFirst = last && last->IsRecordFlag();
                key.nodes.resize(std::size_t(n));
                for (int i = 0; i < n; ++i) {
                    if ((i & 0xFF) == 0 && m_cancel.load())
                        return;
                    // The record 16 rows ahead and the first field of the
                    // one 8 ahead asked for: the waits for memory overlap.
                    if (i + 16 < n)
                        __builtin_prefetch(rows[std::size_t(i + 16)]);
                    if (i + 8 < n)
                        __builtin_prefetch(rows[std::size_t(i + 8)]->GetFirstChild());
                    key.nodes[std::size_t(i)] = path->Evaluate(rows[std::size_t(i)], false, 0, nullptr, false);
                }
                // The keys stand for CompareText with no qualifier; with one
                // the nodes compare themselves.
                if (path->GetFormatCode() == 0)
                    key.nodeKeys.BuildValues(key.nodes);
            } else if (const CQkExpr *expr = keys[k]->condition.Expr()) {
                key.expr = expr;
                key.values.reserve(std::size_t(n));
                for (int i = 0; i < n; ++i) {
                    if ((i & 0xFF) == 0 && m_cancel.load())
                        return;
                    key.values.push_back(expr->MakeSortKey(CQkEvalContext{rows[std::size_t(i)], 0, nullptr, nullptr}));
                }
            }
        }
    } catch (...) {
        return;   // an exception discards the sort
    }
    auto compareKey = [](const Key &key, quint32 a, quint32 b) -> int {
        if (key.path) {
            // The keys put a row without a value first, as this does but
            // for record flags.
            if (key.nodeKeys.IsBuilt() && !key.flagFirst)
                return key.nodeKeys.Compare(a, b);
            const CDataNode *na = key.nodes[a];
            const CDataNode *nb = key.nodes[b];
            if (na && nb)
                return key.nodeKeys.IsBuilt() ? key.nodeKeys.Compare(a, b)
                                              : na->CompareText(nb, key.path->GetFormatCode());
            if (!na && !nb)
                return 0;
            const int missingFirst = na ? 1 : -1;
            return key.flagFirst ? -missingFirst : missingFirst;
        }
        if (key.expr)
            return key.expr->CompareSortKeys(key.values[a], key.values[b]);
        return 0;
    };
    struct Cancelled
    {
    };
    unsigned comparisons = 0;
    auto before = [&](quint32 a, quint32 b) {
        // The cancel flag is read every few hundred comparisons.
        if ((++comparisons & 0xFF) == 0 && m_cancel.load())
            throw Cancelled();
        for (const Key &key : sortKeys) {
            const int c = key.descending ? compareKey(key, b, a) : compareKey(key, a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    std::vector<quint32> order(static_cast<std::size_t>(n));
    const Key &only = sortKeys.front();
    std::vector<quint64> numbers;
    if (sortKeys.size() == 1 && only.path && !only.flagFirst && only.nodeKeys.IsBuilt()
        && only.nodeKeys.Numbers(numbers)) {
        // One key whose rows the keys number (ranked names, packed dates,
        // ranked texts): the rows put in the order of their numbers, equal
        // numbers keeping the result set's order.
        if (m_cancel.load())
            return;
        order = PlacesByNumbers(numbers, only.descending);
    } else {
        for (int i = 0; i < n; ++i)
            order[std::size_t(i)] = quint32(i);
        try {
            std::stable_sort(order.begin(), order.end(), before);
        } catch (...) {
            return;   // a cancel or an exception discards the sort
        }
    }
    m_sorted.clear();
    m_sorted.reserve(std::size_t(n));
    for (const quint32 i : order)
        m_sorted.push_back(rows[i]);
}

std::vector<CDataNode *> CQkQuery::Rows() const
{
    if (!m_sorted.empty())
        return m_sorted;
    return std::vector<CDataNode *>(m_result.cbegin(), m_result.cend());
}

void CQkQuery::OnDataChanged(void *sender, BroadcastHint hint, void *object)
{
    for (const auto &f : filters)
        f->OnDataChanged(sender, hint, object);
    for (const auto &c : columns)
        if (CQkExpr *e = c->condition.Expr())
            e->DropRecordValues(hint);
    if (hint == BroadcastHint::ClearContents) {
        ClearResult();
        return;
    }
    for (auto it = m_result.begin(); it != m_result.end();) {
        if ((*it)->IsDeleted())
            it = m_result.erase(it);
        else
            ++it;
    }
}

// ---- folders ------------------------------------------------------------------------------

CQkQuery *LoadQuery(const QString &name, bool custom, QString &error)
{
    auto query = std::make_unique<CQkQuery>();
    if (!query->Load(name, custom, error))
        return nullptr;
    return query.release();
}

void ListQueryFiles(QStringList &out, bool custom, bool markCustom, bool sorted)
{
    const QDir dir(GetQueryFolder(custom));
    const QStringList files = dir.entryList({QStringLiteral("*.qkq")}, QDir::Files, QDir::Unsorted);
    for (const QString &file : files) {
        QString entry = file.left(file.lastIndexOf(u'.'));
        if (markCustom && custom)
            entry += QStringLiteral(" (custom)");
        if (!sorted) {
            out.prepend(entry);
            continue;
        }
        int at = 0;
        while (at < out.size() && out[at].compare(entry, Qt::CaseInsensitive) <= 0)
            ++at;
        out.insert(at, entry);
    }
}

void CollectQueryGroups(QStringList &out)
{
    for (bool custom : {false, true}) {
        QStringList names;
        ListQueryFiles(names, custom, false, true);
        for (const QString &n : names) {
            CQkQuery query;
            QString error;
            if (!query.Load(n, custom, error))
                continue;
            for (const QString &g : query.group) {
                if (g.isEmpty())
                    continue;
                int at = 0;
                bool duplicate = false;
                while (at < out.size()) {
                    const int c = QString::localeAwareCompare(out[at].toLower(), g.toLower());
                    if (c == 0)
                        duplicate = true;
                    if (c >= 0)
                        break;
                    ++at;
                }
                if (!duplicate)
                    out.insert(at, g);
            }
        }
    }
}
