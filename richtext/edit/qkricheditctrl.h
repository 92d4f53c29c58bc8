#pragma once

// CQkRichEditCtrl: the program's rich-text editing control, a QTextEdit that
// shows one rich-text value (CRichText) with formatting, tables and links.
//
// The value never lives in the control as markup: KwtToRtf turns it into RTF,
// the RTF stream layer (rtfstream.h) reads that into the QTextDocument, and
// reading back streams the document out as RTF and converts it with
// CRtfReader. Beside its text the control keeps a link table (CRichLinkTable)
// that resolves the "rec:" and "cit:" link fields of the text to records and
// citations.
//
// Hosts (the Note Window, the rich-text field editor, the side panel) own the
// control as a child widget, set the sink (and the Note Window the owner)
// before the first load, and hear the control's events through
// CQkRichEditCtrlSink. UI thread only.

#include "core/broadcasthint.h"
#include "core/geometry.h"
#include "richtext/edit/qkricheditcallback.h"
#include "richtext/richlink.h"
#include "ui/commands/commandids.h"

#include <QTextEdit>

class CDataNode;
class CEditRichNode;
class CQkRichEditCtrl;
class CRecordNode;
class CRichText;
class CRtfReader;
class QMenu;
struct RtfStreamFont;

// What the control tells its host. Every operation has a default body; a
// control without a sink skips the calls.
class CQkRichEditCtrlSink
{
public:
    virtual ~CQkRichEditCtrlSink() = default;
    virtual void OnRichEditSetFocus(CQkRichEditCtrl *ctrl) {}
    virtual void OnRichEditKillFocus(CQkRichEditCtrl *ctrl, QWidget *newFocus, int reserved) {}
    // Default processing of the double click only when true.
    virtual bool OnRichEditDblClk(CQkRichEditCtrl *ctrl, Qt::KeyboardModifiers flags, int x, int y) { return true; }
    // Tab, Return or Escape typed: passed on to the text only when true.
    virtual bool OnRichEditKey(CQkRichEditCtrl *ctrl, int character, int repeat, Qt::KeyboardModifiers flags)
    {
        return true;
    }
    virtual bool OnRichEditWebLink(CQkRichEditCtrl *ctrl, const QString &address) { return true; }
    virtual bool OnRichEditRecordLink(CQkRichEditCtrl *ctrl) { return true; }
    // part is always 1 (the text); left false when tracking starts, true when the mouse left.
    virtual void OnRichEditMouseHover(int part, bool left) {}
    // Part of the interface; the control forwards wheel turns itself.
    virtual void OnRichEditMouseWheel(CQkRichEditCtrl *ctrl, int delta, int, int) {}
    // The field into which "Paste Citation" puts citations, when the control
    // has no owner.
    virtual void GetRichEditCitationTarget(CDataNode **node, int *typeA, int *typeB)
    {
        *node = nullptr;
        *typeA = *typeB = 0;
    }
};

// What the control asks of its owner window (the Note Window): formatting
// commands by command id, the find dialog and the citation target.
class CQkRichEditOwner
{
public:
    virtual ~CQkRichEditOwner() = default;
    virtual void OnOwnerCommand(int commandId) = 0;   // CommandId::TextBold, TextItalic, TextUnderline
    virtual void OpenFindDialog() = 0;
    virtual void GetTarget(CDataNode **node, int *typeA, int *typeB) = 0;
    // The application's change broadcast, after the control's own handling.
    virtual void OnOwnerBroadcast(BroadcastHint hint) {}
    // The field "Paste Citation" puts citations in, made when it does not
    // exist yet; null when the window has none.
    virtual CDataNode *FindOrCreateCitationField() { return nullptr; }
    // The context menu's spelling items, added last; false when none.
    virtual bool AddSpellingItems(QMenu *menu) { return false; }
    // A spelling item chosen from the context menu; false when not one.
    virtual bool OnSpellingCommand(int command) { return false; }
    // A command of the Modify Table menu at the caret's cell; false when the
    // command is not one.
    virtual bool ModifyTable(int command, int row, int column) { return false; }
};

