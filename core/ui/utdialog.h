#pragma once

// Dialog and window helpers: data exchange with controls, combo boxes filled
// from tables, American spelling of captions, showing and placing windows.
//
// Controls are found by their object name, which is their control id
// ("2912"); a control that is not there is ignored. Data exchange follows the
// framework's convention: save = true reads the controls into the values,
// false shows the values in the controls.

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QLabel;
class QWidget;

// ---- data exchange ----

// A check box with a bool (ticked = true).
void UtDDXCheckBool(QWidget *dialog, bool save, int controlId, bool *value);
// A drop-down list's selection with an index; an index out of range selects item 0.
void UtDDXComboIndex(QWidget *dialog, bool save, int controlId, int *value);
// An edit showing an integer scaled by 10^decimals as a decimal number with a
// suffix ("12.5%" for 1250 with 2 decimals). Reading skips leading blanks,
// takes the leading digits, then after a point up to `decimals` digits (the
// missing ones count as 0); anything after is ignored.
void UtDDXFixedPoint(QWidget *dialog, bool save, int controlId, int decimals,
                     const QString &suffix, int *value);
// (The text forms are UtFormatFixedPoint / UtParseFixedPoint of core/utformat.h.)

// ---- combo boxes ----

struct UtComboItem
{
    int controlId;
    const char *text; // UTF-8
};
struct UtComboDataItem
{
    int controlId;
    const char *text; // UTF-8
    qint64 data;
};

// Adds each item's text to its control's combo box; a combo box is emptied
// when its id first appears in the table. With americanSpelling the texts
// are converted; with indexAsData each item's index within its combo box
// becomes its item data.
void UtFillComboBoxes(QWidget *dialog, const UtComboItem *items, int count,
                      bool americanSpelling, bool indexAsData);
// The same with each entry's own item data.
void UtFillComboBoxesWithData(QWidget *dialog, const UtComboDataItem *items, int count,
                              bool americanSpelling);
// Index of the first item whose data equals the value, -1 when none.
int UtFindComboItemByData(const QComboBox *combo, qint64 data);
// Selects the first item with that data; false when there is none.
bool UtSelectComboByData(QComboBox *combo, qint64 data);
// The data of the selected item; false when nothing is selected.
bool UtGetComboSelData(const QComboBox *combo, qint64 *out);

// ---- captions ----

// The "window text" of a control: a label's or button's text, an edit's
// text, a group box's title, otherwise the window title.
QString UtGetWindowText(const QWidget *widget);
void UtSetWindowText(QWidget *widget, const QString &text);
// Sets the text only when it differs (texts over 256 characters are always set).
void UtSetWindowTextIfChanged(QWidget *widget, const QString &text);
// Rewrites the control's text in American spelling ("Colour" becomes "Color").
void UtDlgItemToAmericanSpelling(QWidget *dialog, int controlId);

// ---- windows ----

// Shows or hides the window only when its state differs.
void UtShowWindow(QWidget *window, bool show);
// A word-wrapped label that keeps all its lines: at least minChars average
// characters wide and as tall as its text needs at that width, so that a
// window laid out from size hints (which know nothing of wrapping) never
// cuts it, at any font size.
void UtReserveWrappedLabel(QLabel *label, int minChars);
// True when the focus widget is the window or one of its descendants.
bool UtFocusIsWithin(const QWidget *window);
inline bool UtFocusIsWithinWnd(const QWidget *window) { return UtFocusIsWithin(window); }
// Moves the child so that its top-left corner lies at the offsets (negative
// taken as 0) from the parent's client origin, pulled back so that it stays
// inside the parent's client area.
void UtPlaceChildWindow(QWidget *parent, QWidget *window, int x, int y);
// A remembered window rectangle (frame geometry, global) placed on the
// screens as they are now: on the screen it overlaps most (the primary one
// when it overlaps none), no larger than that screen's available area, and
// moved in so that all of it, title bar first, can be seen. A rectangle saved
// at another scale or on a screen since removed comes back usable.
QRect UtFitOnScreens(const QRect &rect);
// The same within one area (a screen's available area): no larger than it,
// moved in so that all of it, the top and left edges last, lies inside.
QRect UtFitInArea(const QRect &rect, const QRect &area);
// The client rectangle of a window whose frame (title bar and borders around
// the client, the margins) must be seen: client and frame fitted as one by
// UtFitOnScreens, the client returned.
QRect UtFitClientOnScreens(const QRect &client, const QMargins &frame);
// Sets a top-level window's geometry (its client area) from a remembered
// rectangle, fitted with its frame: the frame's own margins once the window
// manager has given them, before that a title bar and borders of usual size
// (a client as large as the screen would put the title bar above its top).
void UtRestoreWindowGeometry(QWidget *window, const QRect &rect);
// Restores a saved QWidget::saveGeometry() block, then fits the window.
bool UtRestoreWindowGeometry(QWidget *window, const QByteArray &saved);
// The control with that id inside the dialog, or null.
QWidget *UtDlgItem(QWidget *dialog, int controlId);

// Mouse messages UtTrackMouseInRect reports (the Windows numbers callers compare).
inline constexpr int kWmLButtonUp = 0x0202;
inline constexpr int kWmRButtonUp = 0x0205;

struct Rect;
class QPoint;

// Captures the mouse for the window and runs a local event loop: a move
// outside the rectangle (window coordinates) ends it; a left or right button
// release stores kWmLButtonUp / kWmRButtonUp and the point and ends it
// (true); button presses are swallowed; a key press or a close of the window
// is handled and then ends it; everything else is handled normally. False
// when the window is destroyed meanwhile or the loop ends otherwise.
bool UtTrackMouseInRect(QWidget *window, const Rect &rect, int *message, QPoint *point);
