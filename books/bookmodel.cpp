#include "books/bookmodel.h"

#include "core/profile.h"
#include "core/stdiofile.h"
#include "core/utfile.h"
#include "model/facts/templatestring.h"
#include "model/records/indrec.h"
#include "model/tree/datarefpath.h"
#include "query/qkexpr.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/howrelated.h"
#include "model/tree/recordids.h"
#include "richtext/kwtwriters.h"
#include "richtext/richtext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

struct BookStatics
{
    QString defaultOptions;
    std::vector<CQkBook *> open;
};

CBookSink g_noBookSink;
CBookSink *g_bookSink = &g_noBookSink;   // not owned

BookStatics &statics()
{
    static BookStatics s;
    return s;
}

// Bounds of what a book file may hold: a count or string beyond them is a
// damaged file, refused before anything is allocated for it.
constexpr int kMaxSubjects = 100000;
constexpr int kMaxRanges = 10000;
constexpr int kMaxPageIndex = 1000000;
// The entry kinds of a report item's entry records: 3 a subject record up
// to 7 the bibliography.
constexpr int kSubjectEntry = 3;
constexpr int kLastEntryKind = 7;

void WritePrintSettings(CUtStdioFile &f, const CPrintSettings &p)
{
    f.WriteCountedString(p.printerName);
    const qint32 v[13] = {p.flags, p.orientation, p.paperSize, p.paperLength, p.paperWidth, p.pageHeightPx,
                          p.pageWidthPx, p.pageHeightMm, p.pageWidthMm, p.offsetY, p.offsetX, p.resolutionX,
                          p.resolutionY};
    for (qint32 value : v)
        f.WriteInt32(value);
}

void ReadPrintSettings(CUtStdioFile &f, CPrintSettings &p)
{
    QString name;
    f.ReadCountedString(&name);
    qint32 v[13];
    for (qint32 &value : v)
        value = f.ReadInt32();
    // A record without a resolution leaves the settings as they were.
    if (v[11] < 1 || v[12] < 1)
        return;
    p.printerName = name;
    p.flags = v[0];
    p.orientation = v[1];
    p.paperSize = v[2];
    p.paperLength = v[3];
    p.paperWidth = v[4];
    p.pageHeightPx = v[5];
    p.pageWidthPx = v[6];
    p.pageHeightMm = v[7];
    p.pageWidthMm = v[8];
    p.offsetY = v[9];
    p.offsetX = v[10];
    p.resolutionX = v[11];
    p.resolutionY = v[12];
}

}   // namespace

// ---- items ----

CQkBookItem::CQkBookItem(CQkBook *book, int kind, int number) : m_book(book), m_kind(kind), m_number(number)
{
    switch (kind) {
    case BookItemKind::Title:
        headingFormat = BookHeading::Title;
        heading = QStringLiteral("Title Page");
        break;
    case BookItemKind::Contents:
        headingFormat = BookHeading::Contents;
        heading = QStringLiteral("Contents");
        break;
    case BookItemKind::FreeText:
        heading = QStringLiteral("Introduction");
        break;
    case BookItemKind::BlankPages:
        headingFormat = BookHeading::None;
        heading = QStringLiteral("Blank Pages");
        break;
    case BookItemKind::Index:
        headingFormat = BookHeading::Index;
        heading = QStringLiteral("Index");
        break;
    case BookItemKind::Bibliography:
        headingFormat = BookHeading::Bibliography;
        heading = QStringLiteral("Bibliography");
        break;
    case BookItemKind::Chart:
        heading = QStringLiteral("Chart");
        break;
    default:
        break;
    }
}

int CQkBookItem::OrderClass() const
{
    switch (m_kind) {
    case BookItemKind::Title: return 1;
    case BookItemKind::Contents: return 2;
    case BookItemKind::Bibliography: return 4;
    case BookItemKind::Index: return 5;
    default: return 3;
    }
}

