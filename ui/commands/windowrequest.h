#pragma once

// CWindowRequest: what one feature asks of a window (its own or another
// feature's), by the window's kind, never by a method of its own: the kind,
// what to show in it and how. The registry passes a request to the service
// that the kind's feature registered (CCommandRegistry::OpenWindow).
//
// A request names its records by CRecordHandle (model/tree/recordhandle.h),
// never by an address kept: a service resolves them when it answers, so a
// request that outlives a delete or close notice reaches no freed record.
// Whoever fills a request's records links the model.
//
// Header only. User-interface thread only.

#include "model/tree/recordhandle.h"
#include "ui/commands/subviewkind.h"

#include <QString>

#include <functional>

class CDataNode;
class CSubView;
class QWidget;

// The workspace windows that the registry opens are named by their
// SubViewKind (ui/commands/subviewkind.h).

// What a command asks of a workspace window (CCommandRegistry::OpenWindow):
// the window's kind and what to show in it. The kind's service answers.
namespace WindowVerb {
enum : int {
    Open = 0,           // the window, with nothing particular in it
    ShowRecord,         // Records, Focus: record shown (Focus: maximise its frame)
    ShowList,           // Records: the list of record kind number
    ShowSingleRecord,   // Records: the file's only record of kind number, in the Property Box
    ShowCitations,      // Query: every citation of the source record, as a result list
    OpenReport,         // Report: the standard report called name, about the current record
    NewDiagram,         // Diagram: a diagram of kind number (0 ancestors .. 3 all relatives)
    SpecialDiagram,     // Diagram: a diagram of special type number (see OpenWindow)
    Diagram,            // Diagram: opened as number (0 on a root, 1 shipped type, 4 custom type ...),
                        //   of diagramKind, on record and family, type name, newWindow
    DiagramType,        // Diagram: the saved diagram type called name (number 1: a custom one)
    ShowQuery,          // Query: the query called name (number 1: a custom one), run: after asking its values
    ShowReport,         // Report: the report called name straight in a window (number: its source)
    ShowMarkers,        // Map: the markers of MapMode number about record
    Search,             // Web Search: the address name (empty: as it is), for record
    ShowPage,           // Web Search: the page at address name in the program's own browser
                        //   (no window, and request.window null, when the program has none)
    ShowField,          // Property Box: field's record, with field chosen when it is not the record
    LocateField,        // Property Box: field's record with the focus on field (number 1: on the All tab)
    ImportFile,         // Definition files: a file of definition kind number taken into the
                        //   project (request.done: taken), asked over parent
    ExportFile,         // Definition files: the item at path name written out as kind number
    CancelRun,          // Query: the running query (of any Query Window) cancelled, done when one
                        //   ran; then runs from the event loop once the run has ended
    ShowMedia,          // Media: the media of record listed (none: of the selection; number 1:
                        //   the media linked to the individual or family, after asking which
                        //   links), field the media chosen in the list
};
} // namespace WindowVerb

// What the Map Window shows for a ShowMarkers request (its number).
namespace MapMode {
enum : int {
    AllPlaces = 0,        // every place record
    Places = 1,           // the place record (or records) given
    AllIndividuals = 2,   // the places of every individual
    Individuals = 3,      // the places of the individual (or individuals) given
    AsItIs = 4,           // the window as it is
};
} // namespace MapMode

// Windows that are not workspace windows but are asked for in the same way,
// numbered above the workspace kinds (SubViewKind::). Whoever makes the
// window registers its service.
namespace WindowKind {
enum : int {
    Preferences = 64,   // Open: the Preferences dialog at page number
    PropertyBox = 65,   // Open: the box on what the active window has selected, then on
                        //   record's properties (when given); ShowRecord: the box on record
                        //   (number 1: on its All tab; newRecord: a record just made, its first
                        //   tab with the keys in its first field; highlight: a docked box frames
                        //   its name field); ShowField, LocateField: on a field
    AddRelative = 66,   // Open: the Add menu's road for the person record: number 0 a parent,
                        //   1 a spouse, 2 a child (the questions, the new or linked relative in
                        //   one undo step, the Focus Window and Property Box on the result)
    Notifications = 67, // Open: the notifications window at notice number (1 geocoding switched
                        //   off, 2 geocoding stopped, with the service's notice id name)
    DefinitionFiles = 68, // ImportFile, ExportFile: a definition file (a chart: kind 4)
    ProjectWindow = 69, // Open: the Project Window, run modally (number 1: as the program starts);
                        //   done: a file was opened
};
} // namespace WindowKind

// The Focus Window's pages, in the order of its tab strip.
enum class FocusPage : int {
    Keep = -1,              // the page it shows now
    SpousesChildren = 0,    // "Spouses & Children"
    ParentsSiblings = 1,    // "Parents & Siblings"
    Ancestors = 2,
    Descendants = 3,
};

// Requests are written with designated initializers, in the order below:
//   app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = person});
struct CWindowRequest
{
    int kind = 0;                    // SubViewKind:: or WindowKind::
    int verb = WindowVerb::Open;     // WindowVerb::
    CRecordHandle record{};          // the record or person
    CRecordHandle family{};          // the couple (diagrams; a Focus Window's selection beside the person)
    int number = 0;                  // a record kind, a diagram type, a page, a report's location, a map mode
    FocusPage focusPage = FocusPage::SpousesChildren;   // Focus: the page shown
    int diagramKind = -1;            // Diagram: the diagram's kind (0 ancestors .. 3 all relatives; -1 none)
    QString name{};                  // a report's, query's or diagram type's name, an address
    // ---- options ----
    bool maximise = false;           // the window's frame maximised
    bool run = false;                // a query: run it
    bool newWindow = false;          // a diagram: never reuse a window
    bool newRecord = false;          // Property Box: a record just made
    bool highlight = false;          // Property Box: a docked box frames the record's name field
    CDataNode *field = nullptr;      // a record's field (Property Box), used at once
    QWidget *parent = nullptr;       // the window a dialog the request opens goes over
    std::function<void()> then{};    // Query CancelRun: what runs once the run has ended
    // What the service showed the request in (set by the service; null when
    // nothing was opened, or the service does not say).
    mutable CSubView *window = nullptr;
    // Whether the service did what was asked (a verb that says so).
    mutable bool done = false;
};
