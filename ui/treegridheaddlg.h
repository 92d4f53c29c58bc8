#pragma once

// CTreeGridHeadDlg: the filter bar a tree grid can show above its header: up
// to four filter fields (2754-2757), Clear (2758), Options (2759) and a go-to
// field for a record id (2760). It holds no filter logic: it tells its grid
// which field changed (CTreeGrid::OnFilterChanged) and keeps the text each
// field had before its last change, so the grid can compare old and new.
// The layouts are built in code from a table per template id (wide and
// compact forms); controls a template does not use exist but stay hidden.

#include <QString>
#include <QWidget>

class CTreeGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The filter options dialog behind the filter bar's Options button; the
// preferences layer registers it. The default has no dialog: the button does
// nothing.
class CTreeGridFilterOptionsSink
{
public:
    virtual ~CTreeGridFilterOptionsSink() = default;
    // Runs the dialog; true when the user accepted it.
    virtual bool RunFilterOptions(QWidget *parent) = 0;
};
void SetTreeGridFilterOptionsSink(CTreeGridFilterOptionsSink *sink);   // not owned; null resets to the default
CTreeGridFilterOptionsSink &GetTreeGridFilterOptionsSink();             // never null

class CTreeGridHeadDlg : public QWidget
{
    Q_OBJECT
public:
    enum : int { kField1 = 2754, kField2 = 2755, kField3 = 2756, kField4 = 2757, kClear = 2758,
                 kOptions = 2759, kGoTo = 2760 };

    CTreeGridHeadDlg(unsigned templateId, CTreeGrid *grid);
    ~CTreeGridHeadDlg() override;

    // Builds the controls as a child of parent; false for an unknown template.
    bool Create(QWidget *parent);

    unsigned TemplateId() const { return m_templateId; }
    CTreeGrid *Grid() const { return m_grid; }
    // Field 0-3 or the go-to field (index 4).
    QLineEdit *Field(int index) const;
    QString FieldText(int index) const;
    void SetFieldText(int index, const QString &text);   // notifies as a user edit
    QString StoredText(int index) const { return index >= 0 && index < 4 ? m_stored[index] : QString(); }
    bool IsCompact() const;
    bool IsYearField(int index) const;
    bool HasOptions() const;

    void ClearFilter();
    bool IsFilterEmpty() const;
    void ResetStoredTexts();
    void FocusFirstField();
    void RunOptions();

    QSize sizeHint() const override;
    // The height the bar takes at that width: the compact form stacks its
    // name fields on a line of their own when the width cannot give them
    // their least widths beside the rest.
    int HeightFor(int width) const;
    bool IsStacked() const { return m_stacked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The wide form in a pane narrower than it needs: the names of the
    // fields go into them (the years keep theirs above), Clear and
    // Options... become "x" and "...", and "Go To:" is hidden.
    void SetNarrow(bool narrow);
    // The compact form's controls on one line (labels above), or stacked:
    // the caption and the name fields on a line, the rest below.
    void PlaceCompact(bool stacked);
    void OnFieldChanged(int index);
    bool HandleKey(QKeyEvent *event);

    CTreeGrid *m_grid = nullptr;   // not owned
    unsigned m_templateId = 0;
    bool m_quiet = false;
    QString m_stored[4];
    QLineEdit *m_fields[5] = {};
    QLabel *m_labels[5] = {};
    QLabel *m_caption = nullptr;
    QLabel *m_goToCaption = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_options = nullptr;
    bool m_year[4] = {};
    bool m_wideForm = false;   // labels above the fields, worded buttons
    bool m_narrow = false;
    int m_wideLeast = 0;       // the wide form's least width
    bool m_compactForm = false;
    bool m_stacked = false;
    bool m_used[4] = {};       // the template shows the field
    int m_nameLeast[4] = {};   // a name field's least width on one line
    int m_lineLeast = 0;       // the compact form's least width on one line
    int m_lineHeight = 0;      // its height on one line and stacked
    int m_stackedHeight = 0;
};
