#pragma once

// Helpers shared by the files of the record editor window (propertydlg*.cpp).

class CDataNode;
class QString;

// The record kind of a record (-1: none or not a record).
int PropRecordKind(const CDataNode *record);

// A record's label in the recent-records menu: "[I12] " and its text.
QString PropRecordLabel(CDataNode *record);

// A family's partner to show its fields on (the second first when asked).
CDataNode *PropPartnerOf(CDataNode *family, bool secondFirst);

// Raises a flag for a scope (and lowers it on every exit).
class PropDlgFlagGuard
{
public:
    explicit PropDlgFlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~PropDlgFlagGuard() { m_flag = false; }
    PropDlgFlagGuard(const PropDlgFlagGuard &) = delete;
    PropDlgFlagGuard &operator=(const PropDlgFlagGuard &) = delete;

private:
    bool &m_flag;
};
