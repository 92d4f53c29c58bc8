#pragma once

// CFlagAddCustomDlg ("Add Custom Flag"): the name of a new record flag,
// checked by Validate (the model's CheckCustomFlagName) before OK closes.
// After OK: name (trimmed), tag (made from it) and reuseType (a hidden flag
// type with that tag, to be shown again instead of made).

#include "recordlists/ui/recdlgbase.h"

class CTypeNode;
class QLineEdit;
class QPushButton;

class CFlagAddCustomDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CFlagAddCustomDlg(QWidget *parent = nullptr);

    QString name;                           // in/out
    QString tag;                            // out
    const CTypeNode *reuseType = nullptr;   // out (schema; not owned)

    // Checks name (trimmed in place); shows the refusal unless silent.
    bool Validate(bool focusOnError, bool silent);
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit *m_edit = nullptr;   // 2023
    QPushButton *m_ok = nullptr;
};

// The add-custom-flag question as the model asks it (CCustomFlagUiSink):
// runs the dialog with the name; true with name and tag filled after OK.
bool RunAddCustomFlagDialog(QWidget *parent, QString *name, QString *tag);
