#pragma once

// CDataCtlSink: the host interface of the data-entry controls.
//
// The controls themselves are widgets of the Property Box library; their
// hosts (the Property Box's pages, the record grid's in-place editor) may sit
// in libraries that do not link it. The interface is header only and lives
// beside the editor factory (tree/editorfactory.h), through which hosts make
// and end controls.
//
// Threads: user-interface thread only.

#include <QString>

class CDataCtl;
class CDataNode;
class CTypeNode;
class QWidget;

// The host of data-entry controls. Every operation has the answer a host gets
// when it does not care about that event, so a host overrides only what it
// handles (the grid hosts need three of eighteen).
class CDataCtlSink
{
public:
    virtual ~CDataCtlSink() = default;

    // Key codes reported with OnCtlKey.
    enum : int { KeyTab = 9, KeyEnter = 13, KeyEscape = 27 };

    virtual void OnCtlEditChange(CDataCtl *ctl) {}
    virtual void OnCtlDestroyed(CDataCtl *ctl) {}
    // Tab, Enter or Escape reached the control; true when handled.
    virtual bool OnCtlKey(CDataCtl *ctl, int key) { return false; }
    // Any key in a single-line text control before it handles it; true = consumed.
    virtual bool OnCtlKeyDown(CDataCtl *ctl, int key, int repeat, int flags) { return false; }
    virtual bool OnCtlLButtonDown(CDataCtl *ctl) { return false; }
    virtual bool OnCtlLButtonUp(CDataCtl *ctl) { return false; }
    virtual void OnCtlSetFocus(CDataCtl *ctl) {}
    // The value is to be taken: the focus left (newFocus given, both flags
    // false), the user asked to apply now (applyNow), or the control changed
    // the node itself and must be reloaded (both flags true).
    virtual void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) {}
    virtual bool OnEnumSelChanged(CDataCtl *ctl) { return false; }
    virtual void OnEnumFillItems(CDataCtl *ctl) {}
    // Before Tab leaves a modified control and before F5; false keeps the focus.
    virtual bool OnCtlValidate(CDataCtl *ctl) { return true; }
    // Tab pressed; true when the host moved the focus itself.
    virtual bool OnCtlTab(CDataCtl *ctl) { return false; }
    virtual void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
    {
        *record = nullptr;
        *factType = nullptr;
    }
    virtual void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
    {
        *node = nullptr;
        *typeId = 0;
        *subTypeId = 0;
    }
    virtual QWidget *GetHostWindow(CDataCtl *ctl) { return nullptr; }
    virtual bool CanGoToRecord(CDataCtl *ctl) { return true; }
    virtual bool ShowCtlTip(CDataCtl *ctl, const QString &text) { return false; }
    virtual bool OnCtlEditIntent(CDataCtl *ctl) { return true; }
};
