#pragma once

// CSexSelDlg: the sex, male or female, of a person about to be linked as a
// parent or partner when it cannot be derived. name is shown under the
// question ("new parent", or the individual's display text).

#include "recordlists/ui/recdlgbase.h"

class QLabel;

class CSexSelDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CSexSelDlg(QWidget *parent = nullptr);

    int sex = 3;      // out: 0 male, 1 female (3 until chosen)
    QString name;     // in

protected:
    bool OnInitDialog() override;

private:
    QLabel *m_name = nullptr;   // 1002
};

// The question as the record classes ask it: 0 male, 1 female, -1 cancelled.
int AskSexWithDialog(QWidget *parent, const QString &name);
