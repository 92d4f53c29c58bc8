#pragma once

// A workspace host that answers every question with nothing and does
// nothing (no windows, no project, no commands): tests derive from it and
// override what they watch.

#include "workspace/workspacehost.h"

#include <QAction>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class CWorkspaceHostStub : public CWorkspaceHost
{
public:
    QWidget * ViewWidget(CQkView *view) const override { return nullptr; }
    void UpdateViewFrameTitle(CQkView *view) override {}
    void SetViewFrameHelpId(CQkView *view, int helpId) override {}
    void SubViewActivated(CSubView *subView) override {}
    void SubViewGone(CSubView *subView) override {}
    void ActivateView(CQkView *view) override {}
    bool CloseView(CQkView *view, bool ask) override { return false; }
    QWidget * MainWindow() const override { return nullptr; }
    QList<QAction *> MainAccelerators() const override { return {}; }
    void SwitchStatusBar(int statusBarId) override {}
    void SetStatusPaneText(int paneId, const QString &text) override {}
    QString AppFolder(int folderId) const override { return {}; }
    QString DialogFolder(int kind) const override { return {}; }
    void SetDialogFolder(int kind, const QString &folder) override {}
    void OpenToolWindow(int window) override {}
    CRecordNode * CurrentRecord() const override { return nullptr; }
    CIndRec * CurrentIndividual() const override { return nullptr; }
    void CommitEdits(bool all) override {}
    void AddIdleWork(const void *owner, std::function<void()> work) override {}
    void RemoveIdleWork(const void *owner) override {}
    void FollowInPropertyBox(CRecordNode *record) override {}
    bool CanRunFrameCommand(int id) override { return false; }
    bool RunFrameCommand(int id) override { return false; }
    void SetMessageText(const QString &text) override {}
    void PrintWindow(CSubView *window, bool preview) override {}
    void ShowHelpTopic(const QString &topic) override {}
    void Broadcast(CQkView *sender, BroadcastHint hint, void *object) override {}
    void SelectionChanged() override {}
    void ExecuteCommand(int commandId) override {}
    void WantRecordHintWork() override {}
    void SetStatusBarPaneText(int statusBarId, int paneId, const QString &text) override {}
    QRect ToolBarButtonRect(int commandId) const override { return {}; }
    bool IsViewReusable(const CQkView *view) const override { return false; }
    void SetViewReusable(CQkView *view, bool reusable) override {}
    CSubView * OpenWindow(int kind, bool reuse, bool maximise) override { return nullptr; }
    bool RequestWindow(const CWindowRequest &request) override { return false; }
    CSubView * NextWindow(int kind, CSubView *after) const override { return nullptr; }
    CSubView * ReusableWindow(int kind) const override { return nullptr; }
    bool ReusesWindows(int kind) const override { return false; }
    void ShowWindowFrame(CSubView *window, bool maximise) override {}
    CSubView * ActiveSubView() const override { return nullptr; }
    bool IsProjectOpen() const override { return false; }
    QString ProjectFolder(int folderId) const override { return {}; }
    QString DocumentPath() const override { return {}; }
    void CurrentIndividualOrFamily(CIndRec **individual, CFamRec **family) const override {}
    void RefreshAllWindows() override {}
    CRecordNode * RecordToStartOn() const override { return nullptr; }
    QList<CRecordNode *> SelectedRecords() const override { return {}; }
    CSubView * OpenWindowForContent(int kind) override { return nullptr; }
};
#pragma GCC diagnostic pop
