#pragma once

// CZoomLevelDlg: "Set Zoom Level". One zoom value in hundredths of a percent
// (10000 = 100%), shown with up to two decimals and "%". OK takes a value
// above zero only; the field shows its value again when it loses the focus.

#include <QDialog>

class QLineEdit;

class CZoomLevelDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CZoomLevelDlg(QWidget *parent = nullptr);

    int m_zoom = 10000;

    QLineEdit *Edit() const { return m_edit; }
    // Reads the field; false (with the message shown) when it is not above zero.
    bool Validate();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
};
