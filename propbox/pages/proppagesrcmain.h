#pragma once

// CQkPropPageSrcMain: a source record's main tab. In the Property Box it is
// the source's fields from the layout's first area. In the Citation Window
// the page has two frames: "Source Record [id] - n citations" with the
// source's fields, and "Citation-specific Details" ("Prepared Citation
// Details" for the prepared citation) with the fields of the layout's
// second area, bound to the shown citation ("~SOUR.PAGE" is the PAGE of the
// citation). Every commit in either frame is one undo step.
//
// Owned by the window's tab row (a child widget). UI thread only.

#include "propbox/proppage.h"

#include <memory>
#include <vector>

class CQkPropItemList;
class QGroupBox;

class CQkPropPageSrcMain : public CQkPropPage
{
    Q_OBJECT
public:
    CQkPropPageSrcMain(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageSrcMain() override;

    // The frames' captions as shown (empty outside the Citation Window).
    QString SourceFrameText() const;
    QString CitationFrameText() const;
    // The source frame's caption for a source and a citation count.
    static QString SourceCaption(CDataNode *source, int citations);
    // The controls of the citation frame, in order.
    const std::vector<CDataCtl *> &CitationControls() const { return m_citControls; }
    bool IsCitationControl(const CDataCtl *ctl) const;

    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void LayoutBlocks() override;
    void Reload() override;

    // CDataCtlSink
    void OnCtlDestroyed(CDataCtl *ctl) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;

private:
    void LoadCitationControl(CDataCtl *ctl);
    void UpdateFrames();

    bool m_citationMode = false;
    bool m_committingCitation = false;
    QGroupBox *m_sourceFrame = nullptr;              // child widget
    QGroupBox *m_citationFrame = nullptr;            // child widget
    CQkScrollablePanel *m_citPanel = nullptr;        // child widget
    CQkPropPageBlock *m_citBlocks = nullptr;         // owned chain
    std::unique_ptr<CQkPropItemList> m_citItems;
    std::vector<CDataCtl *> m_citControls;           // child widgets
};