class CQkRichEditCtrl : public QTextEdit
{
    Q_OBJECT
public:
    // The owner's command ids for the keyboard's formatting keys.
    enum : int {
        kCmdBold = CommandId::TextBold,
        kCmdItalic = CommandId::TextItalic,
        kCmdUnderline = CommandId::TextUnderline
    };
    // Most characters the control holds.
    static constexpr int kTextLimit = 10000000;
    // Tests: a smaller limit (0 puts kTextLimit back).
    static void SetTextLimitForTesting(int limit);
    // Commands of the context menu and of the link menus.
    enum ContextCommand : int {
        kCmdCut = 801,
        kCmdCopy = 802,
        kCmdPaste = 803,
        kCmdPasteWithWebsiteLink = 804,
        kCmdPasteUnformatted = 805,
        kCmdPasteCitation = 806,
        kCmdEditRecordLink = 1001,
        kCmdEditWebLink = 1002,
        kCmdLookupDictionary = 1501,
        kCmdLookupThesaurus = 1502,
    };
    // The Modify Table menu.
    enum TableCommand : int {
        kTableRowsAbove = 1101,
        kTableRowsBelow = 1102,
        kTableColumnsLeft = 1103,
        kTableColumnsRight = 1104,
        kTableRowUp = 1105,
        kTableRowDown = 1106,
        kTableColumnLeft = 1107,
        kTableColumnRight = 1108,
        kTableDeleteRow = 1111,
        kTableDeleteColumn = 1112,
    };
    // The Add Link menu; AddLinkRecordKind gives each record command's kind.
    enum AddLinkCommand : int {
        kCmdLinkIndividual = 1001,
        kCmdLinkFamily = 1002,
        kCmdLinkNote = 1003,
        kCmdLinkSource = 1004,
        kCmdLinkRepository = 1005,
        kCmdLinkResearchNote = 1006,
        kCmdLinkSubmitter = 1007,
        kCmdLinkSubmission = 1008,
        kCmdLinkMedia = 1009,
        kCmdLinkPlace = 1010,
        kCmdLinkAnyRecord = 1011,
        kCmdAddWebLink = 1013,
    };
    // The citation menu (carried out by the Note Window).
    enum CitationCommand : int {
        kCmdCiteExistingSource = 1351,
        kCmdAddGenericSource = 1352,
        kCmdAddSourceFromTemplate = 1353,
    };

    explicit CQkRichEditCtrl(QWidget *parent = nullptr);
    ~CQkRichEditCtrl() override;
    Q_DISABLE_COPY_MOVE(CQkRichEditCtrl)

    // Makes the control a child of parent at rect with the control id (a
    // property "controlId"), multi-line, accepting Enter, with a vertical
    // scroll bar. False without a parent.
    bool CreateCtrl(const Rect &rect, QWidget *parent, int id);
    // Set-up. Runs once (the constructor calls it); later calls do nothing.
    void InitControl();
    void SetSink(CQkRichEditCtrlSink *sink) { m_sink = sink; }   // not owned
    CQkRichEditCtrlSink *GetSink() const { return m_sink; }
    void SetOwner(CQkRichEditOwner *owner) { m_owner = owner; }   // not owned
    void SetConstrainedMode(bool on) { m_constrained = on; }
    bool IsConstrainedMode() const { return m_constrained; }

