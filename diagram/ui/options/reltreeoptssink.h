#pragma once

// The Diagram Window's side of the Diagram Options sheet: how the window
// redoes its diagram after the sheet applied options, and the commands that
// open the sheet and the scale dialog on a diagram or on the defaults.

#include "diagram/ui/options/treeoptsdlg.h"

class CRelTreeView;
class QWidget;

class CRelTreeViewOptsSink : public CTreeOptsDlgSink
{
public:
    explicit CRelTreeViewOptsSink(CRelTreeView *view) : m_view(view) {}
    void OnBackgroundChanged() override;
    void RefreshDiagram(bool relayout, bool deferPaint) override;
    void OnPicturesChanged() override;
    void RebuildDiagram(bool fromScratch) override;
    void OnSpouseOptionChanged(int oldOption, int newOption) override;
    void OnConnectorStyleChanged() override;
    bool RebuildLayout(bool fromScratch) override;
    CTreeOpts *GetDefaultOptions() override;

private:
    CRelTreeView *m_view;   // not owned
};

// Diagram > "Diagram Options..." (printOnly: the Print page alone, whose
// section also becomes the default on OK), opened at a page of the sheet
// (CTreeOptsDlg::kPage...). True on OK. Not opened while a sheet is open on
// a diagram. chartPage: the diagram serves the choice of a book's chart
// page; the sheet then offers no "Remember Options" box (its changes stay
// with the page unless the user picks "Set as defaults..."), the Print page
// shows only its line and background controls and the General page offers
// to switch on background printing.
bool RunDiagramOptions(CRelTreeView *view, QWidget *parent, bool printOnly, int startPage = 0,
                       bool chartPage = false);
// Whether a Diagram Options sheet is open on a diagram.
bool IsDiagramOptionsOpen();
// Whether the sheet warns before a rebuild, by the "Inst Dgm Rebuild Warning"
// setting: 0 always, 1 once the diagram holds any manual change (branches
// opened or closed included), 2 once it holds a change other than branches;
// other values never.
bool DiagramRebuildWarns(int setting, bool edited, bool branchesToggled);
// Diagram Defaults: the sheet on the application's default options; every
// applied section is remembered.
bool RunDiagramDefaults(QWidget *parent, const QString &caption = QStringLiteral("Diagram Defaults"));
// "Diagram Scale...": the scale of the diagram's options.
bool RunDiagramScale(CRelTreeView *view, QWidget *parent);
