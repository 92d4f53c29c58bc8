#pragma once

// CSubView: the common base of the eight main windows (Focus, Records,
// Diagram, Media, Query, Report/Book, Map and Web Search). A sub-view fills its
// view's client area; the view passes it commands, updates and activation.
// The virtual operations keep the base behaviour that windows not overriding
// them rely on.
//
// CEmptySubView stands in for a kind whose window is not built yet: it shows
// the window's title and nothing else, so every kind can be opened.
//
// Windows of other libraries register their class for a kind with
// CQkView::RegisterSubViewFactory. User-interface thread only.

#include <QString>
#include <QWidget>

class CQkView;
class CRecordNode;

// The sub-view kinds, numbered as stored placements and menus number them.
namespace SubViewKind {
enum : int {
    Focus = 0,
    Records = 1,
    Diagram = 2,
    Media = 3,
    Query = 4,
    Report = 5,
    Map = 6,
    WebSearch = 7,
    Count = 8,
};
} // namespace SubViewKind

class CSubView : public QWidget
{
    Q_OBJECT
public:
    explicit CSubView(CQkView *parentView);
    ~CSubView() override;

    CQkView *GetParentView() const { return m_view; }
    int GetSequenceNumber() const { return m_sequence; }

    // 1: creates the window inside the view; false on failure.
    virtual bool Create(CQkView *parentView, int id, void *argument);
    // 2, 3: the window's current / focused object of a class (null = any).
    virtual void *GetCurrentObject(const char *className, bool *askFocused);
    virtual void *GetFocusedObject(bool *found, const char *className);
    // 4
    virtual void GetPropertyBoxRecord(CRecordNode **record, bool *flag);
    // 5-9
    virtual int GetViewKind() const { return -1; }
    virtual int GetSubKind() const { return 0; }
    virtual void GetShortTitle(QString &out) const { out.clear(); }
    virtual void GetLongTitle(QString &out) const { GetShortTitle(out); }
    virtual void GetTypeCaption(QString &out) const { GetShortTitle(out); }
    // 10: the application's change broadcast.
    virtual void OnUpdate(CQkView *sender, int hint, void *object) {}
    // 11, 12
    virtual void Refresh() { OnUpdate(nullptr, 0, nullptr); }
    virtual void ClearContents() {}
    virtual bool IsSelected(const void *object) const { return false; }
    // 14: activation switches to the default status bar and this window's menu.
    virtual void OnActivate(bool activate, CQkView *activated, CQkView *deactivated);
    virtual bool CanLock() const { return false; }
    virtual void CommitEdits() {}
    virtual int GetPlacementIndex() const { return -1; }
    virtual void OnPlacementRestored() {}
    virtual bool QueryClose(bool closingFile) { return true; }
    virtual void OnPrinterChanged() {}
    virtual bool OnPreparePrinting() { return false; }
    virtual void OnIdle() {}
    // A command routed to this window first; true when handled.
    virtual bool OnCommand(int commandId) { return false; }
    // Enabled state of a command this window handles; false when it does not.
    virtual bool OnUpdateCommand(int commandId, bool *enabled, bool *checked) { return false; }

    // Rebuilds the frame's title from the short title.
    void UpdateFrameTitle();
    void SetFrameHelpId(int helpId);

    // Property Box state kept for this window.
    bool m_rememberPropertyBoxState = false;
    bool m_propertyBoxOpen = false;
    int m_propertyBoxLayout = 0;

    // The next sequence number (a program-wide counter from 1).
    static int NextSequenceNumber();

private:
    CQkView *m_view = nullptr;   // not owned (the parent)
    int m_sequence = 0;
};

// A window of a kind whose class is not built yet: an empty pane with the
// window's title.
class CEmptySubView : public CSubView
{
    Q_OBJECT
public:
    CEmptySubView(CQkView *parentView, int kind, int subKind);

    int GetViewKind() const override { return m_kind; }
    int GetSubKind() const override { return m_subKind; }
    void GetShortTitle(QString &out) const override;
    bool CanLock() const override;
    int GetPlacementIndex() const override;

    // The window's name by kind ("Focus Window" ...).
    static QString KindTitle(int kind, int subKind = 0);
    // The placement index of a kind (-1 for none).
    static int PlacementIndexOf(int kind, int subKind);

private:
    int m_kind;
    int m_subKind;
};
