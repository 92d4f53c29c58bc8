#pragma once

// An individual's main tab: the individual's own fields (the layout's first
// area) and, below them in the same scrolling panel, the spouse tabs with
// the spouse's and the family's fields and the family's children. The
// selected spouse tab is the page's state in the record history.
//
// Ownership: the page owns its spouse tab (a child widget of the panel) and
// the second area's item list. UI thread only.

#include "propbox/proppage.h"

#include <memory>

class CFamRec;
class CQkPropItemList;
class CQkSpouseTab;

class CQkPropPageIndMain : public CQkPropPage
{
    Q_OBJECT
public:
    CQkPropPageIndMain(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageIndMain() override;

    CQkSpouseTab *SpouseTab() const { return m_spouse; }
    // Selects the spouse tab of the family (nothing when it has none).
    void SelectSpouseFamily(CFamRec *family);

    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void LayoutBlocks() override;
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    CPropGoBackRec *CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex) override;
    void UpdateGoBackRec(CPropGoBackRec *entry) override;
    void RestoreGoBackRec(CPropGoBackRec *entry) override;
    // The children grid closes its cell editor once the focus has left it.
    void OnIdle() override;

private:
    CQkSpouseTab *m_spouse = nullptr;                 // child widget of the panel's content
    std::unique_ptr<CQkPropItemList> m_spouseItems;   // the layout's second area
    CDataNode *m_shown = nullptr;                     // not owned: the individual the tabs were made for
    bool m_layingOut = false;
};
