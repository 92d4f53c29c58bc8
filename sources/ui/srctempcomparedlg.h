#pragma once

// Comparing a source template definition (a collection file's) with a Source
// Template record of the project, and copying across either way:
//
//   CSrcTempCompareDlg        (1147) the definition, a chosen record, the
//                             verdict and one row per compared item; opened
//                             by the browser's "Compare/Sync...".
//   CSrcTempCompDetailDlg     (1153) one of the nine template values.
//   CSrcTempCompMetafieldDlg  (1154) one field definition of each side.
//
// A definition changed here is written to its collection file at once (no
// undo); a record changed here is an ordinary edit of the record tree, one
// undo step per task. The "Perform Task" menus do not open again within
// 500 ms of closing (a double click). Controls carry their ids as object
// names. UI thread only.

#include "ui/colbox.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <vector>

class CFieldDefNode;
class CSrcTemplateDef;
class CSrcTemplateDefField;
class CSrtRec;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The "Perform Task" menu of the two detail dialogs and its 500 ms guard.
class CSrcTempTaskButton
{
public:
    // Shows the menu under the button (through the modal service) unless it
    // closed 500 ms ago or less; the chosen action, or null.
    QAction *Run(QPushButton *button, QMenu *menu);

private:
    QElapsedTimer m_closed;
};

class CSrcTempCompareDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1147;
    enum : int { kDefinition = 3132, kRecord = 2764, kStatus = 3153, kViewSync = 2876, kClose = 2,
                 kHelp = 57670 };
    // Row kinds.
    enum : int { kRowValue = 1, kRowField = 2, kRowRecordField = 3 };

    // definition: not owned; null shows no rows.
    CSrcTempCompareDlg(QWidget *parent, CSrcTemplateDef *definition);
    ~CSrcTempCompareDlg() override;

    // Set when a detail or field dialog ended with anything but Cancel.
    bool Changed() const { return m_changed; }
    CSrtRec *Record() const { return m_record; }
    // Chooses an entry of the record box (the last one is "Browse...").
    void ChooseRecordEntry(int index);
    // The verdict, also shown in "Match Status:".
    QString GetTemplateMatchText();

    // ---- what tests read ----
    int RowCount() const;
    QString CellText(int row, int column) const;
    int RowKind(int row) const;
    void SelectRow(int row);
    int SelectedRow() const;
    void OnViewSync();

    // CColBoxSink
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row {
        int kind = kRowValue;
        int item = 0;                              // 1-9 for values
        CSrcTemplateDefField *defField = nullptr;  // not owned
        CFieldDefNode *recField = nullptr;         // not owned
    };
    void FillRecordBox();
    void OnRecordChosen(int index);
    void RebuildRows();
    QString RowText(const Row &row) const;
    QString MatchCell(const Row &row) const;
    void RedrawRow(int row);
    void UpdateColumns();
    void UpdateButtons();

    CSrcTemplateDef *m_def = nullptr;   // not owned
    CSrtRec *m_record = nullptr;        // not owned (the record tree's)
    bool m_changed = false;
    bool m_inRecordChange = false;
    std::vector<Row> m_rows;
    QComboBox *m_recordBox = nullptr;
    QLineEdit *m_status = nullptr;
    CColBox *m_list = nullptr;
    QPushButton *m_viewSync = nullptr;
};

class CSrcTempCompDetailDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1153;
    // The label, the two value boxes and "Perform Task" are "label",
    // "definition", "record" and "task".
    enum : int { kCancel = 2, kHelp = 57670 };

    // item: 1 Name ... 9 Short Footnote Format.
    CSrcTempCompDetailDlg(QWidget *parent, CSrcTemplateDef *definition, CSrtRec *record, int item);
    void OnPerformTask();
    // The item's texts on each side.
    static QString DefinitionValue(const CSrcTemplateDef *definition, int item);
    static QString RecordValue(const CSrtRec *record, int item);
    static QString ItemName(int item);

private:
    void UpdateDefinition();
    void UpdateRecord();

    CSrcTemplateDef *m_def = nullptr;   // not owned
    CSrtRec *m_record = nullptr;        // not owned
    int m_item = 1;
    QPushButton *m_task = nullptr;
    CSrcTempTaskButton m_taskButton;
};

class CSrcTempCompMetafieldDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1154;
    // The ends of the dialog besides Accepted and Rejected: rows must be rebuilt.
    static constexpr int kRebuild = 6;
    // "Perform Task" is "task"; each side's boxes are "def.name", "def.code",
    // "def.type", "def.prompt", "def.description", "def.citation" and the
    // same with "rec.".
    enum : int { kDefinitionFields = 3138, kRecordFields = 1998, kCancel = 2, kHelp = 57670 };

    // Either field may be null.
    CSrcTempCompMetafieldDlg(QWidget *parent, CSrcTemplateDef *definition, CSrtRec *record,
                             CSrcTemplateDefField *defField, CFieldDefNode *recField);
    void OnPerformTask();
    CSrcTemplateDefField *DefField() const { return m_defField; }
    CFieldDefNode *RecField() const { return m_recField; }
    // What the dialog created (a definition field or a record field), else null.
    CSrcTemplateDefField *CreatedDefField() const { return m_createdDef; }
    CFieldDefNode *CreatedRecField() const { return m_createdRec; }

    // Moves the stored values of a renamed or retyped record field (sources,
    // or citations for a citation field, of this record's template) to its
    // new code and type; the number moved.
    static int MoveFieldValues(CSrtRec *record, bool citation, const QString &oldCode, int oldType,
                               const QString &newCode, int newType);

private:
    void ShowSides();
    void UpdateDefinitionField();
    void CreateDefinitionField();
    void UpdateRecordField();
    void CreateRecordField();
    void ApplyToRecordField();

    CSrcTemplateDef *m_def = nullptr;              // not owned
    CSrtRec *m_record = nullptr;                   // not owned
    CSrcTemplateDefField *m_defField = nullptr;    // not owned
    CFieldDefNode *m_recField = nullptr;           // not owned
    CSrcTemplateDefField *m_createdDef = nullptr;  // not owned
    CFieldDefNode *m_createdRec = nullptr;         // not owned
    bool m_inSelect = false;
    QComboBox *m_defBox = nullptr;
    QComboBox *m_recBox = nullptr;
    QPushButton *m_task = nullptr;
    CSrcTempTaskButton m_taskButton;
};

// "%d. %s (%s)%s": position from 1, name, type name, "; citation".
QString SrcTempFieldEntry(int position, const QString &name, int type, bool citation);
