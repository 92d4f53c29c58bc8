#pragma once

// CSelectRecTypeDlg ("Select Record Type"): one record kind among those the
// caller allows (by default kinds 0-10; the header, 11, only when allowed).

#include "recordlists/ui/recdlgbase.h"

#include <array>

class QListWidget;

class CSelectRecTypeDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CSelectRecTypeDlg(QWidget *parent = nullptr);

    int recordKind = -1;   // in: the kind to preselect; out: the chosen kind

    void AllowKind(int kind);
    void DisallowAll();
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    std::array<bool, 12> m_allowed{};
    QListWidget *m_list = nullptr;   // 1926
};
