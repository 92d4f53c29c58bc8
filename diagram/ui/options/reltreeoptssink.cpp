#include "diagram/ui/options/reltreeoptssink.h"

#include "diagram/ui/options/treeoptsdialogs.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"

#include "core/ui/appmodal.h"
#include "prefs/prefvalues.h"

#include <QGuiApplication>

namespace {

bool g_sheetOpen = false;

struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void CRelTreeViewOptsSink::OnBackgroundChanged()
{
    WaitCursor wait;
    m_view->Painter().OnBackgroundChanged();
    m_view->InvalidateDiagram();
}

void CRelTreeViewOptsSink::RefreshDiagram(bool, bool deferPaint)
{
    WaitCursor wait;
    m_view->OnOptionsChanged(0, deferPaint);
}

void CRelTreeViewOptsSink::OnPicturesChanged()
{
    RefreshDiagram(true, false);
}

void CRelTreeViewOptsSink::RebuildDiagram(bool)
{
    WaitCursor wait;
    m_view->RebuildDiagram();
}

void CRelTreeViewOptsSink::OnSpouseOptionChanged(int, int)
{
    // The engine makes the boxes of a spouse display as it builds them.
    WaitCursor wait;
    m_view->RebuildDiagram();
    m_view->OnOptionsChanged(1, false);
}

void CRelTreeViewOptsSink::OnConnectorStyleChanged()
{
    m_view->RelayoutTrees();
    m_view->InvalidateDiagram();
}

bool CRelTreeViewOptsSink::RebuildLayout(bool)
{
    return m_view->FullRelayout();
}

CTreeOpts *CRelTreeViewOptsSink::GetDefaultOptions()
{
    return &GetDefaultTreeOptions();
}

bool IsDiagramOptionsOpen()
{
    return g_sheetOpen;
}

bool DiagramRebuildWarns(int setting, bool edited, bool branchesToggled)
{
    switch (setting) {
    case 0: return true;
    case 1: return edited || branchesToggled;
    case 2: return edited;
    default: return false;
    }
}

bool RunDiagramOptions(CRelTreeView *view, QWidget *parent, bool printOnly, int startPage, bool chartPage)
{
    if (!view || g_sheetOpen)
        return false;
    g_sheetOpen = true;
    CRelTreeViewOptsSink sink(view);
    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &view->Options(), &sink, parent, startPage, printOnly, view,
                       !printOnly && !chartPage, false, false, false);
    sheet.chartPageMode = chartPage;
    const int trees = view->CountTreeLayers();
    sheet.hasTree = trees > 0;
    sheet.SetMultipleTrees(trees > 1);
    sheet.warnRebuild = DiagramRebuildWarns(Prefs::instDgmRebuildWarning, view->IsEdited(), view->BranchesToggled());
    const bool ok = AppExecDialog(&sheet) == QDialog::Accepted;
    g_sheetOpen = false;
    if (ok && printOnly) {
        CTreeOpts &defaults = GetDefaultTreeOptions();
        defaults.CopySection(view->Options(), 3);
        defaults.SaveProfileSection(3);
    }
    return ok;
}

bool RunDiagramDefaults(QWidget *parent, const QString &caption)
{
    CSubViewRelTreeDefSink sink;
    CTreeOptsDlg sheet(caption, &GetDefaultTreeOptions(), &sink, parent, 0, false, nullptr, false, false, true,
                       false);
    return AppExecDialog(&sheet) == QDialog::Accepted;
}

bool RunDiagramScale(CRelTreeView *view, QWidget *parent)
{
    if (!view)
        return false;
    CTreeScaleDlg dlg(parent);
    dlg.scale = view->Options().scaling;
    if (!dlg.Run())
        return false;
    view->Options().scaling = dlg.scale;
    view->OnOptionsChanged(1, false);
    return true;
}
