#pragma once

// CUSubEditMulti: the sub-edit of the multi-line text field editor. That
// editor can show a multi-line value on one line with every line break shown
// as a pilcrow (U+00B6); in that mode cut, copy, paste and drop convert
// between line breaks and pilcrows. The edit also reports hover to its owner
// and passes double clicks on instead of selecting a word.

#include "ui/subedit.h"

// What the edit needs of the field editor that owns it.
class CUSubEditMultiOwner
{
public:
    virtual ~CUSubEditMultiOwner() = default;
    // True when the edit shows real line breaks; false when it shows pilcrows.
    virtual bool ShowsLineBreaks() const = 0;
    // The mouse came over the edit (true) or left it (false).
    virtual void OnEditHot(bool hot) = 0;
    virtual void OnEditDoubleClick() = 0;
};

class CUSubEditMulti : public CUSubEdit
{
    Q_OBJECT
public:
    explicit CUSubEditMulti(QWidget *parent = nullptr, bool multiLine = true);

    void SetOwner(CUSubEditMultiOwner *owner) { m_owner = owner; }   // not owned
    void SetHoverSuppressed(bool on) { m_hoverSuppressed = on; }
    bool PilcrowMode() const { return m_owner && !m_owner->ShowsLineBreaks(); }
    void Paste() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void notifyPasted() override;

private:
    CUSubEditMultiOwner *m_owner = nullptr;   // not owned
    bool m_tracking = false;
    bool m_hoverSuppressed = false;
};
