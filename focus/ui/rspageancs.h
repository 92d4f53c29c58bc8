#pragma once

// CRsPageAncs: the Focus Window's "Ancestors" page, a pedigree of the focus
// person over two to five generations ("FW Anc Gens"), fitted to the page:
// shaded boxes joined by connector lines, the focus person at the left, each
// generation a step further right, fathers above mothers. When the width is
// short the last generation stands beside the one before it (compact
// layout). Every ancestor box has a focus button; an empty place whose child
// is known offers "Add Father" or "Add Mother". User-interface thread only.

#include "focus/ui/rspagewnd.h"

#include <QRect>

#include <memory>
#include <vector>

class CIndRec;

// One place of the pedigree. The tree is perfect: every box above the last
// generation shown has both parent boxes.
struct CRsAncsBox
{
    QRect rect;
    bool selected = false;
    CRsAncsBox *child = nullptr;            // null for the focus person's box
    std::unique_ptr<CRsAncsBox> father;     // owned
    std::unique_ptr<CRsAncsBox> mother;     // owned
    CIndRec *record = nullptr;             // not owned; null for an empty place
};

class CRsPageAncs : public CRsPageWnd
{
    Q_OBJECT
public:
    explicit CRsPageAncs(QWidget *parent = nullptr);
    ~CRsPageAncs() override;

    bool CreatePage(QWidget *parent, const QRect &rect, int id) override;
    void Rebuild() override;
    void ApplyFonts() override;
    void *GetCurrentObject(const char *className) override;
    void ClearSelection(bool alsoTitleBox) override;
    void OnUpdate(BroadcastHint hint, void *object) override;
    void EnterFromTabs(bool focus) override;
    void SelectFocusPerson(bool focus) override;

    CRsAncsBox *Root() const { return m_root.get(); }
    int GenerationsShown() const { return m_gensShown; }
    bool IsCompact() const { return m_compact; }
    int BoxHeight() const { return m_boxHeight; }
    int BoxWidth() const { return m_boxWidth; }
    CRsAncsBox *HitTest(const QPoint &point) const;
    CRsAncsBox *GetSelectedBox() const;
    void Select(CRsAncsBox *box, bool alsoTitleBox);
    // The boxes of a generation (1 = the focus person) from top to bottom.
    std::vector<CRsAncsBox *> Generation(int generation) const;
    static QRect GetIconRect(const CRsAncsBox *box);
    QRect GetAddLinkRect(const CRsAncsBox *box) const;
    void Layout();
    // The action of an empty place's "Add Father" / "Add Mother": asks Create
    // or Link and adds a new parent to the place's child (in his first parent
    // family) in one undo step, then selects him. Null when nothing was added.
    CIndRec *AddParentForBox(CRsAncsBox *box);
    // The record context menu of the selected box under a point.
    void ShowRecordMenuAt(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Measure();
    void ClickAt(const QPoint &point);
    CRsAncsBox *FindNear(CRsAncsBox *box, bool below) const;
    void PaintTree(class QPainter &p, CRsAncsBox *box, int depth);
    void PaintBox(class QPainter &p, CRsAncsBox *box, int depth);

    std::unique_ptr<CRsAncsBox> m_root;   // owned
    int m_textHeight = 12;
    int m_boxHeight = 22;
    int m_boxWidth = 0;
    int m_minBoxWidth = 44, m_maxBoxWidth = 440;
    int m_minRowGap = -1;
    int m_step = 0, m_minStep = 22;
    int m_fitWidth = 110;
    int m_connectorOffset = 12;
    int m_stubGap = 24;
    int m_moreLinesWidth = 0;
    int m_stubOffset = 0;
    int m_gensWanted = 5;
    int m_gensShown = -1;
    bool m_compact = false;
    CRsAncsBox *m_hot = nullptr;   // not owned: a box of the tree
    bool m_hasFocus = false;
    bool m_buttonDown = false;
};
