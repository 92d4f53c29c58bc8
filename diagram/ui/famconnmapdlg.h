#pragma once

// The Family Connection Mapper: a tool window listing the routes of the
// active Diagram Window (latest at the top), in which the user creates,
// formats, orders, deletes and clears routes, puts the selected boxes on a
// route or takes them off by its check, selects a route's boxes and
// connects two selected boxes. One window for the whole program, bound to
// one diagram view. CFamConnRouteDlg creates or formats one route.
// User-interface thread only.

#include "core/geometry.h"

#include <QDialog>
#include <QPointer>
#include <QRgb>

#include <functional>

class CRelTreeView;
class CRtRouteListBox;
class CUComboPtSize;
class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
struct CRtRoute;

class CFamConnRouteDlg : public QDialog
{
    Q_OBJECT
public:
    // A route to format, or null for a new one (its colour from the palette
    // by the number of routes listed; -1: red).
    CFamConnRouteDlg(QWidget *parent, const CRtRoute *route, int routeCount);
    void accept() override;
    // The palette of new routes, by the number of routes listed (mod 10).
    static QRgb PaletteColour(int count);
    void SetColour(QRgb colour);

    QRgb colour = 0;
    int thickness = 12;   // quarter points
    int type = 0;         // 0 solid, 1 match existing line styles
    QCheckBox *SaveOptions() const { return m_save; }
    CUComboPtSize *Width() const { return m_width; }
    QComboBox *TypeList() const { return m_type; }

private:
    QPushButton *m_colour = nullptr;
    CUComboPtSize *m_width = nullptr;
    QComboBox *m_type = nullptr;
    QCheckBox *m_save = nullptr;
    QWidget *m_sample = nullptr;
};

class CFamConnMapDlg : public QDialog
{
    Q_OBJECT
public:
    // The one window (null when closed).
    static CFamConnMapDlg *Instance();
    // The Diagram menu's command: opens the window bound to the view, or
    // closes it when it is open.
    static void Toggle(CRelTreeView *view, QWidget *parent);
    // Rebinds an open window to another view (a diagram activated).
    static void Rebind(CRelTreeView *view);

    CRelTreeView *View() const { return m_view; }
    CRtRouteListBox *RouteList() const { return m_list; }
    // Lists the view's routes, the latest at the top (a view without any gets
    // one in the default route settings).
    void FillRouteList();
    // Each route's check from the selected boxes: none, all or some carry it.
    void RefreshChecks();
    // The selected item and its route id (-1 and 0 when none).
    int GetSelectedRoute(int *routeId) const;

    // The window's commands (buttons, tool bar and its menu).
    bool NewRoute();
    bool FormatRoute();
    void DeleteRoute();
    void MoveUp();
    void MoveDown();
    bool ConnectTwoBoxes();
    void ClearRoute();
    void SelectRouteBoxes();
    void OnCheckChanged(int index);
    // Routes a test answers the route dialog with (null: the real dialog).
    std::function<bool(CFamConnRouteDlg &)> runRouteDialog;

    ~CFamConnMapDlg() override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit CFamConnMapDlg(QWidget *parent);
    void Bind(CRelTreeView *view);
    void UpdateControls();
    bool RunRouteDialog(CFamConnRouteDlg &dlg);

    QPointer<CRelTreeView> m_view;
    CRtRouteListBox *m_list = nullptr;
    QPushButton *m_format = nullptr;
    QToolButton *m_delete = nullptr, *m_up = nullptr, *m_down = nullptr, *m_connect = nullptr, *m_menu = nullptr;
    QMetaObject::Connection m_selectionLink, m_destroyedLink;
    bool m_initialising = true;   // its own placing is not remembered
};