bool CQkBookItem::IsSingleKind(int kind)
{
    return kind == BookItemKind::Title || kind == BookItemKind::Contents || kind == BookItemKind::Index ||
           kind == BookItemKind::Bibliography;
}

QString CQkBookItem::KindName() const
{
    switch (m_kind) {
    case BookItemKind::Title: return QStringLiteral("Title");
    case BookItemKind::FreeText: return QStringLiteral("Free Text");
    case BookItemKind::Contents: return QStringLiteral("Table of Contents");
    case BookItemKind::Report:
        if (reportType == kPluginReportType && !reportName.isEmpty()) {
            // A plugin report is known by its script's report name, not by
            // its file's.
            const QString name = PluginReportName();
            return QStringLiteral("Report (%1)").arg(name.isEmpty() ? reportName : name);
        }
        return reportName.isEmpty() ? QStringLiteral("Report") : QStringLiteral("Report (%1)").arg(reportName);
    case BookItemKind::Chart: return QStringLiteral("Chart");
    case BookItemKind::BlankPages: return QStringLiteral("Blank Pages");
    case BookItemKind::Index: return QStringLiteral("Index");
    case BookItemKind::Bibliography: return QStringLiteral("Bibliography");
    default: return QString();
    }
}

QList<int> CQkBookItem::ChartPages() const
{
    QList<int> pages;
    for (const auto &r : ranges)
        for (int p = r.first; p <= r.second && pages.size() < 10000; ++p)
            pages.append(p);
    return pages;
}

void CQkBookItem::AddChartPage(QList<QPair<int, int>> &ranges, int page)
{
    if (page < 0)
        return;
    int i = 0;
    while (i < ranges.size() && ranges[i].second + 1 < page)
        ++i;
    if (i == ranges.size() || ranges[i].first > page + 1) {
        ranges.insert(i, {page, page});
        return;
    }
    // Range i touches or holds the page.
    ranges[i].first = std::min(ranges[i].first, page);
    ranges[i].second = std::max(ranges[i].second, page);
    if (i + 1 < ranges.size() && ranges[i + 1].first <= ranges[i].second + 1) {
        ranges[i].second = std::max(ranges[i].second, ranges[i + 1].second);
        ranges.removeAt(i + 1);
    }
}

QList<QPair<int, int>> CQkBookItem::RangesOfPages(QList<int> pages)
{
    QList<QPair<int, int>> ranges;
    for (int p : pages)
        AddChartPage(ranges, p);
    return ranges;
}

int CQkBookItem::ItemNumber() const
{
    if (!fileName.startsWith(u'R'))
        return 0;
    int n = 0;
    for (qsizetype i = 1; i < fileName.size() && fileName[i].isDigit() && n < 100000000; ++i)
        n = n * 10 + fileName[i].digitValue();
    return n;
}

QString CQkBookItem::PageImagePath(int page1) const
{
    const QString folder = m_book ? m_book->TempFolder() : QString();
    return folder + QStringLiteral("/R%1-%2.png").arg(ItemNumber(), 2, 10, QLatin1Char('0')).arg(page1, 2, 10, QLatin1Char('0'));
}

int CQkBookItem::AllowedHeadingFormats() const
{
    switch (m_kind) {
    case BookItemKind::Report: return 0x06;
    case BookItemKind::BlankPages: return 0x03;
    case BookItemKind::FreeText:
    case BookItemKind::Chart: return 0x1F;
    case BookItemKind::Title: return 1 << BookHeading::Title;
    case BookItemKind::Contents: return 1 << BookHeading::Contents;
    case BookItemKind::Index: return 1 << BookHeading::Index;
    case BookItemKind::Bibliography: return 1 << BookHeading::Bibliography;
    default: return 0;
    }
}

bool CQkBookItem::StartOnAllowed(int start) const
{
    if (start == 2)
        return m_kind == BookItemKind::FreeText || m_kind == BookItemKind::Report;
    if (start == 1)
        return m_kind != BookItemKind::BlankPages;
    return start == 0;
}

