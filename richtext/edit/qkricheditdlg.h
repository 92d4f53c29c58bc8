#pragma once

// CQkRichEditDlg, the Note Window: one rich edit control with OK, Apply and
// Close/Cancel, in two uses.
//
// - Modeless, kept by the application (at most one): bound to one rich-text
//   field of a record with SetData, it loads the field's markup and links and
//   writes the edited text back with Apply or OK, in one undo step, followed
//   by the commit and its broadcast. A field that does not exist yet is made
//   on the first apply of a non-empty text; applying an empty text deletes
//   the field.
// - Constrained mode, modal: the caller gives a value with SetInitialText,
//   runs DoModal and takes the edited value back with GetResultText. Link
//   clicks show a message there and no record links can be added.
//
// Above the text: the font and size boxes and the format bar (character and
// paragraph formats, colours, Add Link, the Options menu with Find). Misspelt
// words get a red wave (the editor's extra selections, never a format of the
// text, so marks are no undo steps and never reach the markup); the context
// menu offers suggestions and Ignore Spelling. UI thread only.

#include "core/broadcasthint.h"
#include "core/geometry.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/qkricheditfinddlg.h"
#include "richtext/edit/richselcolourdlg.h"
#include "richtext/edit/richtabledlgs.h"
#include "ui/dlgtoolbar.h"
#include "ui/fontcombo.h"
#include "ui/subcombo.h"

#include <QDialog>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>

#include <memory>

class CCloudIconWnd;
class CDataNode;
class CPrefsWndLayout;
class CRecordNode;
class CRichText;
class QMenu;
class QPushButton;
class QTimer;
class QVBoxLayout;

// Takes the web-link clicks of a read-only details text whose links name the
// owner's own targets (not web addresses): with a sink set, the window hands
// the link's address to it and opens nothing itself.
class CQkRichEditDlgSink
{
public:
    virtual ~CQkRichEditDlgSink() = default;
    virtual void OnWebLinkClicked(const QString &address) = 0;
};

