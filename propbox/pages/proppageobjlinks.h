#pragma once

// The Links tab of a media record: what links to the media (the links form
// of the media windows, with its own tool bar) above a split bar, and the
// picture itself below it, on which the frames of the links are seen, drawn
// and picked. The page gives the form its viewer and passes the viewer's
// notices on to the form; a record the form asks to see is shown in the box.
//
// Ownership: the page owns the form and the viewer (child widgets). UI
// thread only.

#include "media/ui/meviewer.h"
#include "propbox/proppage.h"

class CMeForm;
class QSplitter;

class CQkPropPageObjLinks : public CQkPropPage, public CMeViewerSink
{
    Q_OBJECT
public:
    static constexpr int kHalf = 5000;

    CQkPropPageObjLinks(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageObjLinks() override;

    CMeForm *Form() const { return m_form; }
    CMeViewer *Viewer() const { return m_viewer; }
    QSplitter *Splitter() const { return m_splitter; }
    bool ResetSplitter();

    // CQkPropPage
    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void LayoutBlocks() override {}
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    CPropGoBackRec *CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex) override;
    void UpdateGoBackRec(CPropGoBackRec *entry) override;
    void RestoreGoBackRec(CPropGoBackRec *entry) override;

    // CMeViewerSink
    bool OnNewFrame(CMeViewer *viewer, CMediaObject *media, const Rect &pictureRect, CDataNode *record) override;
    void OnFrameRectChanged(CMeViewer *viewer, const Rect &pictureRect) override;
    int HitTestFrame(CMeViewer *viewer, Point picturePoint, Rect *pictureRect) override;
    void OnFrameClicked(CMeViewer *viewer, int index, bool add) override;
    CDataNode *GetCurrentFrameLink(CMeViewer *viewer) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ApplySplit();

    CMeForm *m_form = nullptr;          // child widget (of the splitter)
    CMeViewer *m_viewer = nullptr;      // child widget (of the splitter)
    QSplitter *m_splitter = nullptr;    // child widget
    int m_split = kHalf;
    bool m_applying = false;
};