namespace {

// A report item as the expressions of its texts see it: a How Related item
// answers the other individual ("%CUR_OTHER_INDI%") with its report's second
// person; nothing else.
class CBookItemExprSink : public CQkExprSink
{
public:
    explicit CBookItemExprSink(CDataNode *other) : m_other(other) {}
    CDataNode *GetContextObject(int rootKind) override
    {
        return rootKind == kRefRootOtherIndividual ? m_other : nullptr;
    }

private:
    CDataNode *m_other;
};

}   // namespace

namespace {

// The report names of plugin scripts by script path, each with the file's
// time and size when it was asked: a list of items asks for every row each
// time it is filled, and starting a script is slow (and a broken one
// complains), so a script is started again only when its file changes.
struct PluginNameEntry
{
    QDateTime modified;
    qint64 size = -1;
    QString name;
};

QHash<QString, PluginNameEntry> &PluginNames()
{
    static QHash<QString, PluginNameEntry> names;
    return names;
}

}   // namespace

QString CQkBookItem::PluginReportName() const
{
    const QString script = GetPluginScriptPath(reportName, location);
    const QFileInfo info(script);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (!script.isEmpty()) {
        const auto found = PluginNames().constFind(script);
        if (found != PluginNames().cend() && found->modified == modified && found->size == size)
            return found->name;
    }
    // The report opened for the moment, its script started and asked for
    // its requirements.
    QString error;
    std::unique_ptr<CNewReport> report(
        OpenReport(reportName, location, error, 0, parameter, const_cast<CQkBookItem *>(this)));
    const QString name = report && report->GetPlugin() ? report->ShownName() : QString();
    if (!script.isEmpty())
        PluginNames().insert(script, {modified, size, name});
    return name;
}

bool CQkBookItem::HowRelatedPersons(CIndRec **first, CIndRec **second) const
{
    *first = *second = nullptr;
    if (m_kind != BookItemKind::Report || reportType != kHowRelatedReportType)
        return false;
    // The report made from the item's subject text, as generation makes it.
    QString error;
    std::unique_ptr<CNewReport> report(
        OpenReport(reportName, location, error, 0, parameter, const_cast<CQkBookItem *>(this)));
    const auto *howRelated = dynamic_cast<const CNewReportHowRelated *>(report.get());
    if (!howRelated)
        return false;
    *first = howRelated->FirstPerson();
    *second = howRelated->SecondPerson();
    return *first != nullptr;
}

int CQkBookItem::RecordKind() const
{
    if (m_kind != BookItemKind::Report)
        return -1;
    // How Related keeps its persons in its subject text, not as subjects.
    return reportType == kHowRelatedReportType ? 0 : recordKind;
}

QString CQkBookItem::ExpandText(const QString &text) const
{
    if (m_kind != BookItemKind::Report || (!text.contains(u'%') && !text.contains(u'=')))
        return text;
    if (reportType == kHowRelatedReportType) {
        // Expanded for the first person, the second answering the
        // expressions about the other individual.
        CIndRec *first = nullptr, *second = nullptr;
        if (!HowRelatedPersons(&first, &second))
            return text;
        CBookItemExprSink sink(second);
        return CTemplateString(text).ExpandWithSink(first, &sink);
    }
    if (subjectIds.isEmpty())
        return text;
    CRecordNode *record = FindRecordById(recordKind, subjectIds.first());
    return record ? CTemplateString(text).Expand(record) : text;
}

QString CQkBookItem::DisplayHeading() const
{
    if (m_kind == BookItemKind::BlankPages)
        return QStringLiteral("Blank Pages (%1)").arg(pageCount);
    return ExpandText(heading);
}

namespace {

bool CountsAsChapter(const CQkBookItem &item)
{
    return item.headingFormat == BookHeading::Chapter && item.Kind() != BookItemKind::Index &&
           item.Kind() != BookItemKind::Bibliography && item.Kind() != BookItemKind::Title &&
           item.Kind() != BookItemKind::Contents;
}

}   // namespace

