#pragma once

// CRelTreeItemCommands: the Diagram Window's drawn items: the drawing
// tools, the item commands (group, order, copy and paste, delete, format)
// and the right button's menus (reltreeitemcmds.cpp, reltreeitems.cpp,
// reltreecontext.cpp). Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeItemCommands
{
    using DragState = CRelTreeView::DragState;
    using DrawState = CRelTreeView::DrawState;

public:
    explicit CRelTreeItemCommands(CRelTreeView &view);
    ~CRelTreeItemCommands();
    CRelTreeItemCommands(const CRelTreeItemCommands &) = delete;
    CRelTreeItemCommands &operator=(const CRelTreeItemCommands &) = delete;

    // The item commands by id: whether the view handles it, running one, and
    // its state.
    static bool IsItemCommand(int id);
    static int ToolModeOfCommand(int id);
    // A new empty item of a kind (null for kinds the engine does not make).
    static std::unique_ptr<CRtLayer> CreateDiagramItem(int kind);
    // The first line item of the layer list, or the first inside the first
    // group that holds one.
    CRtLayer *FindLineStyleTemplate() const;
    // The selected layers front to back (a tree layer counts when one of its
    // boxes is selected), and how many tree layers are among them.
    std::vector<CRtLayer *> CollectSelectedLayers(int *treeCount = nullptr);
    void ClearTreeLayerFlags();
    // Links a layer directly behind the reference (in front of all without one).
    CRtLayer *InsertLayerBefore(std::unique_ptr<CRtLayer> layer, const CRtLayer *reference);
    void DeleteLayer(CRtLayer *layer);
    bool CanGroup() const;
    bool CanUngroup() const;
    void GroupSelectedItems();
    void UngroupSelectedItems();
    // 0 Bring to Front, 1 Send to Back, 2 Bring Forward, 3 Send Backward.
    void ChangeStackingOrder(int how);
    // Format... on items: the Format sheet on the selected items.
    void FormatSelectedItems();
    void ApplyFormatToSelectedItems();
    // The clipboard block of the selected items (front to back), and a block
    // pasted in front of every layer; returns how many were pasted.
    QByteArray CopyItemsBlock() const;
    void CopyItems();
    bool CanPasteItems() const;
    void PasteItems();
    int PasteItemsBlock(const QByteArray &block);
    // Delete: asks what to delete, then items, trees or records.
    void DeleteSelection();
    void DeleteLayers(const std::vector<CRtLayer *> *list);
    void DeleteRecordsOfSelectedBoxes();
    // Inserts a picture file in the centre of the window; false with the
    // loader's message shown when it cannot be read.
    bool InsertPictureFile(const QString &path);
    // Right button.
    void GetMarkState(bool *someMarked, bool *someUnmarked) const;
    void BuildOrderMenu(QMenu *menu, bool enabled);
    void BuildGroupingMenu(QMenu *menu, bool enabled);
    void BuildInsertMenu(QMenu *menu, bool enabled);
    // The menu a right-button release at a client point shows: 0 none, 1
    // box, 2 item, 3 diagram (4 the reduced diagram menu); it is filled in.
    int BuildContextMenu(QMenu &menu, QPoint client);
    // Set while the view serves a book's chart-page selection: the diagram
    // menu is reduced to colours and options.
    void SetPrintCopy(bool on) { m_printCopy = on; }
    void OnRButtonDown(QPoint client);
    void OnRButtonUp(QPoint client);
    // The page size a page-grid corner drag asks for, the scale a page size
    // means, and the scale text of the status bar.
    static void ConstrainPageDrag(int ax, int ay, QPoint *mouse, int *width, int *height, int columns, int rows,
                                  int printableW, int printableH, int minimum = 100);
    int ScaleForPageSize(int w, int h, int printableW, int printableH, int dpiX, int dpiY) const;
    static QString ScaleText(int scale);

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    // Gives the drawn items the diagram's current root (before they draw).
    void AdoptItems();
    void StartDrawTool(QPoint client, Qt::KeyboardModifiers mods);
    // The right button on a page-grid corner: the pages follow the mouse and
    // the diagram's scale with them (accepted when the button is released).
    void ScaleByPageGridDrag(QPoint client);
    void RescaleDragMove(QPoint client);
    void RescaleDragEnd(bool cancelled);
    void RescaleGridFeedback(DrawState &d);
    void DrawTextBoxAt(QPoint client);
    void DrawLine(QPoint client);
    void DrawSizedShape(QPoint client, int kind);
    // A pie (kind 7) or a pie with text (kind 11, always a circle) made from
    // a rubber ellipse.
    void DrawPie(QPoint client, int kind);
    void DrawMultiSegmentLine(QPoint client);
    void DrawPolygon(QPoint client);
    void DrawFreehand(QPoint client);
    // The drawing drags (true when the drag was one of them).
    bool DrawDragPress(QPoint client, Qt::KeyboardModifiers mods);
    bool DrawDragMove(QPoint client, Qt::KeyboardModifiers mods);
    bool DrawDragEnd(bool cancelled, QPoint client, Qt::KeyboardModifiers mods);
    bool DrawDragDoubleClick(QPoint client);
    bool IsPointDrag() const;
    // Shift pressed or released: the rubber segment of a multi-segment line
    // drawn again, made level or upright while Shift is held; Shift or Ctrl:
    // a pie's rubber ellipse drawn again (square, centred).
    void RedrawRubberSegment(Qt::KeyboardModifiers mods);
    const DragState &DrawFeedback() const;
    void RunContextCommand(int id);
    std::unique_ptr<DrawState> m_draw;
    bool m_printCopy = false;
};
