#pragma once

// CRelTreePainter: how the Diagram Window draws: the diagram with its
// background, page lines and numbers and the selection, the screen pass
// drawn in slices, and the pictures and pages made for export and books
// (reltreepaint.cpp, reltreeslices.cpp, reltreepdf.cpp, diagramexport.cpp,
// reltreebookpages.cpp). Owned by the view.

#include "diagram/ui/reltreeview.h"

class CRelTreePainter
{
    using ScaledBackgroundCopy = CRelTreeView::ScaledBackgroundCopy;
    using ScreenPass = CRelTreeView::ScreenPass;

public:
    explicit CRelTreePainter(CRelTreeView &view);
    ~CRelTreePainter();
    CRelTreePainter(const CRelTreePainter &) = delete;
    CRelTreePainter &operator=(const CRelTreePainter &) = delete;

    // What an empty window says to do (drawn in its middle); empty while it
    // shows a diagram or drawn items.
    QString EmptyHintText() const;
    // ---- pages for books and reports (reltreebookpages.cpp) ----
    // The page metrics of a book's page: a printable area of pw x ph pixels
    // at dpiX x dpiY (mmW x mmH millimetres); the diagram's scaling applies.
    void PrepareBookPage(int pw, int ph, int mmW, int mmH, int dpiX, int dpiY);
    // Where page k's centre lies in the diagram (the origin for a negative
    // page): the grid's top-left corner plus the page's column and row.
    QPoint BookPageCentre(int page) const;
    // Draws page k with the print options into a painter whose device area
    // of width x height the page fills.
    void DrawPageForBook(QPainter &painter, int width, int height, int page);
    // Page k as a picture of pw x ph pixels with the resolution dpiX x dpiY:
    // format 3 a JPEG file (quality 90), 8 a PNG file; other formats write
    // nothing. False without layers, for a page past the grid, when the
    // picture cannot be made or its file cannot be written; *failed is set
    // when drawing failed (a caller may free resources and try again).
    bool SavePageAsImage(int format, const QString &path, int pw, int ph, int mmW, int mmH, int dpiX, int dpiY,
                         int page, bool *failed);
    // Generation stripes closer than two device pixels are drawn through a
    // strip stretched over the window (on, the default) or one by one across
    // it (off: what a drawing test compares the strip with).
    void SetStripeStrips(bool on) { m_stripeStrips = on; }
    // ---- painting and printing ----
    // Draws the diagram into a painter prepared for the screen mapping (y
    // down, one painter unit per device pixel); the clip in logical units.
    void RenderScreen(QPainter &painter, const QRect &deviceClip, bool drawBackground);
    // The picture of Copy Diagram... and Save Diagram As (diagramexport.cpp):
    // null with the reason in *error when there is none or it is too large.
    QImage RenderExportPicture(const RtExportRequest &request, QString *error = nullptr);
    // The same picture painted into a device made for its size in pixels
    // (a metafile or a vector drawing); limitPixels refuses what a bitmap
    // could not hold. False with the reason in *error.
    bool RenderExport(const RtExportRequest &request, bool limitPixels,
                      const std::function<QPaintDevice *(const QSize &)> &device, QString *error = nullptr);
    bool IsPrinting() const { return m_printing; }
    // The background picture changed: loaded again on the next paint.
    void OnBackgroundChanged();
    // The faded background picture (null without one); loads it once.
    const QImage &BackgroundPicture();
    // Copies of the background picture scaled to a size in device pixels,
    // made once for each size and kept while the picture and the zoom stay
    // (a tiled background asks for one size for all its tiles).
    // ScaledBackgroundCount: copies kept; BackgroundScalings: copies made
    // since the view was made.
    int ScaledBackgroundCount() const { return int(m_scaledBackgrounds.size()); }
    int BackgroundScalings() const { return m_backgroundScalings; }
    void ForgetScaledBackgrounds() { m_scaledBackgrounds.clear(); }
    // Screen paints of a big diagram draw it in slices of about `ms`
    // milliseconds into a picture of the window, one slice per event-loop
    // turn, so that a zoom key (Ctrl+K, Ctrl+L, keypad plus or minus) ends
    // the pass at once; 0 draws every paint whole (reltreeslices.cpp). A
    // slice also ends after `maxUnits` sets or ancestor boxes (0: no limit).
    // Turning slices off ends a pass under way where it stands.
    void SetScreenSliceBudget(int ms, int maxUnits = 0);
    // Diagrams with fewer drawing units than this are drawn whole.
    void SetScreenSliceMinimum(int units) { m_sliceMinUnits = units; }
    bool ScreenPassPending() const;
    // Slices drawn by the last screen pass, and whether a key ended it.
    int ScreenPassSlices() const;
    bool ScreenPassAbandoned() const;

private:
    friend class CRelTreeView;
    friend class CRelTreeBuilder;
    friend class CRelTreeGeometry;
    friend class CRelTreeSelection;
    friend class CRelTreeDrag;
    friend class CRelTreeItemCommands;
    friend class CRelTreeBoxCommands;
    friend class CRelTreePaths;
    friend class CRelTreeFiles;

    CRelTreeView &m_view;

    // Paints through a sliced pass; false when the diagram is drawn whole.
    bool PaintSliced(QPainter &painter);
    void RunScreenSlice();
    void EndScreenPass();
    void DrawDiagram(QPainter &painter, const QRect &logicalClip, bool screen);
    void DrawBackground(QPainter &painter, const QRect &logicalClip, bool screen);
    void DrawGenerationStripes(QPainter &painter, const QRect &area, bool fill, bool lines, bool changesOnly);
    void FillSplitBackground(QPainter &painter, const QRect &area, bool screen);
    void DrawPageLines(QPainter &painter, const QRect &logicalClip, bool inner);
    void DrawPageNumbers(QPainter &painter);
    void DrawBackgroundPictures(QPainter &painter, const QRect &area);
    void DrawBackgroundPictureOnPage(QPainter &painter, const QRect &page, const QSizeF &natural, const QRect &area);
    // The picture drawn into target (logical units) from a scaled copy, or
    // repeated from the grid's corner over visible when tiled; false when
    // the painter cannot take a copy (not a bitmap, turned, or too big a
    // copy) and the caller draws the picture itself.
    bool DrawScaledBackground(QPainter &painter, const QRectF &target, const QRectF *visible);
    const QImage &ScaledBackground(const QSize &pixels);
    void DrawSelection(QPainter &painter);
    QRect PainterRect(const RtRect &r) const { return QRect(r.left, -r.top, r.Width(), r.Height()); }
    bool m_printing = false;
    bool m_repaintAfterPrint = false;
    bool m_drawing = false;
    bool m_stripeStrips = true;
    bool m_pageLinesAllowed = true;
    // The screen pass drawn in slices (null when none).
    std::unique_ptr<ScreenPass> m_pass;
    int m_sliceBudgetMs = 40;
    int m_sliceMinUnits = 400;
    int m_sliceMaxUnits = 0;
    int m_lastPassSlices = 0;
    bool m_lastPassAbandoned = false;
    // Background picture.
    QImage m_background;
    bool m_backgroundTried = false;
    std::vector<ScaledBackgroundCopy> m_scaledBackgrounds;   // newest last, a few at most
    int m_backgroundScalings = 0;
    void DrawBarMarkers(QPainter &painter);
};
