#pragma once

// Blocks: the rows of a configurable tab area.
//
// Each item definition becomes one block: a field block holds one or two
// parts, each a label and a data-entry control bound to the field its data
// reference names; a name block adds the "more..." link; a separator block
// draws an etched line. BuildPropPageBlocks makes the chain and its windows,
// LayoutPropPageBlocks places them for a width and height with the labels
// and values of every alignment group in one column, FreePropPageBlocks
// destroys the chain. The host (CQkPropPageBlockSink) gives fonts, metrics
// and services. docs/propbox.md describes the layout rules.
//
// Ownership: the chain owns its blocks; a block owns its parts, and a part
// its label and control (child widgets of the page, deleted with the part).
//
// Threads: user-interface thread only.

#include "propbox/custom/propitemdef.h"
#include "ui/utextlink.h"

#include <QFont>
#include <QRect>

class CDataCtl;
class CDataCtlSink;
class CDataNode;
class CQkSpouseTab;
class CUSeparator;
class QLabel;
class QToolButton;
class QWidget;

// What blocks ask of their host. Metrics are pixels.
class CQkPropPageBlockSink
{
public:
    virtual ~CQkPropPageBlockSink() = default;
    virtual QFont GetFont() = 0;
    virtual QFont GetLinkFont() = 0;
    // The first column stop at or after x plus the small gap.
    virtual int GetValueColumn(int x);
    virtual int GetColumnOrigin() { return DluToPixelsX(26); }
    virtual int GetColumnStep() { return DluToPixelsX(10); }
    virtual int GetRowHeight() = 0;
    virtual int GetLineHeight() = 0;
    virtual int GetRowGap() { return DluToPixelsY(3); }
    virtual int GetLabelAboveHeight() { return GetLineHeight() + GetLabelOffset(); }
    virtual int GetSeparatorGap() = 0;
    virtual int GetLabelOffset() = 0;
    virtual int GetLabelGap() { return DluToPixelsX(3); }
    virtual int GetSmallGap() { return DluToPixelsX(4); }
    virtual int GetPartGap() { return DluToPixelsX(4); }
    virtual int GetBigPartGap() { return DluToPixelsX(14); }
    virtual int GetMinPaneHeight() { return DluToPixelsY(40); }
    virtual int GetMinPaneWidth() { return DluToPixelsX(67); }
    virtual int DluToPixelsX(int n) = 0;
    virtual int DluToPixelsY(int n) = 0;
    virtual void CommitEdits(bool withCitationContext) {}
    virtual CDataNode *GetRecord() = 0;
    virtual void ShowNamesDialog() {}
};

// Build contexts: the Property Box's tabs, a source's citation area in the
// Citation Window, the automatic citation bar.
namespace PropBlockContext {
enum : int { Tabs = 3, CitationArea = 5, CitationBar = 6 };
}

// One part on the page.
class CQkPropItemField
{
public:
    CQkPropItemField() = default;
    ~CQkPropItemField();
    CQkPropItemField(const CQkPropItemField &) = delete;
    CQkPropItemField &operator=(const CQkPropItemField &) = delete;

    // Makes the label and control for the definition at (*left, top); moves
    // *left past the control. Absent parts make nothing.
    void Create(const CQkPropPartDef &def, CQkPropPageBlockSink *host, QWidget *parent, int *nextId,
                CDataCtlSink *ctlSink, int context, const CTypeNode *contextType, int *left, int top);
    // Loads the control from the record's field (or empties it).
    void Refresh(CDataNode *record);
    void ApplyShowState(bool show);

    QLabel *label = nullptr;     // child widget, owned
    CDataCtl *control = nullptr; // child widget, owned
    int percent = 0;
    int minWidth = 0;            // pixels
    bool fixedWidth = false;
    int labelWidth = 0;
    int valueWidth = 0;          // computed by the layout
    int height = CQkPropPartDef::SingleLine;
    int weight = 0;
    bool labelAbove = false;
    bool present = false;
    QRect labelRect;             // where the layout put the label and value
    QRect valueRect;
};

class CQkPropPageBlock
{
public:
    enum Kind : int { Field = 1, SpouseName = 2, Name = 3, Separator = 4 };
    explicit CQkPropPageBlock(int kind) : kind(kind) {}
    virtual ~CQkPropPageBlock() = default;
    CQkPropPageBlock(const CQkPropPageBlock &) = delete;
    CQkPropPageBlock &operator=(const CQkPropPageBlock &) = delete;

    virtual void Refresh(CDataNode *record) {}
    void SetVisible(bool on, bool apply)
    {
        visible = on;
        if (apply)
            ApplyShowState();
    }
    bool IsVisible() const { return visible; }
    void SetPlaced(bool on) { placed = on; }
    virtual void ApplyShowState() {}
    virtual int GetHeight(CQkPropPageBlockSink *host) const { return 0; }
    virtual int GetWeight() const { return 0; }
    virtual bool OwnsWindow(const QWidget *w) const { return false; }

    bool visible = true;
    bool placed = true;
    int kind = Field;
    CQkPropPageBlock *next = nullptr;
};

