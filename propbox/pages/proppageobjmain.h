#pragma once

// The main tab of a media record: the record's field blocks above, the media
// item itself in a viewer below, with a split bar between them whose place is
// kept as a share of the page's height (half and half at first).
//
// Ownership: the page owns its viewer (a child widget). UI thread only.

#include "media/ui/meviewer.h"
#include "propbox/proppage.h"

class QSplitter;

class CQkPropPageObjMain : public CQkPropPage, public CMeViewerSink
{
    Q_OBJECT
public:
    static constexpr int kHalf = 5000;

    CQkPropPageObjMain(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageObjMain() override;

    CMeViewer *Viewer() const { return m_viewer; }
    QSplitter *Splitter() const { return m_splitter; }
    // The block area's share of the page height in ten-thousandths.
    int Split() const { return m_split; }
    void SetSplit(int split);
    bool ResetSplitter();

    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ApplySplit();

    CMeViewer *m_viewer = nullptr;     // child widget (of the splitter)
    QSplitter *m_splitter = nullptr;   // child widget
    int m_split = kHalf;
    bool m_applying = false;
};