class CQkRichEditDlg : public QDialog,
                       public CQkRichEditCtrlSink,
                       public CQkRichEditOwner,
                       public CDlgCmdTarget,
                       public CUSubComboSink,
                       public CUFontComboSink
{
    Q_OBJECT
public:
    enum : int { kIdText = 2911, kIdOk = 1, kIdApply = 4, kIdClose = 2968 };
    enum : int { kIdFormatBar = 100, kIdFontBox = 2418, kIdSizeBox = 1704 };
    // The format bar's buttons (the bar also carries separators).
    enum BarCommand : int {
        kBarCut = 33882,
        kBarCopy = 33883,
        kBarPaste = 33884,
        kBarUndo = 33885,
        kBarRedo = 33886,
        kBarBold = 33887,
        kBarItalic = 33888,
        kBarUnderline = 33890,
        kBarStrike = 33891,
        kBarTextColour = 33892,
        kBarHighlight = 33950,
        kBarBullets = 33893,
        kBarAlignLeft = 33913,
        kBarCentre = 33912,
        kBarAlignRight = 33911,
        kBarJustify = 33914,
        kBarIndentLess = 33894,
        kBarIndentMore = 33895,
        kBarAddTable = 33897,
        kBarAddLink = 33896,
        kBarAddCitation = 33960,
        kBarAddHashtag = 34005,
        kBarOptions = 33916,
    };
    // The Options menu.
    enum OptionsCommand : int {
        kOptFind = 1301,
        kOptPreferences = 1302,
        kOptSizeVeryLarge = 1303,
        kOptSizeLarge = 1304,
        kOptSizeMedium = 1305,
        kOptSizeSmall = 1306,
        kOptSizeCustom = 1307,
        kOptLocate = 1308,
        kOptSaveAutotext = 1309,
        kOptManageAutotext = 1310,
        kOptHelp = 1311,
    };
    // The context menu's spelling items.
    enum SpellCommand : int { kSpellIgnore = 1201, kSpellFirstSuggestion = 1202, kSpellLastSuggestion = 1252 };
    // Words checked right after a load, and on each idle turn afterwards.
    static constexpr int kSpellWordsAfterLoad = 200;
    static constexpr int kSpellWordsPerIdle = 40;

    explicit CQkRichEditDlg(QWidget *parent = nullptr);
    ~CQkRichEditDlg() override;

    // ---- the modeless window ----
    // Binds the window to a rich-text field: the node itself (typeA 0), its
    // child of typeA, or that child's child of typeB (made on the first
    // non-empty apply when missing). With unapplied edits the user is asked
    // whether to keep them (Cancel: false, nothing changes). A null node
    // closes the window. False when the field is not rich text (the window
    // is then emptied and read-only) or in constrained mode.
    bool SetData(CDataNode *node, int typeA, int typeB, bool newResearchNote);
    // Writes the text back (constrained mode: keeps it as the result). False
    // after a failure, which is reported.
    bool ApplyChanges();
    bool IsEditingField(const CDataNode *node, int typeA, int typeB) const;
    void GetTarget(CDataNode **node, int *typeA, int *typeB) override;
    void FindOrCreateTarget();
    // The edited field for pasted citations, made when missing; null where
    // no citation can be added.
    CDataNode *FindOrCreateCitationField() override;
    bool CanAcceptNewText() const { return true; }
    bool IsBound() const { return m_target || m_owner; }
    bool IsClosing() const { return m_closing; }
    // The application's broadcast (through the control).
    void OnOwnerBroadcast(BroadcastHint hint) override;

    // ---- constrained mode ----
    bool SetInitialText(const QString &text, const CRichLinkTable *links);
    bool GetResultText(QString &text, CRichLinkTable &links) const;
    void SetCaption(const QString &caption) { m_caption = caption; }
    void SetEditable(bool editable) { m_editable = editable; }
    // Web-link clicks go to the sink (not owned; null: the window opens web
    // addresses itself).
    void SetLinkSink(CQkRichEditDlgSink *sink) { m_linkSink = sink; }
    // Shows or hides the font and size boxes and the format bar (a details
    // text shown read-only goes without them).
    void SetFormatBarShown(bool shown);
    CQkRichEditDlgSink *LinkSink() const { return m_linkSink; }
    // CQkRichEditCtrlSink
    bool OnRichEditWebLink(CQkRichEditCtrl *ctrl, const QString &address) override;
    // The placement record the window takes at its first show and keeps up to
    // date while it moves and resizes (not owned). Without one it takes the
    // Note Window's (kind 12).
    void SetWndLayout(CPrefsWndLayout *layout) { m_layout = layout; }
    CPrefsWndLayout *WndLayout() const { return m_layout; }
    enum : int { kNoteWindowLayout = 12, kDetailsLayout = 15 };
    // Runs the constrained window modally (a test hook of RunRichEditDialog
    // may answer): Accepted after OK.
    int DoModal();

    CQkRichEditCtrl *RichEdit() const { return m_rich; }
    bool IsTextModified() const { return m_modified; }
    bool EditButtonsShown() const { return m_editButtonsShown; }

    // CQkRichEditOwner
    void OnOwnerCommand(int commandId) override;
    void OpenFindDialog() override;
    bool AddSpellingItems(QMenu *menu) override;
    bool OnSpellingCommand(int command) override;
    bool ModifyTable(int command, int row, int column) override;

    // ---- tables ----
    // A table of rows x columns (cells 800 twips wide) at the selection, in
    // one undo step; the caret goes to its first cell.
    bool InsertTable(int rows, int columns);
    // False while the selection starts or ends in a table (no table in a
    // table: the text's writer keeps none).
    bool CanInsertTable() const;
    // The Insert Table pop-up under the Add Table button (a second click
    // closes it).
    void OpenTablePopup();
    CRichAddTableDlg *TablePopup() const { return m_tablePopup; }
    void OnTablePopupClosed(CRichAddTableDlg *popup);

    // ---- format bar ----
    CDlgToolBar *FormatBar() const { return m_bar; }
    CUFontCombo *FontBox() const { return m_fontBox; }
    CUSubCombo *SizeBox() const { return m_sizeBox; }
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;
    // The bar's pictures in the "Toolbar Size" (16, 24 or 32 pixels).
    void UpdateBarPictures();
    // The bar's buttons and boxes follow the selection.
    void UpdateFormatBar();
    // The size box's list around the control's default size.
    void FillSizeList();
    // Half points, clamped to 2..1024 (1 to 512 points).
    void ApplyFontSize(int halfPoints);
    // The size box: typed text (0), Tab (9) or Return (13).
    void Notify(CUSubCombo *combo, int code) override;
    void OnCloseUp(CUFontCombo *combo) override;
    // A colour from a pop-up (0: automatic); OnPopupClosed forgets it.
    void ApplyColour(CRichSelColourDlg *popup, ColorRef colour);
    void OnPopupClosed(CRichSelColourDlg *popup);
    CRichSelColourDlg *TextColourPopup() const { return m_textColourPopup; }
    CRichSelColourDlg *HighlightPopup() const { return m_highlightPopup; }
    // Closes the open pop-ups; true when one was open.
    bool ClosePopups();
    // The Options menu (caller owns it) and its commands.
    QMenu *CreateOptionsMenu(QWidget *parent = nullptr);
    void RunOptionsCommand(int command);
    // The text reloaded in the default size of the preferences ("RAZ Font"),
    // its unapplied state kept.
    void ApplyDefaultTextSize();
    // The Preferences page of the text sizes (Options..., Custom...).
    enum : int { kRichTextPrefsPage = 7 };
    // The window's help page (Help..., F1).
    void ShowHelp();

    // ---- source citations ----
    // Add Source Citation is offered while a bound, editable text may hold
    // citations and the file has a sources list.
    bool CanAddCitation() const;
    // The citation menu under its button; the chosen command runs.
    void RunCitationMenu(const QPoint &at);
    // Cite Existing Source (1351), Add New Generic Source (1352), Add New
    // Source from Template (1353): one undo step (253) that makes the field
    // when missing, adds a citation field linked to the source, commits,
    // puts the citation number at the caret and opens the Citation Window.
    // The new citation field; null when cancelled or nothing was added.
    CDataNode *RunCitationCommand(int command);
    // The link id a new citation of the target gets: one above the ids of
    // its citation fields and of the text's citation links.
    int NextCitationLinkId(const CDataNode *target) const;

    // ---- hashtags and autotext ----
    // The Add Hashtag menu under its button; the chosen command runs.
    void RunHashtagMenu(const QPoint &at);
    // Inserts hashtag n of the settings file at the selection (a research
    // note is asked for first when the hashtag wants a link to one). False
    // when nothing was inserted.
    bool InsertHashtag(const QString &path, int n);
    // Autotext mode: the window edits an autotext file (constrained mode) and
    // offers no Save as Autotext or Manage Autotext.
    void SetAutotextMode(bool on) { m_autotextMode = on; }
    bool IsAutotextMode() const { return m_autotextMode; }
    // The Options menu's Insert Autotext commands, one per item of the library.
    enum : int { kFirstAutotextCommand = 2000, kLastAutotextCommand = 2999 };
    // Item index (command - 2000) of the last Options menu built, inserted at
    // the selection as one undo step; false when nothing was inserted.
    bool InsertAutotext(int index);
    // The whole note, made rich, saved as a new autotext file; false when
    // cancelled or not written.
    bool SaveNoteAsAutotext();

    // ---- new research notes and the floating icon ----
    // The beginners' help given once a new research note shows: its flag and
    // its string.
    enum : int { kResearchHintMessage = 21, kResearchHintText = 542 };
    // True while the new-research-note hint waits for the window to show.
    bool ResearchHintPending() const { return m_researchHintPending; }
    // The icon beside the caption buttons (modeless use only; null before
    // the first show and in constrained mode).
    CCloudIconWnd *FloatIcon() const { return m_floatIcon.get(); }

    // ---- spelling ----
    bool IsSpellingActive() const;
    // One pass from the resume position: at most maxWords words (removeOnly:
    // the whole text, marks only taken away). True when words remain.
    bool CheckSpelling(bool removeOnly, int maxWords);
    // Starts the checks again from the start of the text.
    void RestartSpelling();
    // The marked stretches as (start, end) pairs, in text order.
    QList<QPair<int, int>> SpellingMarks() const;

    // ---- find ----
    CQkRichEditFindDlg *FindDialog() const { return m_findDlg; }
    void CloseFindDialog();

    // The buttons' commands (also reached through their control ids).
    void OnOk();
    void OnApply();
    void OnCloseButton();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;   // Escape does nothing
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CDataNode *CiteSource(CRecordNode *source);
    void ResetState();
    void ScheduleResearchHint();
    void ShowResearchHint();
    bool IsNewResearchNoteBinding() const;
    void UpdateFloatIcon();
    void SaveWindowRect();
    void NotifyTargetChanged();
    void UpdateCaption();
    void ShowEditButtons(bool show);
    void OnTextChanged();
    bool LoadTarget();
    bool LoadInitialText();
    bool StoreResult();
    void FailBinding();
    void Destroy();
    static bool IsLinkableTextField(const CDataNode *field);
    void CreateFormatBar(QVBoxLayout *layout);
    void AfterLoad();
    void OnSelectionChanged();
    void OnFontChosen(int index);
    void OpenColourPopup(int command);
    void RunBarMenu(int command);
    void ApplyBarCommand(int command);
    void ShowSpellingMarks();
    void ScheduleSpelling();
    void OnSpellIdle();
    // The word (letters, with inner apostrophes) around position; false when
    // there is none.
    bool WordAt(int position, int *start, int *end) const;
    int MarkIndexAt(int start, int end) const;

    CQkRichEditCtrl *m_rich = nullptr;   // child window 2911
    QPushButton *m_ok = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_close = nullptr;
    CDataNode *m_owner = nullptr;        // not owned
    CDataNode *m_target = nullptr;       // not owned: the rich-text field
    int m_typeA = 0;
    int m_typeB = 0;
    std::unique_ptr<CRichText> m_pending;   // constrained mode's value
    QString m_caption;
    bool m_constrained = false;
    bool m_editable = true;
    bool m_editButtonsShown = true;
    bool m_modified = false;
    bool m_suppressReload = false;
    bool m_loading = false;
    bool m_closing = false;
    bool m_researchHintPending = false;
    bool m_autotextMode = false;
    bool m_researchHintPosted = false;
    bool m_applyingTextSize = false;   // the Options menu broadcasts its sizes
    QStringList m_autotextPaths;   // the last Insert Autotext menu's files
    std::unique_ptr<CCloudIconWnd> m_floatIcon;
    CPrefsWndLayout *m_layout = nullptr;   // not owned
    bool m_placed = false;                 // the layout was applied (first show)

    CDlgToolBar *m_bar = nullptr;
    CUFontCombo *m_fontBox = nullptr;
    CUSubCombo *m_sizeBox = nullptr;
    QPointer<CRichSelColourDlg> m_textColourPopup;
    QPointer<CRichSelColourDlg> m_highlightPopup;
    QPointer<CRichAddTableDlg> m_tablePopup;
    CQkRichEditDlgSink *m_linkSink = nullptr;
    QPointer<CQkRichEditFindDlg> m_findDlg;
    bool m_updatingBar = false;

    QList<QTextEdit::ExtraSelection> m_spellMarks;   // cursors follow the edits
    QTimer *m_spellTimer = nullptr;
    int m_spellResume = 0;
    int m_spellLowest = -1;
    // The context menu's word.
    int m_menuWordStart = -1;
    int m_menuWordEnd = -1;
    QStringList m_menuSuggestions;
};

// A modal, read-only display of a value with a caption ("Details" when empty);
// with a link sink its web links go to the sink.
void DisplayRichTextBox(QWidget *parent, const CRichText &value, const QString &caption,
                        CQkRichEditDlgSink *linkSink = nullptr);