int CQkBookItem::ChapterNumber() const
{
    if (!m_book || !CountsAsChapter(*this))
        return 0;
    int n = 0;
    for (const auto &item : m_book->Items()) {
        if (item->deleted || !CountsAsChapter(*item))
            continue;
        ++n;
        if (item.get() == this)
            return n;
    }
    return 0;
}

QString CQkBookItem::NumberedHeading(const QString &text) const
{
    if (!m_book || !m_book->numberChapters)
        return text;
    const int n = ChapterNumber();
    return n > 0 ? QStringLiteral("%1.  %2").arg(n).arg(text) : text;
}

void CQkBookItem::DeleteFiles(const QString &folder)
{
    if (m_kind == BookItemKind::Chart && m_book)
        for (int page = 1; page <= 9999 && QFile::exists(PageImagePath(page)); ++page)
            QFile::remove(PageImagePath(page));
    if (!fileName.isEmpty())
        QFile::remove(folder + u'/' + fileName);
    fileName.clear();
}

bool CQkBookItem::Write(CUtStdioFile &f) const
{
    f.WriteCountedString(heading);
    f.WriteCountedString(shortHeading);
    f.WriteCountedString(fileName);
    f.WriteInt32(headingFormat);
    f.WriteInt32(startOn);
    switch (m_kind) {
    case BookItemKind::Title:
        for (const QString &line : titleLines)
            f.WriteCountedString(line);
        break;
    case BookItemKind::FreeText: {
        // The links go into the markup as the records' id codes.
        CRichText value(text, true);
        value.links = links;
        value.links.SetMarkup(true);
        QString stored;
        KwtToRecordCodeMarkup(value, stored);
        f.WriteCountedString(stored);
        break;
    }
    case BookItemKind::BlankPages:
        f.WriteInt32(pageCount);
        break;
    case BookItemKind::Report:
        f.WriteCountedString(reportName);
        f.WriteInt32(reportType);
        f.WriteCountedString(parameter);
        f.WriteInt32(location);
        // One entry record per subject: kind 3, record kind, record id,
        // first page (none), 0, start position (0.0).
        f.WriteInt32(int(subjectIds.size()));
        for (int id : subjectIds) {
            f.WriteInt32(kSubjectEntry);
            f.WriteInt32(recordKind);
            f.WriteInt32(id);
            f.WriteInt32(-1);
            f.WriteInt32(0);
            f.WriteUInt32(0);
        }
        break;
    case BookItemKind::Chart:
        f.WriteCountedString(chartName);
        f.WriteInt32(int(ranges.size()));
        for (const auto &r : ranges) {
            f.WriteInt32(r.first);
            f.WriteInt32(r.second);
        }
        break;
    default:
        break;
    }
    return f.WriteOk();
}

