#pragma once

// The Media Window inside a view (sub-view kind 3): the media list, thumbnail
// grid, viewer and record form of media/ui hosted as the view's sub-view,
// passing the application's broadcast and open requests on; its commands
// are window commands of its kind (Register).
// The first Media Window open keeps its placement in slot 6, a second one
// in slot 7, any further one none; a slot is freed when its window goes.

#include "workspace/subview.h"

class CCommandRegistry;
class CMediaWnd;

class CSubViewMedia : public CSubView
{
    Q_OBJECT
public:
    explicit CSubViewMedia(CQkView *parentView);
    ~CSubViewMedia() override;

    CMediaWnd *Window() const { return m_window; }
    int InstanceSlot() const { return m_slot; }

    int GetViewKind() const override { return SubViewKind::Media; }
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    int GetPlacementIndex() const override;
    bool CanLock() const override { return true; }
    bool PrintsItself() const override { return false; }
    bool IsSelected(const void *) const override { return false; }
    void CommitEdits() override;
    void ClearContents() override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;
    bool FillDropDownMenu(QMenu *menu, int buttonId) override;
    // Active, the window takes the main frame's zoom box: the box shows the
    // viewer's zoom, and a zoom typed into it goes to the viewer.
    void OnActivate(bool activate, CQkView *activated, CQkView *deactivated) override;
    // The links tool bar follows the selected link and the viewer's mode.
    void OnIdle() override;

    // Registers the window kind and its window commands (the Media Window's
    // part of RegisterMediaUi).
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void ShowZoom(const QString &text);

    CMediaWnd *m_window = nullptr;   // child
    int m_slot = 0;
    QMetaObject::Connection m_zoomEdit;   // to the main frame's zoom box while active
};
