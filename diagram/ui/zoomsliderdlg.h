#pragma once

// CZoomSliderDlg: the zoom popup of the Diagram Window's tool bar. A slider
// of whole percent 1-100 with "-" and "+" (five percent a step), the zoom
// typed in its edit (1-500 %, applied on Enter or when the edit loses the
// focus), "Reset" (100 %), "Centre on Diagram" and "Centre on Root". The
// popup goes when it loses the activation; one at a time per window.

#include <QDialog>
#include <QPointer>

class CRelTreeView;
class QLineEdit;
class QPushButton;
class QSlider;

class CZoomSliderDlg : public QDialog
{
    Q_OBJECT
public:
    CZoomSliderDlg(CRelTreeView *view, QWidget *parent = nullptr);
    ~CZoomSliderDlg() override;

    // Opens the popup for a view at a global point (its top left), or brings
    // back the one already open; the popup deletes itself when it closes.
    static CZoomSliderDlg *Open(CRelTreeView *view, QPoint globalTopLeft, QWidget *parent = nullptr);

    QSlider *Slider() const { return m_slider; }
    QLineEdit *Edit() const { return m_edit; }
    QPushButton *PlusButton() const { return m_plus; }
    QPushButton *MinusButton() const { return m_minus; }
    QPushButton *ResetButton() const { return m_reset; }

    // The typed text applied: blanks trimmed, a whole number (anything else
    // is 0) bounded to 1-500 percent.
    void ApplyEdit();
    // A slider position applied to the window.
    void ApplyPosition(int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ShowZoom();

    QPointer<CRelTreeView> m_view;
    QSlider *m_slider = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_minus = nullptr, *m_plus = nullptr, *m_reset = nullptr;
    bool m_applying = false;
};
