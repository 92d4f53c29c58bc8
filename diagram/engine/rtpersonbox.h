#pragma once

// The person box's text, size and drawing: each box says what the diagram's
// text scheme makes of its record, measures itself from that text (within the
// minimum, standard and maximum box dimensions and the text margins) and
// draws its frame and text. Registered as the engine's box measurer, so the
// layout places boxes of their measured size; there is no second box model.
//
// Coordinates: boxes live in the layout frame (y up). Drawing goes to a
// QPainter whose system has y growing downward, one unit per diagram unit:
// the layout point (x, y) is drawn at (x, -y).

#include "diagram/engine/rtboxsize.h"
#include "diagram/options/boxfeatures.h"
#include "media/pictureloader.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CDataNode;
class CMediaObject;
class CRtNode;
class CRtTreeGroup;
struct CRtPic;
struct RtRect;
class CTextFont;
class CTextTemplateLine;
class CTextTemplate;
class CTreeOpts;
class QPainter;
class QPainterPath;
class QColor;
class QSvgRenderer;

// One paragraph of a box's text.
struct RtBoxTextPara
{
    QString text;
    const CTextFont *font = nullptr;   // the scheme's; not owned
    int align = 0;                     // 0 left, 1 centred, 2 right, 3 justified
    int gapBefore = 0;                 // diagram units of a GAP line before it
    bool continues = false;            // continues the paragraph before it
    bool picture = false;              // the scheme's picture marker: the picture stands here (layout 2)
    // Indents in diagram units: the paragraph's first line, a line after a
    // line break inside the text, every other (wrapped) line.
    int indentFirst = 0, indentBreak = 0, indentWrapped = 0;
};

// Room the text leaves for a box picture while it is laid out (area
// coordinates, from the area's top): lines beside a side picture are
// shortened by `width` on `side` (1 left, 2 right) while they start above
// `height`; a picture within the text (layout 2) takes `room` at its marker,
// or below the last line, and `pictureTop` receives where that room begins.
struct RtTextWrap
{
    int side = 0;
    int width = 0, height = 0;
    int room = 0;
    int pictureTop = 0;
};

// The category of a box (text-scheme entries, pictures, box-type rules):
// 1 ancestor, 2 descendant (current and root family boxes), 3 spouse,
// 4 remarriage (a non-current family box, or the current one of generation 0
// in an other-families sub-tree), 5 proxy (boxes of an anchor set).
int RtBoxCategory(const CRtNode &box);

// What one measuring or drawing pass knows about a box: who it is and the
// features merged from its own set and the diagram's condition sets.
struct CRtBoxFeatures
{
    CDataNode *record = nullptr;   // not owned
    CDataNode *family = nullptr;   // not owned
    int category = -1;
    bool topAligned = true;        // icons hang below the box
    int sex = 3;                   // 0 male, 1 female, 2 unknown, 3 not yet known
    bool isRoot = false;           // the diagram's root box (main tree)
    bool proxySpouse = false;
    CTO_AccentSet features;        // merged and prepared
    QPen pen;                      // the border pen of the pass
};

// Classifies the box and merges its features: the box's own set first, then
// every condition set in list order (the default set last); the first set
// that enables a kind supplies it. `screen` picks the screen pen.
void RtResolveFeatures(const CRtNode &box, const CTreeOpts &options, CRtBoxFeatures &out, bool screen = true);
// The sex of a box's record as the feature rules count it (2 without a sex, 3 without a record).
int RtBoxSex(const CDataNode *record);

// Whether a family or spouse box carries the no-offspring marker ("No Child
// Mark"; rows aligned on their tops as drawn): no children here and the
// records say there are none. The room it takes on the box's children's side
// (below it in the layout frame): twice "No Child Offset".
bool RtNoOffspringMarked(const CRtNode &box, const CTreeOpts &options);
int RtNoOffspringRoom(const CRtNode &box, const CTreeOpts &options);

// The outline of a box shape (0-4) around a painter-frame rectangle, `corner`
// being the scaled corner size (an even value); empty for no box.
QPainterPath RtBoxShapePath(const QRect &r, int shape, int corner);

class CRtPersonBoxes : public CRtBoxMeasurer, public CPictureClient
{
public:
    // The scheme is not owned and must outlive this object; its fonts are
    // prepared for `logicalDpi` diagram units per inch.
    CRtPersonBoxes(CTextTemplate *scheme, int logicalDpi);

