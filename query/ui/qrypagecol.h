#pragma once

// The Columns page of the Query Window: on the left the fields of the
// query's record type (the type tree, with a description box and a "Menu"
// button of tree options), ">" to add the selected field as a column; on the
// right the query's columns (Heading, Expression, Sort, Hidden) with boxes
// below to edit the selected column (Update) or to type a new one (Add).
// Delete, Move Up and Move Down on the list's tool bar; the context menu
// enables or disables a column.
//
// Only an editable query (a custom query whose read-only flag is clear)
// changes; adding a field and deleting a column explain a refusal (and offer
// a custom copy of a standard query). Changes are recorded through
// CQueryWnd::StoreQueryChanges. UI thread only.

#include "model/ui/typetree.h"
#include "query/ui/qrylistcells.h"
#include "ui/colbox.h"
#include "ui/dlgtoolbar.h"

#include <QWidget>

class CQkQuery;
class CQkQueryCol;
class CQueryWnd;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class CQryPageCol : public QWidget, private CTypeTreeSink, private CColBoxSink, private CDlgCmdTarget
{
    Q_OBJECT
public:
    enum : int { kPageId = 171, kTreeId = 99, kDescriptionId = 1132, kMenuId = 32877, kAddFieldId = 1537,
                 kListId = 5000, kHeadingId = 1025, kExpressionId = 1130, kSortId = 1193, kTypeId = 1180,
                 kAddId = 1137, kUpdateId = 1136, kCmdDelete = kQryCmdDelete, kCmdMoveUp = kQryCmdMoveUp, kCmdMoveDown = kQryCmdMoveDown,
                 kCmdShowLinked = 59417, kCmdShowQualifiers = 59418 };
    enum DescriptionMode : int { kDescribe = 0, kReference = 1, kBoth = 2 };

    explicit CQryPageCol(CQueryWnd *owner);
    ~CQryPageCol() override;

    // The window's query was put in, or its type changed.
    void Refresh();
    // The Columns tab was shown.
    void OnShow();
    // Settles an edit not yet added or updated; false keeps the user on the page.
    bool CheckUnsavedChanges();

    bool AddColumn();
    bool UpdateColumn();
    // ">" or a double click on a field of the tree.
    bool AddFieldAsColumn();
    bool DeleteColumn();
    bool MoveColumn(bool up);
    bool ToggleColumnEnabled();
    // Read-only and standard queries are explained (a standard one offered a
    // custom copy); true for an editable query.
    bool CanEditQuery();
    // Selects a list row (-1 none) without the unsaved-changes check.
    void SelectRow(int row);
    void SetDescriptionMode(int mode);
    int DescriptionMode() const { return m_descriptionMode; }
    bool IsCommandEnabled(int command) const;
    // Runs Delete, Move Up or Move Down from the main menu (Edit > Move Up,
    // F7 ...) when enabled; false when the page does not take it.
    bool RunListCommand(int command) { return IsCommandEnabled(command) && OnCmdMsg(command); }

    // "<heading or <no heading>>\t<expression>\t<A, D or empty>\t<Y when hidden>".
    static QString FormatColumnRow(const CQkQueryCol &column);
    // The reference of a new column made unique among the query's columns:
    // the next instance of its first repeatable field; label gets " (n)".
    static void MakeUniqueReference(const CQkQuery &query, class CDataRefPath &path, QString &label);

    CTypeTree *Tree() const { return m_tree; }
    CColBox *List() const { return m_list; }
    QPlainTextEdit *DescriptionBox() const { return m_description; }
    QLineEdit *HeadingBox() const { return m_heading; }
    QLineEdit *ExpressionBox() const { return m_expression; }
    QComboBox *SortBox() const { return m_sort; }
    QComboBox *TypeBox() const { return m_type; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *UpdateButton() const { return m_update; }
    QPushButton *AddFieldButton() const { return m_addField; }
    QToolButton *MenuButton() const { return m_menuButton; }
    int RowCount() const;
    QString RowText(int row) const;
    int SelectedRow() const;
    int CurrentIndex() const { return m_currentIndex; }
    bool IsPending() const { return m_pending; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // CTypeTreeSink
    void OnSelChanged(CTypeTree *tree) override;
    void OnChosen(CTypeTree *tree) override;
    // CColBoxSink
    bool LButtonDown(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool KeyDown(CColBox *box, int key, int repeat, int keyFlags) override;
    void SelChanged(CColBox *box) override;
    bool HeaderClick(CColBox *, int) override { return false; }
    void DrawCell(CColBox *box, CTreeBoxItem *row, int column, int rowState, QPainter *painter, int textLeft,
                  const Rect &cell, const QString &text) override;
    // CDlgCmdTarget
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;

    CQkQuery *Query() const;
    bool Editable() const;
    void ShowSelectedColumn();
    void ShowFieldDescription();
    void ShowOptionsMenu();
    void FitListColumns();
    // Checks and normalises the boxes' expression; false after its message.
    bool ReadExpression(class CQkDataExpr &expr, QString &normalised);
    void RecordChange();
    void SetPending() { m_pending = true; }

    CQueryWnd *m_owner;                    // not owned; an ancestor
    CTypeTree *m_tree = nullptr;           // children
    QPlainTextEdit *m_description = nullptr;
    QToolButton *m_menuButton = nullptr;
    QPushButton *m_addField = nullptr;
    CColBox *m_list = nullptr;
    QLineEdit *m_heading = nullptr;
    QLineEdit *m_expression = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_type = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_update = nullptr;
    int m_currentIndex = -1;
    bool m_pending = false;
    bool m_showing = false;
    bool m_checking = false;
    int m_descriptionMode = kDescribe;
};
