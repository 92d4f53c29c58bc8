#pragma once

// CDataCtlEnumSd_NewValueDlg ("Add New Value"): a new value for a source
// template field whose template lists its values, and whether the template
// keeps it ("Remember value", checked at first). OK is offered only for a
// text that is not blank.
//
// Threads: user-interface thread only.

#include "ui/qkdialogex.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class CDataCtlEnumSd_NewValueDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1137;

    explicit CDataCtlEnumSd_NewValueDlg(QWidget *parent = nullptr);

    // Out after OK: the trimmed text and the check box.
    QString value;
    bool remember = true;

    QLineEdit *ValueEdit() const { return m_edit; }
    QCheckBox *RememberBox() const { return m_remember; }
    QPushButton *OkButton() const { return m_ok; }

public slots:
    void accept() override;

private:
    void UpdateOk();

    QLineEdit *m_edit = nullptr;
    QCheckBox *m_remember = nullptr;
    QPushButton *m_ok = nullptr;
};