    // The box's text, line by line, after the scheme's conditions and groups.
    // The box's paragraphs from the text scheme; the options say whether
    // private passages of long texts show (none: they do not).
    std::vector<RtBoxTextPara> BoxText(const CRtNode &box, const CTreeOpts *options = nullptr) const;
    // The scheme's event list (EVNATT) for a box: one paragraph per fact of
    // the person ("Label spouse date, place."), then, as the line asks, the
    // fact's notes and its address as paragraphs of their own. Nothing for a
    // box without a person.
    void WriteEventsText(const CRtNode &box, const CTextTemplateLine &line, const CTextFont *font, int gapBefore,
                         std::vector<RtBoxTextPara> &out) const;
    // The scheme's text for a box without a record (NO_REC); nothing for a
    // box with one, or when the text is empty.
    void WriteNoRecordText(const CRtNode &box, const CTextTemplateLine &line, const CTextFont *font,
                           int gapBefore, std::vector<RtBoxTextPara> &out) const;
    // Lays the text out in `area` (painter frame, y down), word-wrapped at
    // the area's width; with a painter it is drawn. Returns the size used
    // (widest line, total height). A colour (the box features' text colour)
    // replaces the colour of the fonts that allow it; with `everyFont` (black
    // and white output) every font's.
    QSize LayoutText(const std::vector<RtBoxTextPara> &paras, const QRect &area, QPainter *painter,
                     const QColor *colour = nullptr, RtTextWrap *wrap = nullptr, bool everyFont = false) const;

    // Chooses the box's picture (the n-th picture link of its record, or a
    // silhouette) for the category's picture switch, sizes it and adds it
    // to the text size (drawing frame, text margins included); the box's
    // picture is made, changed or dropped.
    void SizePicture(CRtNode &box, const CTreeOpts &options, int &width, int &height, bool show, int sex) const;
    // Pixel size of the male or female silhouette (0 x 0 without one).
    QSize SilhouetteSize(bool male) const;

    QSize MeasureBox(const CRtNode &box, const CTreeOpts &options) override;
    // Room for the icons below (or above) the box.
    void MeasureExtents(const CRtNode &box, const CTreeOpts &options, RtMargins &extents) override;
    // Shadow, shape, fill, text, icons and (for a selected box) handles of one
    // box; nothing for a box outside `clip` unless it is selected (painter
    // frame; an empty clip draws everything).
    void DrawBox(const CRtNode &box, const CTreeOpts &options, QPainter &painter, const QRect &clip = QRect()) const;
    // The box's frame alone (and its handles when selected), drawn again
    // over what a route drew across it.
    void DrawFrameAgain(const CRtNode &box, const CTreeOpts &options, QPainter &painter) const;
    // The focus frame: four bars of half the handle size either side of the
    // box's edges, in device pixels (screen drawing only).
    void DrawFocusFrame(const CRtNode &box, QPainter &painter) const;

    // Lays out (measuring: only counts) the icons of every condition set that
    // matches the box, in rows below a top-aligned box (above otherwise),
    // wrapping at the box's width. Returns the room taken beyond the box edge.
    int DrawIcons(const CRtNode &box, const CTreeOpts &options, CRtBoxFeatures &features, QPainter *painter) const;

    int LogicalDpi() const { return m_dpi; }
    // The height in pixels of the copy kept for a picture `height` diagram
    // units tall: the picture-resolution preference may make it smaller.
    int KeptPictureHeight(int height) const;

