#pragma once

// The Map Window inside a view (sub-view kind 6): the map window hosted as
// the view's sub-view, filled by the application's show-on-map requests and
// kept up to date by the application's broadcast. Its kind and the commands
// it handles (zoom, view all markers, world view, marker dragging, and the
// tools not built yet with their reasons) are registered from RegisterMapUi.

#include "workspace/subview.h"

class CCommandRegistry;
class CMapDlg;

class CSubViewMap : public CSubView
{
    Q_OBJECT
public:
    explicit CSubViewMap(CQkView *parentView);

    CMapDlg *Window() const { return m_window; }

    int GetViewKind() const override { return SubViewKind::Map; }
    void GetShortTitle(QString &out) const override;
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    // MapMarkers requests: kind 0 all places, 1 the place record, 2 all
    // individuals, 3 the individual, 4 just the window.
    bool OpenRequest(const CSubViewOpenRequest &request) override;

    // From RegisterMapUi: the window kind (unless a maker is there) and its
    // window commands; starts the geocoding client.
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CMapDlg *m_window = nullptr;   // child
};
