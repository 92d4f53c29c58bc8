#pragma once

// CMapUiSink: what the Map Window asks of the application. The map's windows
// sit below the application shell, so they reach its Property Box only through
// this interface, registered at start-up. Without a registration nothing is
// shown.

class CDataNode;
class QMimeData;
class QWidget;

class CMapUiSink
{
public:
    virtual ~CMapUiSink() = default;
    // Opens the Property Box on the record (or on the record that owns the
    // field, with that field chosen).
    virtual void ShowInPropertyBox(CDataNode *node) = 0;
    // A side list's selection changed: the Property Box, when it follows the
    // selection, shows the window's selected record (as a click does in the
    // Focus Window).
    virtual void SelectionChanged() {}
    // A row dragged out of a side list (MapRunListDrag): true when the sink
    // ran the drag itself and took the data (it deletes it); false, the
    // default, and the list runs a QDrag. For tests.
    virtual bool RunListDrag(QWidget *source, QMimeData *data)
    {
        (void)source;
        (void)data;
        return false;
    }
};

// Not owned; null resets to the default, which shows nothing.
void SetMapUiSink(CMapUiSink *sink);
// Never null.
CMapUiSink &GetMapUiSink();
