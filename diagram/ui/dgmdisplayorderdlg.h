#pragma once

// The Movement Control Box: a small tool window over the active Diagram
// Window that chooses how a drag moves boxes (box and bar, against a fixed
// point, whole trees, the whole diagram on its pages), sets the fixed point,
// shifts the selected box among its spouses or siblings in the diagram's
// order (the records stay as they are) and shows and sets the diagram's
// scale. One box for the whole program, bound to the active diagram view.
// User-interface thread only.

#include <QDialog>
#include <QIcon>
#include <QPointer>

class CRelTreeView;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

class CDgmDisplayOrderDlg : public QDialog
{
    Q_OBJECT
public:
    // The one box (null when closed).
    static CDgmDisplayOrderDlg *Instance();
    // Opens the box on the view at its remembered place near the view's top
    // right corner (nothing when it is open already: it is bound to the view).
    static CDgmDisplayOrderDlg *Open(CRelTreeView *view, QWidget *parent);
    // The Diagram menu's check item: opens the box, or closes it when open.
    static void Toggle(CRelTreeView *view, QWidget *parent);
    // Binds an open box to another view (a diagram activated) and refreshes it.
    static void Rebind(CRelTreeView *view);

    // The track bar's position for a scale (hundredths of a percent): 1 at
    // the top (100% and above) to 40 at the bottom (2.5% and below).
    static int TrackPosition(int scale);
    // The scale a track bar position stands for.
    static int ScaleAtPosition(int position);
    // The scale in percent as the edit shows it: "100%", "12.5%", "12.34%",
    // "12.05%".
    static QString PercentText(int scale);

    CRelTreeView *View() const { return m_view; }
    // The arrow icons, the mode controls and the scale from the view.
    void Refresh();
    void RefreshControls();
    // Up and down arrows for a diagram drawn sideways, left and right ones
    // otherwise.
    void UpdateArrowIcons();
    void UpdateScale();
    // 0 the left and right arrows, 1 the up and down ones.
    int IconSet() const { return m_iconSet; }

    ~CDgmDisplayOrderDlg() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CDgmDisplayOrderDlg(QWidget *parent);
    void Bind(CRelTreeView *view);
    void OnModeClicked();
    void OnSetFixedPoint();
    void OnShift(int id);
    void OnTrack(int position);
    void OnScaleEdited();
    void OnScaleFocusLost();
    // The box's place against the view's client area, remembered for the next
    // opening.
    void RememberPlace();
    static QIcon ArrowIcon(int id);

    QPointer<CRelTreeView> m_view;
    QRadioButton *m_boxBar = nullptr, *m_fixedPoint = nullptr, *m_tree = nullptr, *m_everything = nullptr;
    QPushButton *m_set = nullptr;
    QCheckBox *m_withinRow = nullptr;
    QToolButton *m_shift[4] = {};   // spouse earlier, later, sibling earlier, later
    QLineEdit *m_scale = nullptr;
    QSlider *m_track = nullptr;
    int m_createdHeight = 0;
    bool m_scaleHasFocus = false;
    bool m_inModeClick = false;
    bool m_updatingTrack = false;
    int m_iconSet = -1;
    QMetaObject::Connection m_selectionLink, m_destroyedLink;
};
