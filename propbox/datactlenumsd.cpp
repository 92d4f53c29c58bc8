#include "propbox/datactlenumsd.h"
#include "sources/valuelist.h"

#include "propbox/controls/enumsdnewvaluedlg.h"

namespace {
CDataCtlEnumSd::NewValueHook g_newValueHook = nullptr;
} // namespace

void CDataCtlEnumSd::SetNewValueHook(NewValueHook hook)
{
    g_newValueHook = hook;
}

QStringList CDataCtlEnumSd::SplitValueList(const QString &list)
{
    return SrcSplitValueList(list);
}

void CDataCtlEnumSd::FillValues(const QString &list)
{
    ResetItems();
    for (const QString &value : SplitValueList(list))
        AddItem(value);
    m_addNewIndex = AddItem(QStringLiteral("<Add new...>"));
    m_clearIndex = AddItem(QStringLiteral("<Clear>"));
}

int CDataCtlEnumSd::FindValue(const QString &text) const
{
    const int values = m_addNewIndex >= 0 ? m_addNewIndex : GetItemCount();
    for (int i = 0; i < values; ++i)
        if (GetItemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CDataCtlEnumSd::SetValue(const QString &text)
{
    if (text.isEmpty()) {
        SelectItem(kNoSelection);
        return;
    }
    AddValue(text);
}

QString CDataCtlEnumSd::GetValue() const
{
    const int cur = SelectedItem();
    if (cur < 0 || cur == m_addNewIndex || cur == m_clearIndex)
        return QString();
    return GetItemText(cur);
}

bool CDataCtlEnumSd::AddValue(const QString &text)
{
    const int found = FindValue(text);
    if (found >= 0) {
        SelectItem(found);
        return false;
    }
    if (m_addNewIndex < 0)
        FillValues(QString());
    const int at = InsertItem(m_addNewIndex, text);
    ++m_addNewIndex;
    ++m_clearIndex;
    SelectItem(at);
    return true;
}

void CDataCtlEnumSd::OnPicked()
{
    const int cur = SelectedItem();
    if (cur >= 0 && cur == m_clearIndex) {
        SelectItem(kNoSelection);
    } else if (cur >= 0 && cur == m_addNewIndex) {
        // The field sees "<Add new...>" and asks for the value.
        SelectItem(kNoSelection);
        SelectItem(m_addNewIndex);
    }
    CDataCtlEnum::OnPicked();
}

bool CDataCtlEnumSd::RunAddNew(const QString &stored, QString *value, bool *remember)
{
    SetValue(stored);
    QString text;
    bool keep = true;
    bool ok = false;
    const bool was = IsBusyFlag();
    SetBusyFlag(true);
    if (g_newValueHook) {
        ok = g_newValueHook(text, keep);
        text = text.trimmed();
        ok = ok && !text.isEmpty();
    } else {
        CDataCtlEnumSd_NewValueDlg dialog(window());
        ok = dialog.DoModal() == QDialog::Accepted;
        text = dialog.value;
        keep = dialog.remember;
    }
    SetBusyFlag(was);
    if (!ok) {
        SetValue(stored);
        return false;
    }
    const bool added = AddValue(text);
    if (value)
        *value = GetValue();
    if (remember)
        *remember = added && keep;
    return true;
}
