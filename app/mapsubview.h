#pragma once

// The Map Window inside a view (sub-view kind 6): the map window of map/ui
// hosted as the view's sub-view, filled by the application's show-on-map
// requests and kept up to date by the application's broadcast.

#include "app/subview.h"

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
    bool OnCommand(int commandId) override;
    bool OnUpdateCommand(int commandId, bool *enabled, bool *checked) override;
    QString UnavailableReason(int commandId) const override;

    // Registers the factory that makes Map Windows (start-up), unless one is
    // there, and starts the geocoding client.
    static void Register();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CMapDlg *m_window = nullptr;   // child
};
