#pragma once

// Small windows that others embed.
//
// CCloudIconWnd: a small icon drawn at the top-right of a floating tool
// window, beside its caption buttons, that marks it as a floating window;
// clicking it explains what a floating window is. The icon picture is chosen
// by the height of the owner's title bar (data/ui/float-icon-NNNN.svg).
//
// CQkBalloonTooltip: the balloon tip window; a click on it hides it.
//
// The tracking tip: the program's one balloon, titled "Possible Error", that
// a data-entry field shows under itself to point out a possible error in what
// was typed there (a date field's plausibility warning). It stays until the
// field hides it, the user clicks it, or the program is left.

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

class CCloudIconWnd : public QWidget
{
    Q_OBJECT
public:
    CCloudIconWnd();
    ~CCloudIconWnd() override;

    // False without an owner.
    bool Create(QWidget *owner, bool leaveRoom);
    // Places the icon at once, or once the event loop runs (several calls
    // before then place it once).
    void Reposition(bool deferred);
    void Show(bool show);
    bool RepositionPending() const { return m_pending; }
    int IconId() const { return m_iconId; }

    // The picture for a title bar of that height: 1098 up to 22 pixels, 1099
    // up to 30, 1100 up to 46, 1101 up to 62, 1102 above.
    static int IconIdForTitleHeight(int height);
    // Where the icon goes for an owner frame (global coordinates) with that
    // title-bar height.
    static QRect PlaceFor(const QRect &ownerFrame, int titleHeight, const QSize &icon, bool leaveRoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PlaceNow();
    QPointer<QWidget> m_owner; // not owned
    bool m_leaveRoom = false;
    bool m_pending = false;
    int m_iconId = 1098;
    QPixmap m_pixmap;
};

// Makes the mark of an owner window look after itself: made when the owner
// is first shown, placed again when it moves or is resized, and shown only
// while the owner is visible, not minimised and not covered by a modal
// window (the mark floats above every window, so it must not stay over a
// modal one). A child of the owner, which it watches through an event filter.
class CCloudIconFollower final : public QObject
{
    Q_OBJECT
public:
    explicit CCloudIconFollower(QWidget *owner);
    ~CCloudIconFollower() override;
    // Null before the owner was first shown.
    CCloudIconWnd *Icon() const { return m_icon.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_owner;   // the parent
    std::unique_ptr<CCloudIconWnd> m_icon;
    bool m_blocked = false;
};

class CQkBalloonTooltip : public QLabel
{
    Q_OBJECT
public:
    CQkBalloonTooltip();
    ~CQkBalloonTooltip() override;
    void ShowAt(const QString &text, const QPoint &globalPos);
    // The balloon on screen, or null.
    static CQkBalloonTooltip *Current();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// Shows the tracking tip with the text under the control (at anchor when
// given, else at UiGetTipAnchor). When the control that holds the tip is no
// longer visible the tip is hidden and forgotten instead. Nothing without a
// control.
void UiShowTrackingTip(QWidget *control, const QString &text, const QPoint *anchor = nullptr);
// Hides the tip when it belongs to the control (null: whichever control).
void UiHideTrackingTip(QWidget *control);
// The control the tip is shown for (null: none) and its text.
QWidget *UiTrackingTipControl();
QString UiTrackingTipText();
// The balloon window once made (null before the first tip).
CQkBalloonTooltip *UiTrackingTipWindow();
// Where a control's tip points (global): its bottom edge, at the smaller of
// its left edge plus its height and its right edge.
QPoint UiGetTipAnchor(QWidget *control);
