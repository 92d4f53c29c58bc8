#pragma once

// CSubView: the common base of the eight main windows (Focus, Records,
// Diagram, Media, Query, Report/Book, Map and Web Search). A sub-view fills its
// view's client area; the view passes it commands, updates and activation.
// The virtual operations keep the base behaviour that windows not overriding
// them rely on.
//
// CEmptySubView stands in for a kind whose window is not built yet: it shows
// the window's title and nothing else, so every kind can be opened.
//
// The view (CQkView) is the application's: here only a handle, passed back
// to the shell through CWorkspaceHost (workspace/workspacehost.h). A feature's
// window library registers its window class for a kind, and the commands
// its window handles, with CCommandRegistry::AddWindowKind and
// AddWindowCommand (ui/commands/commandregistry.h). User-interface thread only.

#include "core/broadcasthint.h"
#include "ui/commands/subviewkind.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CQkView;
class CRecordNode;
class QMenu;
class QPainter;
class QPagedPaintDevice;
class QPrinter;
class CQkQuery;
class CQkResultSet;
class QPaintDevice;

// A print job's pages: the range the window can print and the range the
// job prints (1-based; the dialog may narrow it).
struct CSubViewPrintInfo
{
    int minPage = 1;
    int maxPage = 0xFFFF;
    int fromPage = 0;       // 0: from the first
    int toPage = 0;         // 0: to the last
    bool preview = false;   // a print preview: no dialog
    bool direct = false;    // printed without a dialog
};

// What an opener hands to a window after finding or creating it: a record to
// show (Focus, Records, Media), a list page, a diagram request, a query or
// report name, a result set, a web search. A window takes what it knows and
// ignores the rest; the base keeps the last request (its record becomes the
// window's current object) so that every kind can be opened with its data.
struct CSubViewOpenRequest
{
    enum Action : int {
        ShowRecord = 1,      // record (family: a couple), page
        ShowList = 2,        // page = record kind of the list
        Diagram = 3,         // kind, diagramKind, record, family, name
        Query = 4,           // name, location (standard or custom), run; or query
        Report = 5,          // name, location
        ResultSet = 6,       // resultSet (the window takes it)
        MapMarkers = 7,      // kind = MapMode (ui/commands/commandregistry.h), record
        WebSearch = 8,       // name = text, record
        MediaList = 9,       // kind = list mode, records
    };
    // Where the definition a Query or Report request names is kept (the
    // report engine's locations have the same numbers).
    enum class Location : int {
        Standard = 0,   // shipped with the program
        Custom = 1,     // the user's own
        Plugin = 2,     // a report plugin
    };
    int action = 0;
    int kind = 0;
    int diagramKind = -1;
    int page = 0;
    Location location = Location::Standard;
    bool run = false;
    CRecordNode *record = nullptr;     // not owned
    CRecordNode *family = nullptr;     // not owned
    QList<CRecordNode *> records;      // not owned
    QString name;
    CQkResultSet *resultSet = nullptr; // owned by the receiver once handed over
    // A query loaded and prepared for its run (its prompts answered): the
    // receiver takes it and runs it without asking again.
    CQkQuery *query = nullptr;         // owned by the receiver once handed over
};


// The system's printers as the windows see them; tests stand in for them.
// The default asks the system.
class CPrinterSink
{
public:
    virtual ~CPrinterSink() = default;
    // Printer settings made from the default printer; null when there is no printer.
    virtual std::unique_ptr<QPrinter> MakeDefaultPrinter() = 0;
    // Whether the printer the settings name is still there.
    virtual bool PrinterExists(const QPrinter &printer) = 0;
};
void SetPrinterSink(CPrinterSink *sink);   // not owned; null resets to the default
CPrinterSink &GetPrinterSink();             // never null

class CSubView : public QWidget
{
    Q_OBJECT
public:
    explicit CSubView(CQkView *parentView);
    ~CSubView() override;

    CQkView *GetParentView() const { return m_view; }
    int GetSequenceNumber() const { return m_sequence; }