// A row of one or two parts.
class CQkPropPageBlock_Std : public CQkPropPageBlock
{
public:
    explicit CQkPropPageBlock_Std(int kind = Field) : CQkPropPageBlock(kind) {}
    void Refresh(CDataNode *record) override;
    void ApplyShowState() override;
    int GetHeight(CQkPropPageBlockSink *host) const override;
    int GetWeight() const override { return part1.height == CQkPropPartDef::Variable ? std::max(1, part1.weight) : 0; }
    bool OwnsWindow(const QWidget *w) const override;
    // Places the block from *top in [left, right); columns are offsets from
    // left. Returns the block's extent (rightmost minimum edge).
    virtual int Layout(CQkPropPageBlockSink *host, const int *columns, int left, int *top, int right,
                       int remainingHeight, int totalWeight, bool measureOnly);
    bool IsVariable() const { return part1.height == CQkPropPartDef::Variable; }
    // A name row: part 1's label at the indent, its value from start to end
    // on the row at rowTop.
    void PlaceNameRow(CQkPropPageBlockSink *host, int left, int rowTop, int start, int end, bool measureOnly);

    int indent = 0;
    int valueGroup1 = 0;
    int labelGroup2 = 1;
    int valueGroup2 = 2;
    CQkPropItemField part1;
    CQkPropItemField part2;
    bool bigGap = false;
};

// The name row with its "more..." link to the names dialog.
class CQkPropPageBlock_Nam : public CQkPropPageBlock_Std, public CUTextLinkSink
{
public:
    CQkPropPageBlock_Nam() : CQkPropPageBlock_Std(Name) {}
    ~CQkPropPageBlock_Nam() override;
    int Layout(CQkPropPageBlockSink *host, const int *columns, int left, int *top, int right, int remainingHeight,
               int totalWeight, bool measureOnly) override;
    void Refresh(CDataNode *record) override;
    // "more (+)..." when the name has more to it than the row shows.
    void RefreshLink(CDataNode *record);
    void ApplyShowState() override;
    bool OwnsWindow(const QWidget *w) const override;
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

    CUTextLink *link = nullptr;            // child widget, owned
    CQkPropPageBlockSink *host = nullptr;  // not owned
};

// The spouse's name row on a spouse tab: a small button beside the name
// shows the spouse's own record (the names window belongs to the record
// shown, not to its spouse).
class CQkPropPageBlock_Lnk : public CQkPropPageBlock_Std
{
public:
    // The button's size in pixels.
    static constexpr int kButtonWidth = 21;
    static constexpr int kButtonHeight = 17;
    CQkPropPageBlock_Lnk() : CQkPropPageBlock_Std(SpouseName) {}
    ~CQkPropPageBlock_Lnk() override;
    int Layout(CQkPropPageBlockSink *host, const int *columns, int left, int *top, int right, int remainingHeight,
               int totalWeight, bool measureOnly) override;
    void ApplyShowState() override;
    bool OwnsWindow(const QWidget *w) const override;

    QToolButton *button = nullptr;     // child widget, owned
    CQkSpouseTab *spouseTab = nullptr; // not owned
};

// An etched line between rows.
class CQkPropPageBlock_Sep : public CQkPropPageBlock
{
public:
    CQkPropPageBlock_Sep() : CQkPropPageBlock(Separator) {}
    ~CQkPropPageBlock_Sep() override;
    void ApplyShowState() override;
    bool OwnsWindow(const QWidget *w) const override;
    CUSeparator *line = nullptr;   // child widget, owned
    QRect lineRect;
};

// Builds blocks for the definitions from first on, appends them to *head
// (controls on parent, ids counting up from *nextId).
// On a spouse tab (spouseTab given) the name item becomes the spouse's name
// row with its go-to button.
void BuildPropPageBlocks(CQkPropPageBlockSink *host, int *nextId, const CQkPropItemDef *first,
                         CQkPropPageBlock **head, QWidget *parent, CDataCtlSink *ctlSink, int context,
                         CQkSpouseTab *spouseTab = nullptr);
// The least width of a place field: room for about kPropPlaceMinChars
// average characters of the font (a usual place of some 30 letters, commas
// and spaces, "Heptonstall, Yorkshire, England") and the edit's frame.
constexpr int kPropPlaceMinChars = 34;
int PropPlaceMinWidth(const QFont &font);
// The width the rows take laid out as narrow as they go: each label column,
// the fields at their least widths (a place's, a date's). Moves nothing.
int PropPageBlocksLeastWidth(CQkPropPageBlockSink *host, CQkPropPageBlock *first);
// LayoutPropPageBlocks for the tabs: a first pass measures; when some row
// needs more than area's width, the blocks are laid out for that width, so
// that nothing stretches past the widest row (the page scrolls sideways).
bool LayoutPropPageBlocksToFit(CQkPropPageBlockSink *host, CQkPropPageBlock *first, QRect *area, int *widest,
                               int *minHeight);
// Lays out the blocks from first up to end (null: all) inside *area and
// moves area->top() below the last. False only without a host.
bool LayoutPropPageBlocks(CQkPropPageBlockSink *host, CQkPropPageBlock *first, QRect *area, int *widest,
                          int *minHeight, bool measureOnly, CQkPropPageBlock *end = nullptr);
void FreePropPageBlocks(CQkPropPageBlock **head);
