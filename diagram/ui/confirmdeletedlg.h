#pragma once

// The two confirmations of the Diagram Window's Delete with person boxes
// selected: what to delete (the diagram items, or the records behind the
// boxes), and the confirmation of the records' deletion, whose button works
// only while its check box is ticked.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CConfirmDeleteTypeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CConfirmDeleteTypeDlg(QWidget *parent = nullptr);
    // 0 the selected diagram items only, 1 the records of the selected boxes.
    int Result() const { return m_result; }
    QRadioButton *itemsButton = nullptr, *recordsButton = nullptr;

protected:
    void accept() override;

private:
    int m_result = 0;
};

class CConfirmDelDlg : public QDialog
{
    Q_OBJECT
public:
    CConfirmDelDlg(int count, QWidget *parent = nullptr);
    QLabel *countText = nullptr, *doubtText = nullptr;
    QCheckBox *understood = nullptr;
    QPushButton *deleteButton = nullptr;
};
