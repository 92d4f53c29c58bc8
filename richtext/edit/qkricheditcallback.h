#pragma once

// CQkRichEditOleCallback: what the rich edit control asks before data comes
// in (pastes and drops), while something is dragged over it, and when a
// context menu is wanted. The control's canInsertFromMimeData,
// insertFromMimeData, dragMoveEvent and contextMenuEvent all consult this one
// object, so the rules for incoming data live in one place:
//
//   - records dragged from a record list become record links
//     (CQkRichEditCtrl::InsertDroppedRecordLinks);
//   - the program's own document ("Lindorel KWT") goes through
//     CQkRichEditCtrl::PasteProgramFormats;
//   - plain text and RTF are accepted;
//   - pictures, files and addresses are refused.
//
// Embedded in the control; UI thread only.

#include <QPoint>

class CQkRichEditCtrl;
class QMimeData;

class CQkRichEditOleCallback
{
public:
    // What QueryAcceptData decided.
    enum class Accept {
        Refuse,        // nothing is inserted
        Handled,       // the callback inserted the data itself
        InsertRtf,     // the control inserts the data's RTF
        InsertText,    // the control inserts the data's plain text
    };

    explicit CQkRichEditOleCallback(CQkRichEditCtrl *ctrl) : m_ctrl(ctrl) {}

    // really false: asked during a drag whether the data would be taken
    // (Refuse or InsertText/InsertRtf/Handled as a yes); really true: the
    // data is about to be pasted or dropped, and records and the program's
    // document are inserted here.
    Accept QueryAcceptData(const QMimeData *data, bool really);
    // During a drag of records the caret follows the mouse (viewport point),
    // so the user sees where the links will go.
    void GetDragDropEffect(const QPoint &viewportPos);
    // The control's context menu at the global point.
    void GetContextMenu(const QPoint &globalPos);

    bool RecordsDragged() const { return m_recordsDragged; }
    // A drag left the control without a drop.
    void EndDrag() { m_recordsDragged = false; }

    // The data carries records of a record list.
    static bool OffersRecords(const QMimeData *data);
    // The data carries pictures, files or addresses (refused).
    static bool OffersObjects(const QMimeData *data);

private:
    CQkRichEditCtrl *m_ctrl;   // not owned: the control this callback is part of
    bool m_recordsDragged = false;
};