bool CQkBookItem::Read(CUtStdioFile &f, int version, bool earlierSubjects)
{
    f.ReadCountedString(&heading);
    f.ReadCountedString(&shortHeading);
    f.ReadCountedString(&fileName);
    // The file name is a name inside the book folder, never a path.
    if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName == QStringLiteral("..") ||
        fileName == QStringLiteral("."))
        return false;
    headingFormat = f.ReadInt32();
    startOn = f.ReadInt32();
    // A format the kind does not allow is the kind's own (books written
    // before the title, contents, index and bibliography formats were
    // stored hold 0 or 1 for those).
    if (headingFormat < 0 || headingFormat > 30 || !(AllowedHeadingFormats() & (1 << headingFormat)))
        headingFormat = CQkBookItem(nullptr, m_kind, 0).headingFormat;
    if (startOn < 0 || startOn > 2)
        startOn = 0;
    switch (m_kind) {
    case BookItemKind::Title:
        for (QString &line : titleLines)
            f.ReadCountedString(&line);
        break;
    case BookItemKind::FreeText: {
        QString stored;
        f.ReadCountedString(&stored);
        stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        stored.replace(u'\r', u'\n');
        CRichText value;
        if (version < 4) {
            // Plain text before version 4: a tab is four blanks, angle
            // brackets are text.
            stored.replace(u'\t', QStringLiteral("    "));
            value.SetPlain(stored);
        } else {
            value.SetMarkupWithLinks(stored);
        }
        value.MakeRich();
        text = value.text;
        links = value.links;
        break;
    }
    case BookItemKind::BlankPages:
        pageCount = f.ReadInt32();
        if (pageCount < 1 || pageCount > 9999)
            return false;
        break;
    case BookItemKind::Report: {
        f.ReadCountedString(&reportName);
        reportType = f.ReadInt32();
        f.ReadCountedString(&parameter);
        location = version >= 5 ? f.ReadInt32() : int(f.ReadByte());
        if (location < 0 || location > 2)
            return false;
        subjectIds.clear();
        if (earlierSubjects) {
            recordKind = f.ReadInt32();
            const int n = f.ReadInt32();
            if (n < 0 || n > kMaxSubjects)
                return false;
            for (int i = 0; i < n; ++i)
                subjectIds.append(f.ReadInt32());
        } else {
            const int n = f.ReadInt32();
            if (n < 0 || n > kMaxSubjects)
                return false;
            bool kindSet = false;
            for (int i = 0; i < n; ++i) {
                const int kind = f.ReadInt32();
                const int kindOfRecord = f.ReadInt32();
                const int id = f.ReadInt32();
                f.ReadInt32();   // first page
                const int zero = f.ReadInt32();
                f.ReadUInt32();   // start position
                if (kind < kSubjectEntry || kind > kLastEntryKind || zero != 0)
                    return false;
                // The subjects are the entries about records.
                if (kind != kSubjectEntry || kindOfRecord < 0)
                    continue;
                if (!kindSet)
                    recordKind = kindOfRecord;
                kindSet = true;
                subjectIds.append(id);
            }
        }
        if (reportName.isEmpty())
            return false;
        break;
    }
    case BookItemKind::Chart: {
        f.ReadCountedString(&chartName);
        const int n = f.ReadInt32();
        if (n < 0 || n > kMaxRanges)
            return false;
        ranges.clear();
        for (int i = 0; i < n; ++i) {
            const int a = f.ReadInt32();
            const int b = f.ReadInt32();
            if (a < 0 || b < a || b > kMaxPageIndex)
                return false;
            ranges.append({a, b});
        }
        break;
    }
    default:
        break;
    }
    return true;
}

// ---- the book ----

void SetBookSink(CBookSink *sink)
{
    g_bookSink = sink ? sink : &g_noBookSink;
}

CBookSink &GetBookSink()
{
    return *g_bookSink;
}

void CQkBook::SetDefaultOptionsPath(const QString &path)
{
    statics().defaultOptions = path;
}

QString CQkBook::BooksFolder()
{
    return g_bookSink->BooksFolder();
}

void CQkBook::Broadcast(int hint)
{
    g_bookSink->OnBookHint(hint, this);
}

void CQkBook::OnOptionsChanged()
{
    needsRegeneration = true;
    Broadcast(17);
}

CQkBook::CQkBook(const QString &name) : m_name(name)
{
    ResetStyleFonts();
    // Every option at its default until a settings file says otherwise.
    options.Load(QString());
}

