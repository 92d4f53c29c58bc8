#pragma once

// The Map Window inside a view (sub-view kind 6): the map window hosted as
// the view's sub-view, filled by the application's show-on-map requests and
// kept up to date by the application's broadcast. Its kind and the commands
// it handles (the Map menu, the map tool bar, the keys) are registered from
// RegisterMapUi.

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
    // MapMarkers requests: kind is the MapMode (ui/commands/commandregistry.h).
    bool OpenRequest(const CSubViewOpenRequest &request) override;
    // The current set's name and " - Map Window".
    void GetLongTitle(QString &out) const override;
    void ClearContents() override;
    // The application may not reuse a locked Map Window.
    bool CanLock() const override { return true; }
    // Activation brings up the map's status bar with the project language.
    void OnActivate(bool activate, CQkView *activated, CQkView *deactivated) override;
    // Printing: the map over as many pages as its size needs, with the credit
    // line under it; without a printer the pages go to a PDF file.
    bool CanPrintPreview() const override { return true; }
    bool CanSaveAsPdf() const override { return true; }
    int GetPrintPageCount() const override;
    void PrintPage(QPainter &painter, const QRect &pageRect, int page) override;
    // The page size of the current print layout in screen pixels.
    QSize PageScreenPixels() const;

    // From RegisterMapUi: the window kind (unless a maker is there) and its
    // window commands; starts the geocoding client.
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CMapDlg *m_window = nullptr;   // child
};