    // ---- content ----
    // Loads markup (or plain text) with the node's links, or without a node
    // as markup with an empty table. False when the text could not be
    // converted; the old text then stays.
    bool SetRichText(const QString *text, const CEditRichNode *node, bool linksAllowed);
    bool SetRichTextAndLinks(const QString *text, const CRichLinkTable *links, bool linksAllowed);
    void ClearText();
    // The whole content back as markup (or plain text) in the reader; the
    // control's table is trimmed to the links the text still names.
    bool GetRichText(CRtfReader &reader);
    bool GetRichTextValue(CRichText &out, bool makeRich);
    // The selection with only the links it names; nothing is trimmed.
    bool GetSelectionRichText(CRichText &out);
    // The selection as RTF; false and empty when there is nothing.
    bool StreamOutSelection(QByteArray *rtf) const;
    void ReloadWithCurrentFont();
    bool IsEmpty() const;
    bool IsReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on);

    CRichLinkTable &Links() { return m_links; }
    const CRichLinkTable &Links() const { return m_links; }
    const LogFont &DefaultFont() const { return m_defaultFont; }
    bool LinksAllowed() const { return m_linksAllowed; }
    bool NeedsSpellCheck() const { return m_needsSpellCheck; }
    void SetNeedsSpellCheck(bool on) { m_needsSpellCheck = on; }
    bool IsModified() const;
    void SetModified(bool on);

    // ---- editing at the selection ----
    bool InsertRichText(const CRichText &value);
    bool InsertRecordLink(CRecordNode *record, bool autoNamed, const QString &text, bool blankAfterAllowed);
    bool InsertWebLink(const QString &address, const QString &text);
    // A citation link for the citation field at the selection, showing its
    // running number; the citations after it move up.
    bool InsertCitationLink(CDataNode *citation);
    // Every citation field shows its position in the text (1, 2, 3 ...); the
    // number a citation inserted at the caret would show.
    int RenumberCitations();
    // Inserts RTF at the selection as one undo step; blanks are added at the
    // offsets when the text around needs them (-1: none), and the caret goes
    // back caretBack characters.
    bool InsertRtfWithSpacing(const QByteArray &rtf, int blankBeforeOffset, int blankAfterOffset, int caretBack);
    // Links to the records (not-records and records without an id skipped),
    // separated by ", ", at the selection in one undo step, with blanks
    // around where the neighbouring characters need them. False when none
    // had a link target.
    bool InsertDroppedRecordLinks(const QList<CRecordNode *> &records);
    void ExtendSelectionOverLink();
    void NeedsSpacesAround(int position, bool &before, bool &after) const;
    void SetSelectionUnderline(bool on);
    void ClearSelectionUnderline();
    bool IsSelectionInTable() const;
    // The caret's cell (zero-based) and its table's size; false, with row and
    // column -1 and the sizes 0, for a selection or outside a table.
    bool GetTableCellPosition(int &row, int &column, int &rows, int &columns) const;
    // The Modify Table menu for the caret's cell (caller owns it), its items
    // greyed at the table's edges; null outside a table (unless evenOutside)
    // or when the caret's cell cannot be found.
    QMenu *CreateTableMenu(bool evenOutside, int &row, int &column, int &rows, int &columns,
                           QWidget *parent = nullptr);
    // Puts the caret at the start of a cell of the table at the caret.
    bool PlaceCaretInTableCell(int row, int column);
    // The hashtag menu of the settings file (caller owns it): "Add " + label
    // for the first 99 hashtags (1401..), a separator and "Manage
    // Hashtags..." (1400).
    enum : int { kHashtagManage = 1400, kHashtagFirst = 1401, kHashtagLast = 1499 };
    QMenu *CreateHashtagMenu(const QString &path, QWidget *parent = nullptr);
    void CutSelection();
    void PlaceCaretAfterHeadingLabel();
    void GetLineText(int line, QString &out, int &firstChar) const;
    void GetCitationTarget(CDataNode **node, int *typeA, int *typeB);
    void StartMouseTracking();

    // Character and paragraph formats of the selection (what the rich edit
    // control's format messages do; the Note Window's commands use them).
    void SetSelectionBold(bool on);
    void SetSelectionItalic(bool on);
    void SetSelectionStrike(bool on);
    // An invalid colour returns the text to the automatic colour.
    void SetSelectionColour(const QColor &colour);
    void SetSelectionHighlight(const QColor &colour);
    // Point size; 0 returns to the default size.
    void SetSelectionFontSize(double points);
    void SetSelectionFontFace(const QString &face);
    // Bullets on or off for every paragraph the selection touches.
    void SetSelectionBullets(bool on);
    void SetSelectionAlignment(Qt::Alignment alignment);
    // Left indent of the selection's paragraphs in steps of 720 twips.
    void SetSelectionIndentLevel(int level);
    // The indent level of the selection's first paragraph.
    int SelectionIndentLevel() const;

    // ---- clipboard ----
    // The control's own copy (text and RTF) and the selection copy.
    void CopySelection();
    bool Paste();
    bool PasteUnformatted();
    // Pastes the program's formats ("Lindorel KWT", then "Rich Text Format");
    // false when neither is on the clipboard or readable.
    bool PasteProgramFormats(bool unformatted);
    // The same road for given data (drops): "Lindorel KWT", RTF, then HTML.
    bool PasteMimeProgramFormats(const QMimeData *mime, bool unformatted);
    // The clipboard's HTML with a web link to the page it was copied from.
    // False when there is no HTML or it gave no text.
    bool PasteWithWebsiteLink();
    // How many citations the program's citation clipboard holds (copied in
    // the Property Box, the Citation Window or the citation pane).
    static int CopiedCitationCount();
    // "Paste Citation": each copied citation becomes a citation of the rich
    // text field (the owner's field, made when missing; without an owner
    // node, or its child of typeA, or that child's child of typeB) with the
    // next link id, and its number goes in at the caret; one undo step. False
    // when nothing could be pasted there.
    bool PasteCitation(CDataNode *node, int typeA, int typeB);
    // The link id a new citation of the field takes: one above every id of
    // the field's citations and of the text's citation links.
    int NextCitationLinkId(const CDataNode *field) const;
    // A citation field's link id (0 without one), and setting it.
    static int CitationLinkIdOf(const CDataNode *citation);
    static bool SetCitationLinkId(CDataNode *citation, int id);

    // ---- menus ----
    // The context menu at a global point: builds it, shows it and carries
    // out the chosen command.
    void ShowContextMenu(const QPoint &globalPos);
    // The context menu as ShowContextMenu shows it (each action's data is
    // its ContextCommand); the caller owns it.
    QMenu *CreateContextMenu(QWidget *parent = nullptr);
    void RunContextCommand(int command);
    // The word a lookup is offered for: the selection, else the word at the
    // caret; empty when it holds a blank, tab or line break.
    QString GetLookupWord() const;
    // The dictionary (1501) or thesaurus (1502) address for the word: the
    // preference's template with "{word}" replaced by the encoded word;
    // empty without "{word}" or without a template.
    static QString LookupAddress(int command, const QString &word);
    // The one-item menu of a right click on a record or web link; null for
    // citations and for links the table does not know.
    QMenu *CreateLinkMenu(const QString &href, QWidget *parent = nullptr);
    // "Add Link to Individual Record...", "Add Web Link..." and "Add More
    // Links" with the other kinds and "any Record"; the caller owns it.
    QMenu *CreateAddLinkMenu(QWidget *parent = nullptr);
    // Carries out an Add Link command: the record picker of the kind, then
    // the link; false for an id that is not one, or a kind without records.
    bool OnAddLinkCommand(int command);
    // The record kind an Add Link command picks from (-1 for the others).
    static int AddLinkRecordKind(int command);
    // "Cite Existing Source...", "Add New Generic Source", "Add New Source
    // from Template..."; the caller owns it and carries out the commands.
    QMenu *CreateCitationMenu(QWidget *parent = nullptr);
    // The record-link dialog for record (null: no kind chosen), then a link
    // at the selection. False when cancelled or nothing was inserted.
    bool InsertRecordLinkCmd(CRecordNode *record);
    // The web-link dialog, then a link at the selection.
    bool InsertWebLinkCmd();
    // A right click on a link at document position: its one-item menu, then
    // the link dialog, and the link replaced in one undo step.
    void EditRecordLinkAt(const QPoint &globalPos, CRichRecLink *link, bool autoNamed, int position);
    void EditWebLinkAt(const QPoint &globalPos, const QString &address, int position);
    // Selects the whole link around position (or, when position is not in
    // it, the first link with that target); false when there is none.
    bool SelectLinkRange(const QString &href, int position);

    // ---- links ----
    // The link target ("rec:3a", "cit:5", "web:...") at a viewport point;
    // empty when the point is not on a link's text.
    QString LinkAt(const QPoint &viewportPos) const;
    // A click on a link (left: follow, right: edit). True when the click was
    // taken by the link.
    bool OnLinkNotify(Qt::MouseButton button, const QString &href, const QPoint &globalPos);
    // The source title of the citation under a viewport point; empty when
    // none.
    QString CitationToolTipAt(const QPoint &viewportPos);
    CQkRichEditOleCallback &OleCallback() { return m_callback; }
    // Replaces the characters from..to with the data object's RTF ("Rich
    // Text Format"), as one undo step: the Note Window's re-marking of words.
    // False when the data holds no RTF.
    bool PasteDataObject(int from, int to, const QMimeData *data);

    // The application's change broadcast (DataChanged: links whose targets were
    // deleted lose their targets).
    void OnAppBroadcast(BroadcastHint hint);

    // The font the RTF stream layer uses: the default font as RTF knows it.
    RtfStreamFont StreamFont() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The accent popup over the caret for a typed character; repeated: the
    // character before the caret (the first press) is replaced.
    void ShowAccentPopupFor(QChar typed, bool repeated);
    // False, with a message, when adding that many characters (in place of
    // the selection) would pass kTextLimit.
    bool HasRoomFor(qsizetype added);
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The href of the link at character position pos; empty when none.
    static QString AnchorAt(const QTextDocument *doc, int pos);
    void ResetBeforeLoad();
    bool doLoad(const QString &text);
    void ApplyDefaultFont();
    // Typed text after a link does not become part of it.
    void LeaveLinkFormat();
    // Converts RTF with the control's table (reference marks raised for the
    // links met) into reader.
    bool ConvertRtf(CRtfReader &reader, const QByteArray &rtf);
    bool InsertRtf(const QByteArray &rtf);
    bool PasteRichText(CRichText &value, bool unformatted);
    void MergeCharFormat(const QTextCharFormat &format);
    bool OnChar(QKeyEvent *event);
    // Links are protected text: typing inside one is refused, Backspace and
    // Delete next to one take the whole link. True when the key was taken.
    bool ProtectLinks(QKeyEvent *event);

    LogFont m_defaultFont;
    CRichLinkTable m_links;                 // owned, embedded
    int m_lastChar = 0;
    bool m_accentPopupUp = false;
    bool m_insertHeld = false;   // Insert held down (the accent popup's second way)
    bool m_hasFocus = false;
    bool m_constrained = false;
    bool m_initialised = false;
    bool m_plainWebLinks = false;
    bool m_linksAllowed = true;
    bool m_mouseTracking = false;
    bool m_inLeaveNotification = false;
    bool m_needsSpellCheck = false;
    bool m_pasting = false;
    CQkRichEditOwner *m_owner = nullptr;    // not owned
    CQkRichEditCtrlSink *m_sink = nullptr;  // not owned
    QString m_toolTipText;
    mutable CQkRichEditOleCallback m_callback{this};
    QString m_pressHref;     // the link a left press went down on
    QPoint m_pressPos;       // viewport point of that press
};

// Passes the application's change broadcast to every live control. The
// application calls it from its broadcast.
void QkRichEditCtrlsBroadcast(BroadcastHint hint);