CQkBook::~CQkBook()
{
    auto &open = statics().open;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

QString CQkBook::Folder() const
{
    return BooksFolder() + u'/' + m_name;
}

CQkBook *CQkBook::FindOpenBook(const QString &name)
{
    for (CQkBook *b : statics().open)
        if (b->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

CQkBook *CQkBook::CreateBook(const QString &name)
{
    if (!IsValidBookName(name) || BooksFolder().isEmpty() || FindOpenBook(name))
        return nullptr;
    std::unique_ptr<CQkBook> book(new CQkBook(name));
    if (!book->InitNewBook())
        return nullptr;
    book->m_useCount = 1;
    statics().open.push_back(book.get());
    return book.release();
}

bool CQkBook::InitNewBook()
{
    const QString defaults = statics().defaultOptions;
    if (!defaults.isEmpty() && QFile::exists(defaults))
        options.Load(defaults);
    // A4 portrait until Printer Setup turns it.
    print.SetPaper(2970, 2100, 1);
    return WriteBookData(true);
}

CQkBook *CQkBook::OpenBook(const QString &name, QString *error)
{
    if (error)
        error->clear();
    if (CQkBook *open = FindOpenBook(name)) {
        ++open->m_useCount;
        return open;
    }
    if (!IsValidBookName(name) || BooksFolder().isEmpty())
        return nullptr;
    // Names are compared without regard to case: the folder's own spelling is the book's name.
    QString folderName = name;
    if (!QFileInfo(BooksFolder() + u'/' + name).isDir()) {
        const QStringList dirs = QDir(BooksFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &d : dirs)
            if (d.compare(name, Qt::CaseInsensitive) == 0)
                folderName = d;
    }
    std::unique_ptr<CQkBook> book(new CQkBook(folderName));
    if (!book->ReadBookData(error))
        return nullptr;
    book->needsRegeneration = true;
    book->m_useCount = 1;
    statics().open.push_back(book.get());
    return book.release();
}

void CQkBook::Release()
{
    if (--m_useCount <= 0)
        delete this;
}

LogFont CQkBook::DefaultStyleFont(int style)
{
    static const int points[kStyleCount] = {20, 16, 12, 12, 14, 10};
    LogFont f;
    UtParseLogFont(QStringLiteral("160,0,0,0,400,0,0,0,0,3,2,5,34,Tahoma"), f);
    f.lfHeight = points[std::clamp(style, 0, kStyleCount - 1)];
    return f;
}

void CQkBook::ResetStyleFonts()
{
    for (int i = 0; i < kStyleCount; ++i) {
        styleFonts[i] = DefaultStyleFont(i);
        styleColours[i] = 0;
    }
}

bool CQkBook::WriteBookData(bool alsoOptions)
{
    const QString folder = Folder();
    if (BooksFolder().isEmpty())
        return false;
    if (!QFileInfo(folder).isDir())
        UtCreateFolderPath(folder);
    if (!QFileInfo(folder).isDir())
        return false;
    // The file is written beside its old self and takes its place when whole.
    const QString path = DataFilePath();
    const QString temp = path + QStringLiteral(".new");
    {
        CUtStdioFile file;
        if (!file.Open(temp, CUtStdioFile::ModeWrite))
            return false;
        if (!WriteTo(file) || !file.Close()) {
            QFile::remove(temp);
            return false;
        }
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path))
        return false;
    if (alsoOptions) {
        const QString opts = OptionsFilePath();
        UtEnsureUnicodeIniFile(opts);
        options.SaveNoThrow(opts, 0);
    }
    return true;
}

bool CQkBook::WriteTo(CUtStdioFile &f) const
{
    f.WriteHeader(kMagic, nullptr, kVersion);
    f.WriteInt32(itemCounter);
    f.WriteByte(numberChapters ? 1 : 0);
    WritePrintSettings(f, print);
    f.WriteInt32(kStyleCount);
    for (int i = 0; i < kStyleCount; ++i) {
        f.WriteLogFont(styleFonts[i]);
        f.WriteUInt32(styleColours[i]);
    }
    f.WriteInt32(CountItems(true));
    for (const auto &item : m_items) {
        if (item->deleted)
            continue;
        f.WriteInt32(item->Kind());
        item->Write(f);
    }
    return f.WriteOk();
}

bool CQkBook::ReadBookData(QString *error)
{
    if (error)
        error->clear();
    const QString opts = OptionsFilePath();
    if (QFile::exists(opts))
        options.Load(opts);
    CUtStdioFile file;
    if (!QFile::exists(DataFilePath()) || !file.Open(DataFilePath(), CUtStdioFile::ModeRead))
        return false;
    return ReadFrom(file, error);
}

bool CQkBook::ReadFrom(CUtStdioFile &f, QString *error)
{
    int version = 0;
    try {
        if (!f.ReadHeader(kMagic, nullptr, &version, 2) || version <= 0) {
            if (error)
                *error = QStringLiteral("Unrecognised file format");
            return false;
        }
        if (version > kVersion) {
            if (error)
                *error = QStringLiteral("This file was created by a more recent version of Lindorel.  It cannot be "
                                        "opened with this version.");
            return false;
        }
        // What is read goes into a fresh list; a damaged count changes nothing.
        CPrintSettings printRead = print;
        LogFont fonts[kStyleCount];
        quint32 colours[kStyleCount];
        std::copy(std::begin(styleFonts), std::end(styleFonts), std::begin(fonts));
        std::copy(std::begin(styleColours), std::end(styleColours), std::begin(colours));
        const int counter = f.ReadInt32();
        const bool chapters = f.ReadByte() != 0;
        ReadPrintSettings(f, printRead);
        const int styles = f.ReadInt32();
        if (styles < 0 || styles > 64) {
            if (error)
                *error = QStringLiteral("Unrecognised file format");
            return false;
        }
        // Extra style records are read and dropped: a book has six slots.
        for (int i = 0; i < styles; ++i) {
            LogFont font;
            f.ReadLogFont(&font);
            const quint32 colour = f.ReadUInt32();
            if (i < kStyleCount) {
                fonts[i] = font;
                colours[i] = colour;
            }
        }
        const int count = f.ReadInt32();
        if (count < 0 || count > kMaxItems) {
            if (error)
                *error = QStringLiteral("Unrecognised file format");
            return false;
        }
        itemCounter = counter < 0 ? 0 : counter;
        numberChapters = chapters;
        print = printRead;
        std::copy(std::begin(fonts), std::end(fonts), std::begin(styleFonts));
        std::copy(std::begin(colours), std::end(colours), std::begin(styleColours));
        // The items: report items hold entry records; a book written
        // before them held a subject list there. The layout that reads the
        // whole file is the file's; when neither does, the one that read
        // up to a cut (a file cut short), else the one stopped by an
        // invalid record, else one that left bytes after the last item;
        // between equals the one with more items.
        QIODevice *device = f.Device();
        const qint64 itemsAt = device ? device->pos() : -1;
        ItemsRead best;
        for (const bool earlier : {false, true}) {
            if (earlier && (!device || !device->seek(itemsAt)))
                break;
            ItemsRead read = ReadItems(f, version, count, earlier);
            if (read.outcome == ItemsRead::kWhole) {
                best = std::move(read);
                break;
            }
            if (read.outcome > best.outcome ||
                (read.outcome == best.outcome && read.items.size() > best.items.size()))
                best = std::move(read);
        }
        // An invalid record ends reading with false; the items before it stay.
        m_items = std::move(best.items);
        for (int i = 0; i < int(m_items.size()); ++i)
            if (itemCounter < i + 1)
                itemCounter = i + 1;
        if (best.outcome == ItemsRead::kInvalid)
            return false;
        // (bytes after the last item, when no layout reads better, are left)
    } catch (...) {
        // A short read before the items keeps the book as it was read.
    }
    return true;
}

CQkBook::ItemsRead CQkBook::ReadItems(CUtStdioFile &f, int version, int count, bool earlierSubjects)
{
    ItemsRead read;
    read.outcome = ItemsRead::kInvalid;
    try {
        for (int i = 0; i < count; ++i) {
            const int kind = f.ReadInt32();
            if (kind < BookItemKind::Title || kind > BookItemKind::Bibliography)
                return read;
            auto item = std::make_unique<CQkBookItem>(this, kind, i + 1);
            // A short read inside the record throws: the item is not kept.
            if (!item->Read(f, version, earlierSubjects))
                return read;
            read.items.push_back(std::move(item));
        }
    } catch (...) {
        // A short read keeps the items read so far.
        read.outcome = ItemsRead::kCutShort;
        return read;
    }
    // Nothing follows the last item.
    read.outcome = !f.Device() || f.Device()->atEnd() ? ItemsRead::kWhole : ItemsRead::kTrailing;
    return read;
}

QList<CQkBookItem *> CQkBook::LiveItems() const
{
    QList<CQkBookItem *> out;
    for (const auto &item : m_items)
        if (!item->deleted)
            out.append(item.get());
    return out;
}

CQkBookItem *CQkBook::NewItem(int kind)
{
    auto item = std::make_unique<CQkBookItem>(this, kind, ++itemCounter);
    CQkBookItem *raw = item.get();
    InsertItem(std::move(item), false);
    return raw;
}

void CQkBook::InsertItem(std::unique_ptr<CQkBookItem> item, bool save)
{
    const int cls = item->OrderClass();
    auto at = std::find_if(m_items.begin(), m_items.end(),
                           [cls](const std::unique_ptr<CQkBookItem> &i) { return i->OrderClass() > cls; });
    m_items.insert(at, std::move(item));
    if (save)
        WriteBookData(false);
}

bool CQkBook::UnlinkItem(CQkBookItem *item, std::unique_ptr<CQkBookItem> *out)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == item) {
            if (out)
                *out = std::move(*it);
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

void CQkBook::MoveItemAfter(CQkBookItem *item, CQkBookItem *predecessor)
{
    std::unique_ptr<CQkBookItem> held;
    if (!UnlinkItem(item, &held))
        return;
    auto at = m_items.begin();
    if (predecessor) {
        at = std::find_if(m_items.begin(), m_items.end(),
                          [predecessor](const std::unique_ptr<CQkBookItem> &i) { return i.get() == predecessor; });
        if (at != m_items.end())
            ++at;
    }
    m_items.insert(at, std::move(held));
}

void CQkBook::PurgeDeletedItems()
{
    bool removed = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->deleted) {
            (*it)->DeleteFiles(Folder());
            it = m_items.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        WriteBookData(false);
}

CQkBookItem *CQkBook::FindItemOfKind(int kind) const
{
    for (const auto &item : m_items)
        if (!item->deleted && item->Kind() == kind)
            return item.get();
    return nullptr;
}

int CQkBook::CountItems(bool skipDeleted) const
{
    int n = 0;
    for (const auto &item : m_items)
        if (!skipDeleted || !item->deleted)
            ++n;
    return n;
}

CQkBookItem *CQkBook::FindItemAtPage(int page) const
{
    if (page < 0 || page >= pageCount)
        return nullptr;
    // An item that starts below the top of the page goes on from the one
    // before it, whose page it is.
    CQkBookItem *before = nullptr;
    for (const auto &item : m_items) {
        if (item->deleted || item->firstPage < 0)
            continue;
        if (item->firstPage > page)
            break;
        if (item->firstPage == page)
            return item->startPosition <= 0 || !before ? item.get() : before;
        before = item.get();
    }
    return before;
}

int CQkBook::BodyPageToIndex(int n) const
{
    const int index = n + pageCount - GetBodyPageCount() - 1;
    return index < 0 || index >= pageCount ? 0 : index;
}

QStringList ListBooks()
{
    QStringList out;
    const QString folder = CQkBook::BooksFolder();
    if (folder.isEmpty())
        return out;
    const QFileInfoList dirs = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &d : dirs)
        if (QFile::exists(d.absoluteFilePath() + QStringLiteral("/bookdata.qka")))
            out.append(d.fileName());
    return out;
}

bool IsValidBookName(const QString &name)
{
    if (name.trimmed().isEmpty() || name != name.trimmed() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : name)
        if (bad.contains(c) || c.unicode() < 32)
            return false;
    return name.size() <= 200;
}
