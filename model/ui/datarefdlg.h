#pragma once

// CDataRefDlg ("Data Reference Assistant"): helps the user write a data
// reference. It shows the field-type tree (CTypeTree) of the record kinds the
// caller allows, turns the chosen row into "%" + code text + "%" (edit 1024,
// which the user may also type into), describes the row (1132), checks the
// text against the caller's context and hands it back.
//
// Pick mode (kModePick): OK / Cancel; OK ends the dialog with the text in
// referenceText. Insert mode (any other mode): Insert / Close; each accepted text
// goes to the sink and the dialog stays open, unless "Close Dialog after
// Inserting" (1025) is ticked.
//
// Context kinds (what the text is for, as CheckDataExprText takes them): 0
// queries, filters, column sets and report texts (the only one that accepts
// parameter prompts); 1 text-template lines and the expression dialog; 2
// diagram text items; 3 a diagram item joining one individual to another (no
// qualifiers); 4 report items about a second individual; 5 and 6 fact and
// role templates; 7 Property Box custom items. A mask of the source-citation
// root alone checks the text as a path relative to a citation.
//
// Created on the caller's stack, run modally, read back. UI thread only.

#include "model/ui/typetree.h"

#include <QDialog>
#include <QString>

class CDataRefDlg;
class CPrefsWndLayout;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Told of each text the dialog accepts; does nothing by default.
class CDataRefDlgSink
{
public:
    virtual ~CDataRefDlgSink() = default;
    virtual void OnDataRefInserted(CDataRefDlg *dialog, const QString &text) {}
};

class CDataRefDlg : public QDialog, public CTypeTreeSink
{
    Q_OBJECT
public:
    enum : int { kModeInsert = 0, kModePick = 1 };
    static constexpr int kTemplateId = 164;

    // kindMask: record kinds as CTypeNode::GetRecordKindMask gives them, plus
    // the fact (0x200) and citation (0x2000) roots. plainTree: in pick mode,
    // open the tree without its top rows expanded.
    CDataRefDlg(QWidget *parent, quint32 kindMask, int mode, CDataRefDlgSink *sink, int contextKind,
                bool plainTree = false);
    ~CDataRefDlg() override;

    // Out, pick mode: the accepted reference text (QDialog::result() is the button).
    QString referenceText;

    int Mode() const { return m_mode; }
    int ContextKind() const { return m_contextKind; }
    quint32 KindMask() const { return m_kindMask; }
    // Null when the tree could not be made (the dialog still takes typed text).
    CTypeTree *Tree() const { return m_tree; }

    // Button 1013: checks the edit's text and hands it on (see above).
    void Insert();

    // Whether text suits the context: false with the reason in message.
    static bool CheckText(const QString &text, quint32 kindMask, int contextKind, QString &message);

    // ---- type tree sink ----
    void OnSelChanged(CTypeTree *tree) override;
    void OnChosen(CTypeTree *tree) override;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateInsertButton();
    void StoreGeometry();

    quint32 m_kindMask;
    int m_mode;
    int m_contextKind;
    CDataRefDlgSink *m_sink;              // not owned, may be null
    CTypeTree *m_tree = nullptr;          // child, id 4
    QLineEdit *m_edit = nullptr;          // 1024
    QPlainTextEdit *m_description = nullptr;   // 1132
    QCheckBox *m_linked = nullptr;        // 1023
    QCheckBox *m_qualifiers = nullptr;    // 1022
    QCheckBox *m_closeAfter = nullptr;    // 1025
    QPushButton *m_insert = nullptr;      // 1013
    QPushButton *m_close = nullptr;       // 2
    CPrefsWndLayout *m_layout = nullptr;  // window kind 5, row 0; owned by the store
    bool m_initialising = true;
    bool m_placed = false;
};
