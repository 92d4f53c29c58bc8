#pragma once

// CQkBook: a user-named, ordered collection of items (title page, contents,
// free text, reports, charts, blank pages, bibliography, index) that is
// generated into one run of pages (books/bookgen.h). A book named N lives in
// the folder N of the open project's Books folder: "bookdata.qka" (the book
// file, below), "book.qkb" (the book-wide report options) and one
// "R%02d-<name>.qkb" per report item (that item's own report options).
//
// Books are shared by name: OpenBook of an open name adds a use, Release
// drops one and the last release destroys it. Callers never delete a book.
//
// bookdata.qka, little-endian through CUtStdioFile: magic 0x002C4A7D,
// version (5 written, 1-5 read), item counter, number-chapters byte, the
// print settings record (counted printer name, thirteen 32-bit values),
// style count (6), per style a LOGFONT record and a 32-bit colour, item
// count, then per item its 32-bit kind and its record (CQkBookItem::Write).
// UI thread only.

#include "core/geometry.h"
#include "document/printsettings.h"
#include "report/options/rptsettings.h"
#include "richtext/richlink.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CIndRec;
class CUtStdioFile;

namespace BookItemKind {
enum : int { Title = 1, FreeText = 2, Contents = 3, Report = 4, Chart = 5, BlankPages = 6, Index = 7,
             Bibliography = 8 };
}

// Heading formats of an item.
namespace BookHeading {
// Stored in the book file. Title, contents, index and bibliography items
// each have their own format, the only one they allow.
enum : int { None = 0, Chapter = 1, Level1 = 2, Level2 = 3, Level3 = 4, Title = 5, Contents = 6, Index = 7,
             Bibliography = 8 };
}

class CQkBook;

class CQkBookItem
{
public:
    CQkBookItem(CQkBook *book, int kind, int number);

    int Kind() const { return m_kind; }
    int Number() const { return m_number; }
    CQkBook *Book() const { return m_book; }
    // 1 title, 2 contents, 4 bibliography, 5 index, 3 every other kind.
    int OrderClass() const;
    // "Title", "Free Text", ... with the report's name for a report item.
    QString KindName() const;
    // The heading as the editor lists it (blank pages: "Blank Pages (n)"; a
    // report item's template expanded, ExpandText); the generated book
    // numbers chapters (NumberedHeading).
    QString DisplayHeading() const;
    // A heading text as the book shows it: for a report item its expressions
    // expanded for the item's first subject; any other text as it stands.
    QString ExpandText(const QString &text) const;
    // A How Related item's two persons, from its subject text ("first,second"
    // record ids, the parameter) through the report; false for any other
    // item or without a first person.
    bool HowRelatedPersons(CIndRec **first, CIndRec **second) const;
    static constexpr int kHowRelatedReportType = 12;
    // The kind of record the item's heading texts are about: a report
    // item's subjects (How Related: its two individuals, kind 0); -1 for
    // other items and reports about no records.
    int RecordKind() const;
    // A plugin report item's report name: the script's title (its file name
    // when it gives none), as the report shows it; empty when the script
    // cannot be started. A script is started for it once and again only
    // when its file changes (the answers are kept by script path).
    QString PluginReportName() const;
    static constexpr int kPluginReportType = 14;
    // This item's 1-based place among the book's chapters (heading format
    // Chapter; the index and the bibliography have their own formats and
    // are not counted); 0 when it is not one or has no book.
    int ChapterNumber() const;
    // text with the chapter number before it ("%d.  %s") when the item is a
    // chapter and its book numbers chapters; else text as it is.
    QString NumberedHeading(const QString &text) const;
    // At most one item of these kinds in a book.
    static bool IsSingleKind(int kind);

    // The item's own files in the book folder (report options, chart files).
    void DeleteFiles(const QString &folder);
    // Reads this kind's record; false on an invalid record (a short read throws).
    // A report item's subjects are entry records (kind, record kind, record
    // id, first page, 0, start position); books written before them held
    // the record kind, the count and the ids (earlierSubjects).
    bool Read(CUtStdioFile &file, int version, bool earlierSubjects = false);
    bool Write(CUtStdioFile &file) const;