    // ---- pictures in the background ----
    // With backgroundPictures (the diagram window sets it), a picture whose
    // size is not known yet waits (state 1) at its target size while the
    // media library's picture loader reads it, and screen drawing never reads
    // a file: a copy that is not there yet is asked for and left out until
    // it arrives. Printing and export read what they draw at once.
    bool backgroundPictures = false;
    // The text of a field that a scheme line references, in the diagram's
    // language (the Diagram Window sets it for a diagram with a language
    // pack); unset, or false: the field's own text.
    std::function<bool(const CDataNode &field, int size, int format, QString *out)> fieldText;
    // The records behind the diagram's context names in box texts
    // (%CUR_DGM_ROOT% and its families: data-reference roots 9 to 11), set
    // by the Diagram Window; unset, or null: none. The root of the box's
    // own tree (roots 7 and 8) comes from the tree.
    std::function<CDataNode *(int rootKind)> contextRoots;
    // The user's own silhouette picture of a sex (the window's, from its
    // chart or the user's folders), drawn instead of the program's drawing;
    // null or an empty picture: the program's.
    std::function<const QImage *(bool male)> userSilhouette;
    // Told on the user-interface thread when pictures arrived; the window
    // then calls ApplyArrivedPictures (once for many arrivals, on a timer).
    std::function<void()> onPicturesArrived;
    // The visible boxes of the group whose pictures waited and have arrived
    // take their sizes: 0 nothing changed, 1 draw again, 2 a picture's size
    // changed (measure the boxes and lay them out again).
    int ApplyArrivedPictures(CRtTreeGroup &group);
    // True once after pictures arrived: a box that asked for its copy while
    // drawing (its size known from a saved chart) shows it only on a repaint.
    bool TakeArrivals()
    {
        const bool any = m_newArrivals;
        m_newArrivals = false;
        return any;
    }
    // Pictures asked for that have not arrived (held ones too).
    int WaitingPictures() const { return int(m_requested.size()); }
    // Loading in phases (the diagram window sets it): a picture asked for
    // waits here until the window lets it go to the loader, so that the
    // window decides the order: its root's pictures first, then those of
    // the boxes in sight, then the rest (the loader reads in the order
    // asked).
    bool holdRequests = false;
    int HeldRequests() const { return int(m_held.size()); }
    // Told of every request of any person boxes as it goes to the loader
    // (tests follow the order); empty: none.
    static inline std::function<void(const CPictureRequest &)> onRequestSent;
    // Passes on the held requests of these boxes' pictures, in the boxes'
    // order; how many went.
    int ReleaseHeld(const std::vector<const CRtNode *> &boxes);
    // Passes on every held request, in the order asked.
    int ReleaseAllHeld();
    void PictureLoaded(const CPictureResult &result) override;

    // The drawing target: the screen uses the screen pens and draws the focus
    // frame; print and export use the device pens.
    bool screenTarget = true;
    bool blackAndWhite = false;
    bool suppressHandles = false;
    bool filledHandles = false;
    QRgb handleColour = 0xff000080;

private:
    struct Icon
    {
        std::shared_ptr<QSvgRenderer> svg;
        std::shared_ptr<QImage> image;
        bool fixedSize = true;   // vector and PNG icons take the options' icon size
        bool ok = false;
    };
    const Icon &LoadIcon(const CTO_AccentSet &set) const;
    QSize IconSize(const Icon &icon, const CTO_AccentSet &set, const CTreeOpts &options) const;
    void DrawHandles(const CRtNode &box, QPainter &painter) const;
    void DrawPicture(const CRtNode &box, const CTreeOpts &options, QPainter &painter, const QRect &area,
                     int pictureTop) const;
    QSvgRenderer *Silhouette(bool male) const;
    const QImage *UserSilhouette(bool male) const;
    // The picture's pixel size and resolution from what is known (a load
    // that arrived, or the item when it is in memory), or it waits and is
    // asked for; without background loading the item is read at once.
    void StartPictureLoad(CRtPic &pic, CMediaObject *media, int target) const;
    void RequestPicture(const QString &path, const Rect &frame, int height) const;
    // A copy of the picture's part at its drawn size in diagram units.
    const QImage &PictureImage(const CRtPic &pic) const;
    // That copy at a size in device pixels (kept per size).
    const QImage &DeviceCopy(const QImage &image, QSize size) const;

    CTextTemplate *m_scheme;   // not owned
    int m_dpi;
    mutable std::map<QString, Icon> m_icons;   // by full path
    mutable std::map<QString, QImage> m_pictures;   // scaled copies by file, frame and height
    mutable std::map<std::pair<qint64, std::pair<int, int>>, QImage> m_deviceCopies;
    mutable std::shared_ptr<QSvgRenderer> m_silhouettes[2];   // male, female; loaded on first use
    mutable bool m_silhouettesTried = false;
    // Background loads, by file and frame ("path|l,t,r,b"): what arrived
    // (a failed read has an empty size), the copies the loader made (at most
    // the asked height), and the requests not answered yet (key and height).
    struct Arrived
    {
        bool ok = false;
        QSize pixels, resolution;
        bool wholeCopy = false;   // the kept copy is the frame at its own size (not shrunk)
    };
    mutable std::map<QString, Arrived> m_arrived;
    bool m_newArrivals = false;
    mutable std::map<QString, QImage> m_loaded;
    mutable std::set<std::pair<QString, int>> m_requested;
    // Requests held for the window (holdRequests), in the order asked, each
    // with its key (the picture's file and frame).
    mutable std::vector<std::pair<QString, CPictureRequest>> m_held;
};

// Half the size of a selection handle in device pixels (3 at 96 pixels per inch).
int RtHandleHalfSize(int screenDpi = 96);

// The box in the drawing frame (turned by its group's orientation; y up).
RtRect RtDrawingRect(const CRtNode &box);
// The box in the painter frame (the drawing frame with y down).
QRect RtPainterRect(const CRtNode &box);
