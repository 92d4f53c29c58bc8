#pragma once

// CUTabCtl: the program's own tab strip. A row of tabs along the top of a
// rectangle, an optional caption at the left, optional history buttons (back
// and forward) before the tabs and a pair of scroll buttons at the right end
// when the tabs do not fit. It holds no pages: it reports selection changes to
// its owner through CUTabCtlSink, and the owner shows the page of the selected
// tab inside GetPageRect. The owner also chooses every colour through the
// sink.
//
// Windowed (CreateWnd): the strip is a child widget of its own. Windowless
// (Create): the strip lives in a rectangle of its parent, which calls Draw
// from its paint handler and forwards presses and releases to OnLButtonDown /
// OnLButtonUp; invalidation and the strip's buttons go to the parent.
//
// Styles: 0 slanted folder tabs on a page with cut corners (the one every
// window uses), 1 raised three-dimensional tabs, 2 filled tabs.
//
// The sink is not owned and required. UI thread only.

#include "core/geometry.h"
#include "ui/ubutton.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CUTabCtl;
class QPainter;

struct CUTabCtlItem
{
    QString text;
    int value = 0;
    void *object = nullptr;   // the owner's; not owned
    int width = 0;            // drawn width without the slant
    int fullWidth = 0;
    int shortWidth = 0;
    int imageOnlyWidth = 0;
    bool arrow = false;
    bool noText = false;
    int image = 0;            // picture id, or in image mode an image index (-1 none)
    QPixmap bitmap;           // the loaded picture (not in image mode)
    QString shortText;        // first word + "..." (shrinkable strips)
};

class CUTabCtlSink
{
public:
    virtual ~CUTabCtlSink() = default;
    // 0: value is the caller's for SetCurSel; after a click true when the
    // focus was on the strip's own window.
    virtual void TabSelected(CUTabCtl *strip, int index, int value) {}
    virtual void TabLeaving(CUTabCtl *strip, int index) {}
    virtual void AfterPaint(CUTabCtl *strip, QPainter *painter) {}
    // Image mode only: true when an image was drawn.
    virtual bool DrawTabImage(CUTabCtl *strip, QPainter *painter, const QRect &textRect,
                              const CUTabCtlItem &tab) { return false; }
    virtual void MouseMove(CUTabCtl *strip, int flags, int x, int y) {}
    // True: the key is consumed.
    virtual bool KeyDown(CUTabCtl *strip, int key, int repeat, int flags) { return false; }
    virtual void SetFocus(CUTabCtl *strip, QWidget *losing) {}
    virtual void KillFocus(CUTabCtl *strip, QWidget *getting) {}
    // True: the owner manages the scroll buttons.
    virtual bool UpdateScrollButtons(CUTabCtl *strip) { return false; }
    // True: the owner scrolled.
    virtual bool Scroll(CUTabCtl *strip, bool back) { return false; }
    // Style 0, a click on the current tab; false: the strip takes the focus.
    virtual bool ClickOnSelected(CUTabCtl *strip) { return false; }
    virtual ColorRef HighlightColour();          // 11
    virtual ColorRef LightColour();              // 12
    virtual ColorRef SelectedTabFill3d();        // 13
    virtual ColorRef ShadowColour();             // 14
    virtual ColorRef DarkShadowColour();         // 15
    virtual ColorRef UnselectedTabFill3d();      // 16
    virtual ColorRef SelectedFill();             // 17 (style 0: tab and page)
    virtual ColorRef UnselectedFill();           // 18
    virtual ColorRef SelectedOutline();          // 19
    virtual ColorRef UnselectedOutline();        // 20
    virtual ColorRef BackgroundColour();         // 21
    virtual void BackClicked(CUTabCtl *strip) {}      // 22
    virtual void ForwardClicked(CUTabCtl *strip) {}   // 23
};

class CUTabCtl : public QWidget, public CUButtonSink
{
    Q_OBJECT
public:
    static constexpr int kButtonId = 9999;
    static constexpr int kButtonSize = 16;
    static constexpr int kSliverWidth = 6;

    explicit CUTabCtl(QWidget *parent = nullptr);
    ~CUTabCtl() override;

    // Windowed strip (objectName = id). Option 1: the alternative scroll
    // pictures. A null font takes the default (Tahoma 8 pt, owned).
    bool CreateWnd(int style, int options, const QRect &rect, QWidget *parent, int id,
                   const QFont *font, CUTabCtlSink *sink);
    // The windowed strip of a window that places its pages inside it: the
    // same as CreateWnd.
    bool CreateWindowed(int style, int options, const QRect &rect, QWidget *parent, int id, const QFont *font,
                        CUTabCtlSink *sink)
    {
        return CreateWnd(style, options, rect, parent, id, font, sink);
    }
    // Windowless strip in a rectangle of parent. Option 2: shrinkable.
    bool Create(int style, int options, const QRect &rect, QWidget *parent, const QFont *font,
                CUTabCtlSink *sink);
    bool CreateHistoryButtons();
    void SetTabFont(const QFont &font);
    void SetCaption(int width, const QString &text);
    void SetBounds(const QRect &rect, const QRect *neighbour = nullptr);
    void SetImageMode(bool on) { m_imageMode = on; }

