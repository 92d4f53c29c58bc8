#pragma once

// "Copy Options" / "Save Options": how Copy Diagram... and the Save Diagram
// As picture commands take the diagram: its area (whole diagram, all pages
// or one page), the format (copying only), the size, background, black and
// white, and the margin around a whole diagram.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CCopyDiagramDlg : public QDialog
{
    Q_OBJECT
public:
    // Mode 0 copies, 1 saves a metafile, others save a bitmap file.
    CCopyDiagramDlg(int mode, int pageCount, QWidget *parent = nullptr);

    // Results (valid after OK).
    bool m_includeBackground = true;
    bool m_blackWhite = false;
    int m_format = 0;          // 1 enhanced metafile, 2 bitmap
    bool m_wholeDiagram = true;
    int m_page = -1;           // zero-based for one page, else -1
    bool m_actualSize = false;
    int m_margin = 500;        // thousandths of an inch

    // Controls by their role (tests drive them).
    QRadioButton *WholeButton() const { return m_whole; }
    QRadioButton *AllPagesButton() const { return m_allPages; }
    QRadioButton *OnePageButton() const { return m_onePage; }
    QLineEdit *PageField() const { return m_pageField; }
    QLineEdit *MarginField() const { return m_marginField; }
    QRadioButton *ActualSizeButton() const { return m_actual; }
    QGroupBox *FormatGroup() const { return m_formatGroup; }
    QRadioButton *MetafileButton() const { return m_metafile; }

    void accept() override;

private:
    void UpdateMargin();

    int m_mode;
    int m_pageCount;
    bool m_updating = false;
    QRadioButton *m_whole = nullptr;
    QRadioButton *m_allPages = nullptr;
    QRadioButton *m_onePage = nullptr;
    QLineEdit *m_pageField = nullptr;
    QGroupBox *m_formatGroup = nullptr;
    QRadioButton *m_metafile = nullptr;
    QRadioButton *m_bitmap = nullptr;
    QRadioButton *m_displayed = nullptr;
    QRadioButton *m_actual = nullptr;
    QCheckBox *m_background = nullptr;
    QCheckBox *m_bw = nullptr;
    QLabel *m_marginLabel = nullptr;
    QLineEdit *m_marginField = nullptr;
};
