#pragma once

// CRelTreeGeometry: the Diagram Window's page metrics and page grid, its
// zoom and scroll position, and the mapping between diagram units and
// the window (reltreegeometry.cpp, reltreescalefit.cpp). Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreeGeometry
{
public:
    explicit CRelTreeGeometry(CRelTreeView &view);
    ~CRelTreeGeometry();
    CRelTreeGeometry(const CRelTreeGeometry &) = delete;
    CRelTreeGeometry &operator=(const CRelTreeGeometry &) = delete;

    RtPrintableArea GetPrintableArea(const RtPrinterPage &page, bool applyMargins) const;
    int PageLogHeight() const { return m_pageLogH; }
    const RtPrintableArea &Printable() const { return m_printable; }
    // The union of the layers' rectangles (y up); empty without layers.
    RtRect GetDiagramExtent(bool withDrawnItems = true, bool ignoreButtonRoom = false) const;
    // Grid corner (top-left, logical units), rows and columns (each >= 1).
    void GetPageGrid(QPoint *topLeft, int *rows, int *columns) const;
    // Page k (0-based, row by row from the top) or -1 for the whole grid;
    // empty (all zero) for an index past the grid.
    RtRect GetPageRect(int page) const;
    void CentrePageGrid();
    // Steps (not absolute) or a zoom value (absolute).
    void ZoomBy(int amount, bool absolute, bool redrawNow = true);
    void SetZoomPercent(int percent, bool redrawNow = true);
    int MinZoomStep() const { return m_minZoomStep; }
    QPoint ScrollPosition() const { return {m_scrollX, m_scrollY}; }
    // Zooms and scrolls so that a logical rectangle fills the client area.
    void ZoomToRect(const RtRect &rect);
    void UpdateScrollRanges();
    // Scrolls by device pixels (what the scroll bars and Ctrl+wheel do).
    void ScrollBy(int dx, int dy);
    bool PageNumbersShown() const { return m_showPageNumbers; }
    void SetShowPageBoundaries(bool boundaries, bool numbers);
    // Wheel: notches accumulate; Ctrl scrolls.
    void WheelAt(QPoint clientPoint, int delta, bool ctrl);
    // The scaling at which a printed page holds `totalRowHeight` logical
    // units down (rows) or across; 0 when there is none.
    int ScaleForRowsPerPage(int totalRowHeight, bool rows) const;
    // The height of one row with its gap (the main tree's tallest shown
    // band) while the rows have a uniform height, else 0.
    int RowPitch() const;
    // True when the rows have a uniform height and every shown band of the
    // main tree is exactly one pitch high.
    bool RowsScaledToFit() const;
    // Scales for `count` uniform rows per page (false without a uniform row
    // height); the dialog asking for the count, then that.
    bool ScaleToFitRowsPerPage(int count);
    // The screen mapping at 100% without page boundaries (zoom and page
    // boundaries kept as they were).
    void PrepareUnzoomedScreenDC(QPainter &painter);
    // "Scaling" (hundredths of a percent, kept within 50..999900) with the
    // diagram point at the client centre and the page grid kept where they
    // stand on the screen.
    void SetScaleKeepingCentre(int scale);
    // Zooms so that a rectangle (client pixels, or diagram units) fills the
    // client area, centred.
    void ZoomToRect(const QRect &rect, bool logical);

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreePainter;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    void GetWindowExtents(int *x, int *y) const;     // y negative
    void GetViewportExtents(int *x, int *y) const;
    void PrepareScreenPainter(QPainter &painter) const;
    bool SyncScrollBars();
    // Page metrics.
    RtPrinterPage m_printerPage;
    RtPrintableArea m_printable;
    int m_printerDpiY = 0, m_pageMmW = 0, m_pageMmH = 0;
    int m_pageScreenW = 0, m_pageScreenH = 0;
    int m_pageLogW0 = 0, m_pageLogH0 = 0, m_pageLogW = 0, m_pageLogH = 0;
    // Zoom and scrolling.
    int m_zoom = 0;
    int m_minZoomStep = 1;
    int m_scrollX = 0, m_scrollY = 0;
    int m_hMin = 0, m_hMax = 0, m_vMin = 0, m_vMax = 0;
    bool m_scrollDirty = true;
    bool m_syncingBars = false;
    int m_wheelRemainder = 0;
    bool m_showPageBoundaries = false, m_showPageNumbers = false;
    bool m_avoidPageBoundaries = false;
};
