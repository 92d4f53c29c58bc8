#pragma once

// The Note Window's table size questions: the Insert Table pop-up (a grid of
// 10 columns by 8 rows picked with the mouse, and "More sizes..."), the
// "Insert Table" size dialog behind that link (up to 63 columns and 1000
// rows), and the rows-or-columns count dialog of Modify Table's insert
// commands (20 columns or 1000 rows at a time). The dialogs refuse OK with a
// message while their numbers are out of range.
//
// Controls carry their dialog ids as object names, so that tests (and the
// hook of RunRichEditDialog) drive them by id. UI thread only.

#include <QDialog>
#include <QFrame>

class CQkRichEditDlg;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CRichAddTableDlg : public QFrame
{
    Q_OBJECT
public:
    enum : int { kGridRows = 8, kGridColumns = 10, kIdMoreSizes = 3200 };

    // owner: the window told of the chosen size (InsertTable); position: the
    // pop-up's top-left corner on the screen.
    CRichAddTableDlg(CQkRichEditDlg *owner, const QPoint &position);
    ~CRichAddTableDlg() override;

    // The grid's metrics in pixels.
    int Margin() const { return m_marginX; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    int GridHeight() const { return m_gridHeight; }
    // The size under the mouse (both 0 for none) and the title shown for it.
    int PickedRows() const { return m_rows; }
    int PickedColumns() const { return m_columns; }
    QString Title() const;
    // The size under a point of the grid (both 0 outside it).
    void PickAt(const QPoint &point);
    // Inserts the picked size, as a click would; false with none picked.
    bool InsertPicked();
    // "More sizes...": the size dialog, then the table.
    void OnMoreSizes();
    // Closes without a choice.
    void Dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect CellRect(int row, int column) const;
    void SetPicked(int rows, int columns);

    CQkRichEditDlg *m_owner;   // not owned: the pop-up's parent
    QLabel *m_caption = nullptr;
    QLabel *m_more = nullptr;
    int m_marginX = 0, m_marginY = 0;
    int m_cellWidth = 0, m_cellHeight = 0;
    int m_gridHeight = 0;
    int m_rows = 0, m_columns = 0;
    bool m_closeWhenDeactivated = true;
    bool m_wasActive = false;
};

// An edit with its up-down arrows (a small vertical scroll bar).
class CRichCountDlgBase : public QDialog
{
    Q_OBJECT
protected:
    explicit CRichCountDlgBase(QWidget *parent);
    QLineEdit *AddCount(class QGridLayout *grid, int row, QLabel *label, int editId, int spinId, int limit);
    // The edit's number; false when it is not a whole number.
    static bool ReadNumber(const QLineEdit *edit, int *value);
    QPushButton *m_ok = nullptr;
};

class CRichAddTableSizeDlg : public CRichCountDlgBase
{
    Q_OBJECT
public:
    enum : int {
        kIdColumns = 3019,
        kIdColumnsSpin = 3017,
        kIdRows = 2324,
        kIdRowsSpin = 3018,
        kIdOk = 1,
        kIdCancel = 2,
        kMaxColumns = 63,
        kMaxRows = 1000,
    };
    explicit CRichAddTableSizeDlg(QWidget *parent = nullptr);

    int m_columns = 1;   // out, after OK
    int m_rows = 1;      // out, after OK

    int DoModal();
    void accept() override;

private:
    QLineEdit *m_columnsEdit = nullptr;
    QLineEdit *m_rowsEdit = nullptr;
};

class CRichNumRowColsDlg : public CRichCountDlgBase
{
    Q_OBJECT
public:
    enum : int {
        kIdLabel = 1500,
        kIdCount = 3086,
        kIdCountSpin = 3087,
        kIdOk = 1,
        kIdCancel = 2,
        kMaxColumns = 20,
        kMaxRows = 1000,
    };
    explicit CRichNumRowColsDlg(QWidget *parent = nullptr);

    int m_count = 1;            // out, after OK
    bool m_columnsMode = true;  // in: false asks for rows

    // Sets title, label and limit from the mode; runs once (DoModal calls it).
    void Initialise();
    int DoModal();
    void accept() override;
    int Limit() const { return m_columnsMode ? kMaxColumns : kMaxRows; }

private:
    bool m_initialised = false;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QScrollBar *m_spin = nullptr;
};
