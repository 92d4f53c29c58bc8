// Scale Diagram to Fit Exact Number of Rows (or Columns) per Page: the
// diagram's scaling chosen so that a printed page holds a whole number of
// rows of the uniform row height.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"

#include "core/ui/appmodal.h"
#include "diagram/ui/scaletofitdlg.h"
#include "ui/commands/commandids.h"

#include <algorithm>
#include <climits>

bool CRelTreeView::ScalesRows() const
{
    return m_opts.orientation == 0 || m_opts.orientation == 3;
}

int CRelTreeGeometry::ScaleForRowsPerPage(int totalRowHeight, bool rows) const
{
    if (totalRowHeight <= 0)
        return 0;
    const RtPrintableArea p = GetPrintableArea(m_printerPage, true);
    const int dpi = rows ? m_printerPage.dpiY : m_printerPage.dpiX;
    const int extent = rows ? p.height : p.width;
    if (dpi <= 0 || extent <= 0)
        return 0;
    const double scale = double(m_view.m_logicalDpi) * extent / dpi * 10000.0 / totalRowHeight;
    return scale >= 1 && scale < double(INT_MAX) ? int(scale) : 0;
}

int CRelTreeGeometry::RowPitch() const
{
    // A band holds its rows and the gap to the next generation: with the
    // rows made the same height every shown band is this high.
    if (m_view.BoxCommands().m_uniformRowHeight <= 0 || !m_view.m_mainTree)
        return 0;
    int pitch = 0;
    for (const CRtBand &band : m_view.m_mainTree->Bands())
        if (band.hasVisible)
            pitch = std::max(pitch, band.height);
    return pitch > 0 ? pitch : m_view.BoxCommands().m_uniformRowHeight;
}

bool CRelTreeGeometry::RowsScaledToFit() const
{
    const int pitch = RowPitch();
    if (pitch <= 0 || !m_view.m_mainTree->mainTree)
        return false;
    for (const CRtBand &band : m_view.m_mainTree->Bands())
        if (band.hasVisible && band.height != pitch)
            return false;
    return true;
}

bool CRelTreeGeometry::ScaleToFitRowsPerPage(int count)
{
    const int pitch = RowPitch();
    if (count <= 0 || pitch <= 0)
        return false;
    const int scale = ScaleForRowsPerPage(count * pitch, m_view.ScalesRows());
    if (scale <= 0)
        return false;
    m_view.m_edited = true;
    m_view.m_opts.scaling = scale;
    m_view.ComputePageMetrics();
    m_view.RemeasureBoxes();
    m_view.RelayoutTrees();
    m_view.InvalidateDiagram();
    return true;
}

bool CRelTreeView::ScaleToFitRows(QWidget *owner)
{
    const bool rows = ScalesRows();
    int start = 0;
    if (const int pitch = m_geometry->RowPitch(); pitch > 0)
        start = std::max(0, (rows ? m_geometry->m_pageLogH : m_geometry->m_pageLogW) / pitch);
    CScaleToFitDlg dlg(rows, start, owner ? owner : this);
    dlg.m_rowsUniform = [this] { return m_geometry->RowPitch() > 0; };
    dlg.m_makeRowsUniform = [this] { OnBoxCommand(CommandId::DiagramRowsSameHeight); };
    if (AppExecDialog(&dlg) != QDialog::Accepted)
        return false;
    return m_geometry->ScaleToFitRowsPerPage(dlg.m_count);
}
