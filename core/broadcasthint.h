#pragma once

// The change broadcast's hints: what changed, told to every window.
//
// The record tree sends hints through its data-node sink; the application,
// the windows and the engines' sinks send them through the application's
// broadcast (CQkApp::Broadcast), which passes them on to the Property Box, every
// view and every broadcast sink. The numbers are kept as they are (plugins and
// older code know them); 36 is not used.
//
// Each value says who sends it and what the object is ("object: none" means
// null). Hints whose object is always of one kind declare that kind with
// BroadcastHintObject in the header of the kind (next to the class), so that a
// receiver reads it typed with HintObject<hint>(hint, object).

enum class BroadcastHint : int {
    // No particular change: look at the data again. Sent when an embedded item
    // was moved or sized (with the modified flag), by CSubView::Refresh, and by
    // windows that rebuild themselves as after a commit. Object: none.
    Refresh = 0,
    // After every commit of the record tree (CDataNode::BroadcastAndCommit),
    // while the deleted nodes are still listed. Object: none.
    DataChanged = 1,
    // The whole tree is about to go: the document's contents are deleted, the
    // main frame closes, a merge or a project operation empties the document.
    // Windows drop every record they hold. Object: none.
    ClearContents = 2,
    // A new tree is in place (after a load, a merge or a project operation).
    // Object: none.
    DataReloaded = 3,
    // Printer settings changed (File > Print Setup, system settings). Object: none.
    PrinterChanged = 4,
    // Paint again without reading the data (the Diagram Window repaints); no
    // sender in the program yet. Object: none.
    Repaint = 5,
    // Fact types or the record display settings changed (fact type dialogs,
    // Records preferences and colours, Window > Refresh). Object: none.
    RecordDisplayChanged = 6,
    // Diagram text options or text schemes changed. Object: none.
    DiagramTextChanged = 7,
    // An embedded item changed its contents or extent (with the item's changed
    // flag as the modified flag). Object: the CQkCntrItem.
    EmbeddedItemChanged = 8,
    // The named lists changed; also sent after the tree was emptied. Object: none.
    NamedListsChanged = 9,
    // Navigation or record window preferences changed (record-list columns, the
    // Records Window's default font). Object: none.
    RecordListOptionsChanged = 10,
    // Columns were configured. Object: none.
    ColumnsConfigured = 11,
    // A custom definition item was deleted. Object: none.
    CustomItemDeleted = 12,
    // The node clipboard changed (copied or released): paste commands update.
    // Sent by the record tree. Object: none.
    NodeClipboardChanged = 13,
    // Fact types were added or bound again (after RecordDisplayChanged, by the
    // fact type dialogs). Object: none.
    FactTypesAdded = 14,
    // The file's root individual changed; sent by the record tree right after
    // DataChanged. Object: none.
    RootIndividualChanged = 15,
    // Fonts changed (the control kit's font settings dialog; query output
    // formats, with the modified flag): windows ask for their fonts again.
    // Object: none.
    FontsChanged = 16,
    // A report or book item changed. Object: the report or the book.
    ReportItemChanged = 17,
    // A book was deleted: the application closes its editor and Report Windows;
    // no window is told. Object: the book (null does nothing).
    BookDeleted = 18,
    // A query definition was changed and stored by a Query Window (with the
    // modified flag); windows holding the same query file load it again.
    // Object: the query file's path (a const QString).
    QueryResultsChanged = 19,
    // A query was closed or the custom query list changed (with the modified
    // flag). Object: none.
    QueryListChanged = 20,
    // Record-hint settings are being applied: the worker has stopped and the
    // cache may be deleted next, so windows let go of their record-hint
    // entries. Object: none.
    RecordHintsStopping = 21,
    // Record-hint settings were applied and a service is on: windows look their
    // records up again. Object: none.
    RecordHintsRestarted = 22,
    // One record-hint entry changed (a refresh was queued or answered).
    // Object: the entry (CWdRec).
    RecordHintItemChanged = 23,
    // The colour scheme or colours of the general, media or navigation
    // preferences changed: cached scheme colours are read again. Object: none.
    ColoursChanged = 24,
    // Map Window preferences changed (zoom animation, undated places, units).
    // Object: none.
    MapOptionsChanged = 25,
    // The geocoder stopped and released its queued places. Sent through the
    // record tree's sink. Object: none.
    GeocodingFreed = 26,
    // The spell checker was loaded (again). Object: none.
    SpellCheckerReady = 27,
    // A word was added to the user dictionary. Object: none.
    SpellingWordAdded = 28,
    // The spell checker is about to be released. Object: none.
    SpellCheckerReleasing = 29,
    // Property Box or note fonts changed; the rich-text editor's settings
    // changed. Object: none.
    PropertyBoxFontsChanged = 30,
    // The Property Box's thumbnail size changed (after PropertyBoxFontsChanged
    // when both changed). Object: none.
    PropertyBoxThumbnailSizeChanged = 31,
    // The Media Window's thumbnail size changed. Object: none.
    MediaThumbnailSizeChanged = 32,
    // The Note Window's text or target changed (loaded, emptied or closed).
    // Object: none.
    NoteWindowChanged = 33,
    // Source citation styles or the generic source formats changed. Object: none.
    CitationStylesChanged = 34,
    // The Property Box layout of a record type was customised (with the
    // modified flag). Object: the record type.
    PropertyBoxLayoutChanged = 35,
    // Automatic source citation was switched on or off
    // (CDataNode::SetAutoCitationOn). Object: none.
    AutoCitationSwitched = 36,
    // The output language or international settings changed. Object: none.
    OutputLanguageChanged = 37,
    // Windows release cached drawing resources (CQkApp::BroadcastFreeResources).
    // Object: none.
    FreeDrawingResources = 38,
};

// The kind of object a hint always carries. Declared next to the kind, e.g.
//     template <> struct BroadcastHintObject<BroadcastHint::EmbeddedItemChanged> { using Type = CQkCntrItem; };
// Hints without a specialisation carry varying objects (or none): read those
// as void *.
template <BroadcastHint H>
struct BroadcastHintObject;

// The object of a broadcast, typed, when the hint is H; null for any other hint.
template <BroadcastHint H>
typename BroadcastHintObject<H>::Type *HintObject(BroadcastHint hint, void *object)
{
    return hint == H ? static_cast<typename BroadcastHintObject<H>::Type *>(object) : nullptr;
}

// The object to send with H, checked against the hint's kind at compile time:
//     app->Broadcast(nullptr, BroadcastHint::EmbeddedItemChanged,
//                    HintPayload<BroadcastHint::EmbeddedItemChanged>(this), changed);
template <BroadcastHint H>
void *HintPayload(typename BroadcastHintObject<H>::Type *object)
{
    return object;
}