    // 1: creates the window inside the view; false on failure.
    virtual bool Create(CQkView *parentView, int id, void *argument);
    // 2, 3: the window's current / focused object of a class (null = any).
    virtual void *GetCurrentObject(const char *className, bool *askFocused);
    virtual void *GetFocusedObject(bool *found, const char *className);
    // 4
    virtual void GetPropertyBoxRecord(CRecordNode **record, bool *flag);
    // 5-9
    virtual int GetViewKind() const { return -1; }
    virtual int GetSubKind() const { return 0; }
    virtual void GetShortTitle(QString &out) const { out.clear(); }
    virtual void GetLongTitle(QString &out) const { GetShortTitle(out); }
    virtual void GetTypeCaption(QString &out) const { GetShortTitle(out); }
    // The name a saved file of the window is offered under (its short title).
    virtual void GetDefaultFileName(QString &out) const { GetShortTitle(out); }
    // 10: the application's change broadcast.
    virtual void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) {}
    // 11, 12
    virtual void Refresh() { OnUpdate(nullptr, BroadcastHint::Refresh, nullptr); }
    virtual void ClearContents() {}
    virtual bool IsSelected(const void *object) const { return false; }
    // Every record the window has selected; the default is its current record.
    virtual QList<CRecordNode *> GetSelectedRecords();
    // 14: activation switches to the default status bar and this window's menu.
    virtual void OnActivate(bool activate, CQkView *activated, CQkView *deactivated);
    virtual bool CanLock() const { return false; }
    virtual void CommitEdits() {}
    virtual int GetPlacementIndex() const { return -1; }
    virtual void OnPlacementRestored() {}
    virtual bool QueryClose(bool closingFile) { return true; }
    virtual void OnPrinterChanged() {}
    // Whether File > Print prints the window itself; a window that does not
    // (false) offers the publishing tools instead.
    virtual bool PrintsItself() const { return true; }
    // A print job (not a preview) has ended: the window may keep what its
    // print dialog chose (the Query Window keeps the orientation).
    virtual void OnEndPrinting() {}
    virtual bool OnPreparePrinting() { return false; }
    // A real print job (not a preview) is about to ask for its pages: false
    // stops it (the window has told the user why, or the user said no).
    virtual bool IsReadyToPrint() { return true; }
    // The same before a print preview opens (the Query Window runs its query).
    virtual bool IsReadyToPreview() { return true; }
    virtual void OnIdle() {}
    // An opener's request (see CSubViewOpenRequest); true when taken.
    virtual bool OpenRequest(const CSubViewOpenRequest &request);
    const CSubViewOpenRequest *LastRequest() const { return m_lastRequest.get(); }
    // The last request names records: it is forgotten when the tree goes
    // (ClearContents and DataReloaded) or when a commit deleted one of them
    // (DataChanged). The view calls it before the window hears the hint.
    void ForgetGoneRecords(BroadcastHint hint);

    // ---- printing ----
    // Each window prints on a printer of its own: the settings (printer,
    // paper, orientation) are made from the default printer on first need and
    // changed only by this window's Print Setup.
    // Orientation: 0 none, 1 portrait, 2 landscape.
    int GetPrintOrientation() const { return m_printOrientation; }
    void SetPrintOrientation(int orientation, bool takeDefault);
    // True when the window has printer settings or a printer exists.
    bool GetDefaultPrinter();
    bool HasPrinterSettings() const { return bool(m_printer); }
    QPrinter *GetPrinter();   // null without a printer
    // Takes printer settings the window made itself (a print-to-file printer
    // when the system has none); the print dialog then offers printing to a file.
    void UsePrinter(std::unique_ptr<QPrinter> printer);
    // Print or print-preview check: "No printer detected..." when none.
    bool CheckPrinter(bool preview);
    // Print Setup: false when there is no printer or the user cancelled.
    bool PrintSetup();
    // The print (or print setup) dialog on this window's printer; a printer
    // that no longer exists is replaced by the default one first. True when
    // the user accepted; the orientation is read back from the dialog.
    bool RunPrintDialog(bool setupOnly, CSubViewPrintInfo *info = nullptr);
    // The orientation the printer settings hold (1 portrait, 2 landscape; 0
    // without settings).
    int ReadOrientation() const;
    // Makes the printer ready for a job: the page range of the job (from the
    // dialog unless the job is a preview or prints directly); false when
    // there is no printer or the user cancelled.
    bool DoPreparePrinting(CSubViewPrintInfo &info);
    // The printable area in device pixels; 0 x 0 without a printer unless
    // the screen may stand in.
    void GetPrinterPageSize(int &width, int &height, bool screenFallback);
    // The device to measure with: the printer, or (with the fallback) the
    // main window's screen; kept until released.
    QPaintDevice *GetCachedPrinterDC(bool screenFallback = true);
    void ReleaseCachedPrinterDC() { m_cachedDevice = nullptr; }
    // ---- print preview ----
    // Windows that show their pages in the print preview.
    virtual bool CanPrintPreview() const { return false; }
    virtual void OnEndPrintPreview() {}
    // How many pages the print preview shows side by side when it opens (1
    // or 2); it can be switched between one and two pages.
    virtual int GetPreviewPagesShown() const { return 1; }
    // The page the print preview lays out: the window's printer settings,
    // else the PDF page below. A window that paginates for a page of its own
    // (the Query Window's orientation) gives that page.
    virtual QPageLayout GetPreviewPageLayout() const;
    // ---- PDF files ----
    // The page of a PDF file that follows this window's printer settings
    // (paper and orientation; A4 in the window's orientation without them).
    QPageLayout MakePdfDeviceFromPrinter() const;
    // A PDF page of the given paper size in tenths of a millimetre (each
    // clamped to 32767).
    static QPageLayout GetPdfPrinterDevice(int widthTenthsMm, int lengthTenthsMm);
    // The folder of the last PDF file this window wrote; empty when none.
    QString GetPdfOutputFolder() const;
    // Printer settings made from the default printer (of the printer
    // sink); null when there is no printer.
    static std::unique_ptr<QPrinter> MakeDefaultPrinter();
    // Pages this window prints (the base prints one page: the window as
    // shown, scaled to fit).
    virtual int GetPrintPageCount() const { return 1; }
    virtual void PrintPage(QPainter &painter, const QRect &pageRect, int page);
    // Prints every page on the device (a printer's page range when it has
    // one); false when nothing could be painted.
    bool PrintTo(QPagedPaintDevice &device);
    // Writes the window's pages to a PDF file; the page follows this window's
    // printer settings (orientation, paper) when it has them. False (with a
    // message) when the file cannot be written.
    bool WritePdf(const QString &path);
    bool WasPrinted() const { return m_printed; }
    // Windows whose pages can be kept as a PDF file (no printer needed):
    // whether there is something to write now, and the writing itself
    // (default: WritePdf).
    virtual bool CanSaveAsPdf() const { return false; }
    virtual bool WritePdfFile(const QString &path) { return WritePdf(path); }
    // Asks for the PDF file (starting in the folder of diagram pictures and
    // PDF files, named after the window) and writes it; true when written.
    bool SaveAsPdf();

    // The window's commands are window commands of its kind
    // (CCommandRegistry::AddWindowCommand), not methods of the window.
    // Fills the menu of a tool-bar drop-down button this window handles; false when it does not.
    virtual bool FillDropDownMenu(QMenu *menu, int buttonId) { return false; }

    // Rebuilds the frame's title from the short title.
    void UpdateFrameTitle();
    void SetFrameHelpId(int helpId);

    // Property Box state kept for this window.
    bool m_rememberPropertyBoxState = false;
    bool m_propertyBoxOpen = false;
    int m_propertyBoxLayout = 0;

    // The next sequence number (a program-wide counter from 1).
    static int NextSequenceNumber();