    // Base record.
    QString heading;
    QString shortHeading;
    QString fileName;           // own file in the book folder ("" when none)
    int headingFormat = BookHeading::Chapter;
    int startOn = 0;            // 0 next page, 1 odd page, 2 continue on the page
    bool deleted = false;

    // Title page: title, subtitle, two author lines, two publication lines.
    QString titleLines[6];
    // Free text: markup, with its record and citation links (stored as
    // markup whose links name their records by id code).
    QString text;
    CRichLinkTable links;
    // Blank pages: 1..9999.
    int pageCount = 1;
    // Report: definition name, type, parameter, location (0 standard, 1
    // custom, 2 plugin) and the subjects (record kind and ids, in order).
    QString reportName;
    int reportType = 0;
    QString parameter;
    int location = 0;
    int recordKind = 0;
    QList<int> subjectIds;
    // Chart: chart name and the chosen page ranges (0-based, inclusive,
    // ascending, not overlapping); the chart file is fileName ("R%02d-<chart>.qkc").
    QString chartName;
    QList<QPair<int, int>> ranges;
    // The chosen chart pages in order.
    QList<int> ChartPages() const;
    // Adds a page to ranges: joined to an adjacent range (two ranges it
    // connects merge); a page already chosen changes nothing.
    static void AddChartPage(QList<QPair<int, int>> &ranges, int page);
    // Ranges of a set of pages (any order, repeats allowed).
    static QList<QPair<int, int>> RangesOfPages(QList<int> pages);
    // The number in the item's file name ("R<n>-..."); 0 when it has none.
    int ItemNumber() const;
    // The picture of chart page page1 (1-based) in the book's _t folder
    // ("R%02d-%02d.png" with the item number).
    QString PageImagePath(int page1) const;

    // Heading formats the kind allows (bit n: BookHeading n) and whether it
    // may start on an odd page or on the same page.
    int AllowedHeadingFormats() const;
    bool StartOnAllowed(int start) const;

    // Set by generation: the book page index of the item's first page and
    // how many pages it has.
    int firstPage = -1;
    int pages = 0;
    // The part of the first page already used when the item started (0 at
    // the top; an item that goes on on the page of the item before).
    float startPosition = 0;

private:
    CQkBook *m_book;
    int m_kind;
    int m_number;
};

// What the books ask of the program around them: where books and saved
// charts live, the diagram feature's drawing of charts and the windows'
// book hints. The books' windows register the program's (RegisterBooksUi);
// the default has no folders, draws no chart and tells nobody.
class CBookSink
{
public:
    virtual ~CBookSink() = default;
    // The open project's Books folder ("" outside a project).
    virtual QString BooksFolder() { return QString(); }
    // The open project's Charts folder ("" outside a project).
    virtual QString ChartsFolder() { return QString(); }
    // Whether DrawChartImages draws (without it chart items get empty pages).
    virtual bool DrawsCharts() const { return false; }
    // Draws a chart file's pages (0-based) into PNG pictures of pixels at
    // dpi (one path per page); false when the chart cannot be read.
    virtual bool DrawChartImages(const QString &chartPath, const QList<int> &pages, const QStringList &imagePaths,
                                 QSize pixels, int dpi)
    {
        return false;
    }
    // A book-change hint (17 changed, 18 about to be deleted) for every window.
    virtual void OnBookHint(int hint, CQkBook *book) {}
};
void SetBookSink(CBookSink *sink);   // not owned; null resets to the default
CBookSink &GetBookSink();             // never null

class CQkBook
{
public:
    enum : quint32 { kMagic = 0x002C4A7D };
    enum : int { kVersion = 5, kStyleCount = 6, kMaxItems = 10000 };

