#pragma once

// CRsPageWnd: the interface of the Focus Window's pages (spouses and
// children, parents and siblings, ancestors, descendants). The Focus Window
// owns its pages, creates them when their tab is first shown and calls them
// through this interface; a page reaches the window through its owner
// pointer. Every operation has a default that does nothing, so a page
// implements what it shows.

#include "core/broadcasthint.h"

#include <QWidget>

class CFocusWnd;
class CRecordNode;
class QPoint;

// The pop-up of an "Add ..." text: "Create New Record", "Link Existing
// Record" (the record picker, through the record classes' UI sink) and
// "Cancel" at the screen point. Returns kRsAddCreate, kRsAddLink or 0. A test
// answers through the dialog script (start "Create or Link", answer "103" or
// "104"); without a script on a platform without a screen it is Cancel.
enum : int { kRsAddCreate = 103, kRsAddLink = 104 };
int RsAskCreateOrLink(QWidget *parent, const QPoint &globalPos);

class CRsPageWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CRsPageWnd(QWidget *parent = nullptr) : QWidget(parent) {}
    ~CRsPageWnd() override = default;

    CFocusWnd *Owner() const { return m_owner; }
    void SetOwner(CFocusWnd *owner) { m_owner = owner; }

    // The page's window in the strip's page area; false on failure.
    virtual bool CreatePage(QWidget *parent, const QRect &rect, int id);
    // The page's selected record of a class (null: any), or null.
    virtual void *GetCurrentObject(const char *className) { return nullptr; }
    virtual void ClearSelection(bool redraw) {}
    virtual void SelectFocusPerson(bool focus) {}
    virtual void SelectRecord(CRecordNode *record, bool focus) {}
    // The focus person changed: the page shows him.
    virtual void Rebuild() {}
    virtual void OnUpdate(BroadcastHint hint, void *object) {}
    virtual void ApplyFonts() {}
    virtual bool CanMoveUp() const { return false; }
    virtual bool CanMoveDown() const { return false; }
    virtual void MoveUp() {}
    virtual void MoveDown() {}
    // The selection enters from the tab strip above.
    virtual void EnterFromTabs(bool fromAbove) {}
    virtual bool HasRecordHintWork() const { return false; }
    virtual bool DoRecordHintWork() { return false; }
    virtual void OnRecordHintsChanged() {}
    // Pictures waiting for their thumbnails: the window listens to the
    // thumbnail loader while a page wants them and tells it when they came.
    virtual bool WantsThumbnails() const { return false; }
    virtual void OnThumbnailsReady() {}

private:
    CFocusWnd *m_owner = nullptr;   // not owned
};
