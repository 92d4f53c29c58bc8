#pragma once

// The one seam through which the model gets its editing controls.
//
// Data-entry controls are widgets of the UI library, which the model must not
// include. The record tree (CDataNode::CreateEditor, LoadEditor), the schema
// (CTypeNode::CreateControl) and the value nodes (their control's value face,
// CValueEditor in values/valueeditor.h) all ask this one factory, which the UI
// library registers at start-up. Without a registration the default makes no
// control, and the model's editor exchanges do nothing.
//
// Threads: user-interface thread only.

class CDataCtl;
class CDataCtlSink;
class CDataNode;
class CTypeNode;
class CValueEditor;
class QFont;
class QString;
class QWidget;
struct Rect;

class CEditorFactory
{
public:
    virtual ~CEditorFactory() = default;
    // The control that edits the node's field, placed at rect in parent.
    virtual CDataCtl *CreateEditor(CDataNode *node, const Rect &rect, QWidget *parent, int controlId,
                                   const QFont *font, CDataCtlSink *sink) = 0;
    // Moves the value between node and control (toNode: control to node).
    virtual bool LoadEditor(CDataNode *node, CDataCtl *control, bool toNode, bool commit) = 0;
    // The data-entry control of a schema control class, for a type.
    virtual CDataCtl *CreateControl(const QString &controlClass, const CTypeNode *type) = 0;
    // The value face of a control made here; null when the control is not one
    // the factory knows.
    virtual CValueEditor *GetEditor(CDataCtl *control) = 0;
    // Destroys a control whose filling failed.
    virtual void DestroyControl(CDataCtl *control) = 0;
    // The control's window (hosts place, focus and watch it); null without one.
    virtual QWidget *GetWindow(CDataCtl *control) { return nullptr; }
    // Ends an editor made by CreateEditor: mode 0 discards, 1 writes the value
    // back and commits (2 the same without refreshing a citation's automatic
    // title); the control goes away afterwards. False when it was ending already.
    virtual bool EndEditor(CDataCtl *control, int mode) { return false; }
};

void SetEditorFactory(CEditorFactory *factory);   // not owned; null resets to the default
CEditorFactory &GetEditorFactory();               // never null: the default makes no control