    // Where books live (the book sink's BooksFolder); the default options
    // file for new books (the program's).
    static void SetDefaultOptionsPath(const QString &path);
    static QString BooksFolder();

    static CQkBook *CreateBook(const QString &name);
    // error (optional): why a book file could not be read ("Unrecognised
    // file format", the newer-version message; empty when it is missing).
    static CQkBook *OpenBook(const QString &name, QString *error = nullptr);
    static CQkBook *FindOpenBook(const QString &name);
    void AddUse() { ++m_useCount; }
    void Release();
    int UseCount() const { return m_useCount; }

    // Book-change hints (17 changed, 18 about to be deleted): the book sink
    // passes them to every window.
    void Broadcast(int hint);
    void OnOptionsChanged();

    QString Name() const { return m_name; }
    QString Folder() const;
    QString OptionsFilePath() const { return Folder() + QStringLiteral("/book.qkb"); }
    QString DataFilePath() const { return Folder() + QStringLiteral("/bookdata.qka"); }
    QString TempFolder() const { return Folder() + QStringLiteral("/_t"); }

    // Reads bookdata.qka and book.qkb; false when the file is missing or not
    // a book file (error set to the message for the user, "" when silent).
    bool ReadBookData(QString *error = nullptr);
    // Writes bookdata.qka (and book.qkb with alsoOptions).
    bool WriteBookData(bool alsoOptions);
    // Reading and writing of the book file's bytes (the tests' way in).
    bool ReadFrom(CUtStdioFile &file, QString *error);
    bool WriteTo(CUtStdioFile &file) const;

    // Items, in book order.
    const std::vector<std::unique_ptr<CQkBookItem>> &Items() const { return m_items; }
    QList<CQkBookItem *> LiveItems() const;
    // A new item of the kind, numbered by the item counter and inserted at
    // its order class's place (not saved).
    CQkBookItem *NewItem(int kind);
    void InsertItem(std::unique_ptr<CQkBookItem> item, bool save);
    bool UnlinkItem(CQkBookItem *item, std::unique_ptr<CQkBookItem> *out = nullptr);
    void MoveItemAfter(CQkBookItem *item, CQkBookItem *predecessor);
    void PurgeDeletedItems();
    CQkBookItem *FindItemOfKind(int kind) const;
    int CountItems(bool skipDeleted) const;
    CQkBookItem *FindItemAtPage(int page) const;
    int GetBodyPageCount() const { return firstBodyPage < 0 ? 0 : pageCount - firstBodyPage; }
    int BodyPageToIndex(int n) const;

    // Six text styles of the title page and the contents.
    void ResetStyleFonts();
    // The default font of one of the six styles (black).
    static LogFont DefaultStyleFont(int style);

    QString name() const { return m_name; }

    LogFont styleFonts[kStyleCount];
    quint32 styleColours[kStyleCount] = {};
    CRptSettings options;
    CPrintSettings print;
    int itemCounter = 0;
    bool numberChapters = true;
    int firstBodyPage = -1;
    int contentsPage = -1;
    int pageCount = 0;
    bool needsRegeneration = true;

    ~CQkBook();

private:
    explicit CQkBook(const QString &name);
    bool InitNewBook();
    // The items of a book file in one of its report-item layouts, and how
    // far they went: every item read with bytes left after them, stopped
    // by an invalid record, cut short by the end of the file, or the whole
    // file.
    struct ItemsRead
    {
        enum Outcome { kTrailing = 0, kInvalid = 1, kCutShort = 2, kWhole = 3 };
        Outcome outcome = kTrailing;
        std::vector<std::unique_ptr<CQkBookItem>> items;
    };
    ItemsRead ReadItems(CUtStdioFile &file, int version, int count, bool earlierSubjects);

    QString m_name;
    std::vector<std::unique_ptr<CQkBookItem>> m_items;
    int m_useCount = 0;
};

// Books of the Books folder, sorted by name (folders holding bookdata.qka).
QStringList ListBooks();
// Whether name can be a book's folder name.
bool IsValidBookName(const QString &name);