    int AddTab(const QString &text, int value = 0, void *object = nullptr, int unused = 0,
               bool arrow = false, int image = 0, int position = 0, bool noText = false);
    void SetTabText(int index, const QString &text, bool remeasure = true);
    void DeleteTab(int index);
    void DeleteAllTabs();
    int SetCurSel(int index, bool notifyWhenSame = false, int value = 0);
    bool MoveTab(bool left);
    void ResetScroll();
    void EnableBackButton(bool enable);
    void EnableForwardButton(bool enable);
    void EnsureVisible(int index);
    void Scroll(bool back);
    void UpdateScrollButtons();

    bool GetPageRect(QRect *rect) const;
    // The page rectangle in the parent's coordinates (a windowed strip's
    // own rectangle is moved by the strip's position).
    bool GetRectInParent(QRect *rect) const;
    QSize GetMinimumSize() const;
    // The width of the bounds that shows every tab whole, unscrolled.
    int NeededWidth() const;
    void Draw(QPainter *painter, const QRect &updateRect);
    void OnLButtonDown(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);

    // Geometry (in the bounds' coordinates: the parent's for a windowless
    // strip, the strip's own otherwise). A tab without a place gives false.
    bool GetTabRect(int index, QRect *rect, bool withSlant = false, bool fromFirst = false,
                    QPoint *slantEnd = nullptr) const;
    int HitTest(int x, int y) const;
    void FindLastVisible(int *last, bool *allFit, bool *noneVisible, bool leaveRoom) const;
    void ShrinkTabs(const QRect &bounds);

    int GetCurSel() const { return m_curSel; }
    int FirstVisible() const { return m_firstVisible; }
    int Count() const { return int(m_tabs.size()); }
    const CUTabCtlItem &Tab(int index) const { return m_tabs.at(index); }
    int TabHeight() const { return m_tabHeight; }
    int SlantWidth() const { return m_slant; }
    int TabGap() const { return m_gap; }
    int TextIndent() const { return m_indent; }
    int CaptionWidth() const { return m_captionWidth; }
    QRect Bounds() const;
    bool IsWindowless() const { return m_windowless; }
    CUButton *ScrollBackButton() const { return m_scrollBack; }
    CUButton *ScrollForwardButton() const { return m_scrollForward; }
    CUButton *HistoryBackButton() const { return m_historyBack; }
    CUButton *HistoryForwardButton() const { return m_historyForward; }

    // CUButtonSink
    void OnButtonClicked(CUButton *button) override;
    bool OnButtonEraseBkgnd(CUButton *button, ColorRef *colour) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool createCommon(int style, int options, const QFont *font);
    void recalcMetrics();
    void measureTab(CUTabCtlItem &tab) const;
    QWidget *host() const;   // where buttons live and invalidation goes
    void invalidate(const QRect &r);
    void invalidateRow();
    void placeHistoryButtons();
    void placeScrollButtons();
    void clickAt(int x, int y);
    void drawStyle0(QPainter &p);
    void drawStyle3d(QPainter &p);
    void drawContent(QPainter &p, const CUTabCtlItem &tab, QRect textRect);
    QColor colour(ColorRef (CUTabCtlSink::*slot)()) const;
    int limit() const;
    void findLastVisible(int clip, int *last, bool *allFit, bool *noneVisible) const;

    int m_curSel = -1;
    int m_firstVisible = -1;
    QList<CUTabCtlItem> m_tabs;
    CUTabCtlSink *m_sink = nullptr;   // not owned
    QFont m_font;
    int m_captionWidth = 0;
    int m_sliver = kSliverWidth;
    QString m_caption;
    int m_tabHeight = 0;
    int m_slant = 0;
    int m_gap = 0;
    int m_indent = 0;
    int m_marginX = 0;
    int m_marginY = 0;
    int m_style = 0;
    int m_scrollBackImage = 572;
    int m_scrollForwardImage = 573;
    QPixmap m_glyph;
    QPointer<QWidget> m_parent;   // not owned
    QRect m_bounds;               // windowless: in the parent's client coordinates
    bool m_windowless = false;
    bool m_created = false;
    bool m_hasFocus = false;
    bool m_historyCreated = false;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    QPointer<CUButton> m_historyBack;      // owned through Qt parenting
    QPointer<CUButton> m_historyForward;
    QPointer<CUButton> m_scrollBack;
    QPointer<CUButton> m_scrollForward;
    int m_imageTextGap = 7;
    bool m_imageMode = false;
    bool m_shrinkable = false;
    QRect m_neighbour;
    bool m_hasNeighbour = false;
    bool m_belowNeighbour = false;
    int m_pressedTab = -1;
};