private:
    void ApplyOrientation();

    CQkView *m_view = nullptr;   // not owned (the parent)
    int m_sequence = 0;
    std::unique_ptr<CSubViewOpenRequest> m_lastRequest;
    std::unique_ptr<CQkResultSet> m_resultSet;   // the last request's result set
    std::unique_ptr<QPrinter> m_printer;   // this window's printer settings
    QPaintDevice *m_cachedDevice = nullptr; // the printer or the main window, not owned
    QString m_lastPdfPath;                  // the last PDF file written
    int m_printOrientation = 0;
    bool m_printed = false;
};

// Whether a current object answers a class filter of GetCurrentObject
// ("CRecordNode", "CIndRec", "CFamRec", or a node class name); null: any.
bool SubViewObjectIsClass(const void *object, const char *className);

// A window of a kind whose class is not built yet: an empty pane with the
// window's title.
class CEmptySubView : public CSubView
{
    Q_OBJECT
public:
    CEmptySubView(CQkView *parentView, int kind, int subKind);

    int GetViewKind() const override { return m_kind; }
    int GetSubKind() const override { return m_subKind; }
    void GetShortTitle(QString &out) const override;
    bool CanLock() const override;
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;

    // The window's name by kind ("Focus Window" ...).
    static QString KindTitle(int kind, int subKind = 0);
    // The placement index of a kind (-1 for none).
    static int PlacementIndexOf(int kind, int subKind);

private:
    int m_kind;
    int m_subKind;
    class QLabel *m_detail = nullptr;   // child
};
