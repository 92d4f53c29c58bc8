#pragma once

// CPicSizeDlg ("Choose Picture Size"): a picture size in pixels. Given the
// picture's own size, width and height keep its proportions (typing one sets
// the other) and the size asked for opens as the largest size of those
// proportions that fits in it; without one ("Choose Maximum Size") the two
// are free. OK needs both above zero. Set the fields, run, read them after OK.

#include <QDialog>

class QLabel;
class QLineEdit;

class CPicSizeDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 720, kWidthId = 2634, kHeightId = 1536, kSourceTextId = 2635 };

    explicit CPicSizeDlg(QWidget *parent = nullptr);

    int width = 0;
    int height = 0;
    int sourceWidth = 0;    // 0 or less: no picture size given
    int sourceHeight = 0;

    // Puts the fields into the edits (done when the dialog is first shown;
    // tests call it before driving the edits).
    void Prepare();
    QLineEdit *WidthEdit() const { return m_width; }
    QLineEdit *HeightEdit() const { return m_height; }
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnWidthChanged();
    void OnHeightChanged();

    QLabel *m_originalLabel = nullptr;   // owned by the dialog
    QLabel *m_sourceText = nullptr;      // owned by the dialog
    QLineEdit *m_width = nullptr;        // owned by the dialog
    QLineEdit *m_height = nullptr;       // owned by the dialog
    bool m_guard = false;
    bool m_free = false;
    bool m_prepared = false;
};
