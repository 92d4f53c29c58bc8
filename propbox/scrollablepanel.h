#pragma once

// The scrolling panel in which a page lays out its fields: a scroll area over
// one inner widget (CQkScrollablePanelInner) that holds the labels and
// controls. The panel scrolls a control into view when it gets the focus, and
// takes the wheel movement that a control inside could not use itself
// (PassWheel), keeping the part too small for a line for the next turn.
//
// CPropBoxSidePanel is the base of the panels the Property Box shows beside
// its pages (the citations of the current field, the citation's texts); the
// window drives whichever panel it holds through its operations.
//
// Threads: user-interface thread only.

#include <QPointer>
#include <QScrollArea>

class CDataNode;
class CDataRefPath;
class CPropertyDlg;

// The owner of a panel's content, told about the panel's commands.
class CQkScrollablePanelSink
{
public:
    virtual ~CQkScrollablePanelSink() = default;
    virtual void OnPanelCommand(int commandId) {}
};

// The widget that holds a panel's content; moved by the panel, never
// scrolled itself. A page whose panel shows the box's highlight marks it
// (the individual's main tab): the frame the box gives (HighlightRect) is
// then painted behind the fields while the box's highlight is on.
class CQkScrollablePanelInner : public QWidget
{
    Q_OBJECT
public:
    explicit CQkScrollablePanelInner(QWidget *parent = nullptr) : QWidget(parent) {}
    void SetHighlight(bool on);
    bool IsHighlighted() const { return m_highlight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlight = false;
};

class CQkScrollablePanel : public QScrollArea
{
    Q_OBJECT
public:
    // The wheel counts in units of 40: one unit scrolls a line, and a turn of
    // three units or more (an ordinary notch of 120) a third as many lines.
    static constexpr int kWheelUnit = 40;
    // The commands that the fields inside hand to the sink: the fact's
    // family button ("<<"), and a second one kept for a page's own use.
    static constexpr int kCommandChooseFamily = 3071;
    static constexpr int kCommandPanel2 = 3072;

    explicit CQkScrollablePanel(QWidget *parent = nullptr);
    // The widget the page puts its fields on (owned by the panel).
    QWidget *Content() const { return m_content; }
    CQkScrollablePanelInner *Inner() const { return m_content; }
    // Scrolls so that w (a descendant of the content) is in view.
    void ScrollIntoView(QWidget *w);
    void EnsureWindowVisible(QWidget *w) { ScrollIntoView(w); }
    // Scrolls so that the rectangle (in the content's coordinates) is in view.
    void EnsureVisible(const QRect &contentRect);
    // A wheel movement, the panel's own or one that a control inside could
    // not use (it lets the wheel event go, and the event reaches the panel):
    // scrolls by whole lines and keeps the remainder for the next movement in
    // the same direction. Nothing while the vertical bar is hidden.
    void PassWheel(int delta);
    int WheelRemainder() const { return m_wheelRemainder; }
    // One line of scrolling: the row height and the gap between rows.
    void SetLineStep(int step, int gap);
    void SetSink(CQkScrollablePanelSink *sink) { m_sink = sink; }
    CQkScrollablePanelSink *Sink() const { return m_sink; }
    // A command from a field inside: 3071 and 3072 go to the sink.
    void PanelCommand(int commandId);
    // The nearest panel that holds w, or null.
    static CQkScrollablePanel *FindPanel(QWidget *w);

signals:
    // The visible area changed size: the page lays its blocks out again.
    void Resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    CQkScrollablePanelInner *m_content = nullptr;   // owned through the scroll area
    CQkScrollablePanelSink *m_sink = nullptr;       // not owned
    int m_wheelRemainder = 0;
    int m_lineStep = 20;
};

// The panels beside the pages. Every operation is the panel's own.
class CPropBoxSidePanel : public QWidget
{
    Q_OBJECT
public:
    explicit CPropBoxSidePanel(QWidget *parent = nullptr) : QWidget(parent) {}
    void SetOwner(CPropertyDlg *owner) { m_owner = owner; }
    CPropertyDlg *Owner() const { return m_owner; }

    virtual void Refresh() = 0;
    virtual bool IsFloating() = 0;
    virtual void OnUpdate(void *sender, int hint, void *object) = 0;
    virtual void CommitEdits() = 0;
    virtual void SetRecord(CDataNode *record) = 0;
    virtual CDataNode *GetRecord() = 0;
    virtual void SetCurrentField(CDataNode *base, CDataNode *field, CDataRefPath *path, bool force,
                                 bool holdRebuild) = 0;
    virtual void SetInitialField(CDataNode *base, CDataNode *field, CDataRefPath *path) = 0;
    virtual CDataNode *GetSelectedCitation() = 0;
    virtual int GetPreferredWidth() = 0;
    virtual int GetPreferredHeight() = 0;
    virtual void UpdateToolbarState() = 0;
    virtual void UpdateCaption() = 0;
    // Beside the pages: the width at which the panel's column headings show
    // whole (0: no such need). The box gives it this much where the fields
    // keep their own least width; the controls' minimum stays the floor.
    virtual int GetHeadingsWidth() { return 0; }
    // Beside the pages the panel's label stands above its chooser (stacked);
    // below them and floating, the two share a row.
    virtual void SetStacked(bool stacked) { (void)stacked; }

private:
    CPropertyDlg *m_owner = nullptr;   // not owned
};
