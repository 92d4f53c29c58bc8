#include "propbox/datactlenumquay.h"

#include "language/packs/langfiles.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

namespace {

constexpr int kQuayItems = 5;
constexpr int kLevelCodes[4] = {CDataCtlEnumQuay::kUnreliable, CDataCtlEnumQuay::kQuestionable,
                                CDataCtlEnumQuay::kSecondary, CDataCtlEnumQuay::kPrimary};

// The text of an assessment the four levels do not name.
QString AssessmentText(int code)
{
    QStringList parts;
    static const char *const names[4] = {"Unreliable", "Questionable", "Secondary", "Primary"};
    for (int i = 0; i < 4; ++i) {
        if (code & kLevelCodes[i])
            parts.append(QString::fromLatin1(names[i]));
    }
    return parts.isEmpty() ? QStringLiteral("<missing>") : parts.join(QStringLiteral(", "));
}

} // namespace

// ---------------------------------------------------------------------------
// CDataCtlEnumQuay

bool CDataCtlEnumQuay::Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                              const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style)
{
    if (!CDataCtlEnum::Create(owned, rect, parent, node, id, font, sink, path, style))
        return false;
    if (GetItemCount() != kQuayItems)
        return false;
    for (int i = 0; i < 4; ++i)
        SetItemData(i, reinterpret_cast<void *>(quintptr(kLevelCodes[i])));
    // The fifth entry of the type (the clear entry) moves one down; the
    // choice of other assessments takes its place.
    const QString clearStored = GetItemText(4);
    const QString clearShown = GetDisplayText(4);
    RemoveItem(4);
    m_moreIndex = AddItem(QStringLiteral("<more options...>"));
    GetDisplayItems()[m_moreIndex] = QStringLiteral("<more options...>");
    m_clearIndex = AddItem(clearStored);
    GetDisplayItems()[m_clearIndex] = clearShown;
    ResyncItems();
    return true;
}

bool CDataCtlEnumQuay::IsItemEnabled(int index) const
{
    // The citation assessment dialog is not built yet.
    return index != m_moreIndex;
}

QString CDataCtlEnumQuay::ItemTip(int index) const
{
    return index == m_moreIndex ? QStringLiteral("Not available yet") : QString();
}

int CDataCtlEnumQuay::CodeAt(int index) const
{
    if (index < 0 || index >= GetItemCount() || index == m_moreIndex || index == m_clearIndex)
        return 0;
    return int(reinterpret_cast<quintptr>(GetItemData(index)));
}

int CDataCtlEnumQuay::GetAssessment() const
{
    return CodeAt(GetCurSel());
}

void CDataCtlEnumQuay::SetAssessment(int code)
{
    if (code == 0) {
        SetCurSel(kNoSelection);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (code == kLevelCodes[i]) {
            SetCurSel(i);
            return;
        }
    }
    if (m_customIndex >= 0 && CodeAt(m_customIndex) == code) {
        SetCurSel(m_customIndex);
        return;
    }
    const QString text = AssessmentText(code);
    if (m_customIndex < 0) {
        m_customIndex = InsertItem(4, text);
        ++m_moreIndex;
        ++m_clearIndex;
    }
    GetDisplayItems()[m_customIndex] = text;
    SetItemData(m_customIndex, reinterpret_cast<void *>(quintptr(code)));
    ResyncItems();
    SetCurSel(m_customIndex);
}

void CDataCtlEnumQuay::OnPicked()
{
    if (GetCurSel() == m_moreIndex) {
        // Not offered (disabled); a pick by other means changes nothing.
        if (CDataNode *node = GetNode()) {
            try {
                node->LoadEditor(this, false, false);
            } catch (...) {
            }
        }
        return;
    }
    CDataCtlEnum::OnPicked();
}

int CDataCtlEnumQuay::CodeOfStored(const QString &stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return 0;
    if (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'3')
        return kLevelCodes[t.at(0).unicode() - u'0'];
    return -1;
}

QString CDataCtlEnumQuay::StoredOfCode(int code)
{
    for (int i = 0; i < 4; ++i) {
        if (code == kLevelCodes[i])
            return QString::number(i);
    }
    return QString();
}

// ---------------------------------------------------------------------------
// CDataCtlEnumLang

void CDataCtlEnumLang::FillItems()
{
    QList<CQkLangHeader> packs;
    LangListPacks(packs, false);
    m_codes.clear();
    for (const CQkLangHeader &pack : packs) {
        AddItem(QStringLiteral("%1/%2 (%3)").arg(pack.englishName, pack.ownName, pack.code));
        m_codes.append(pack.code);
    }
    m_clearIndex = AddItem(QStringLiteral("<clear>"));
}

QString CDataCtlEnumLang::GetLangCode() const
{
    const int cur = SelectedItem();
    return cur >= 0 && cur < m_codes.size() ? m_codes.at(cur) : QString();
}

void CDataCtlEnumLang::SetLangCode(const QString &code)
{
    int found = kNoSelection;
    for (int i = 0; !code.isEmpty() && i < m_codes.size(); ++i) {
        if (m_codes.at(i).compare(code, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    SelectItem(found);
}

QString CDataCtlEnumLang::TypeEntryCode(int index) const
{
    const CTypeNode *type = GetFieldType();
    if (!type || index < 0 || index >= type->GetEnumValueCount())
        return QString();
    return LangCodeOfLanguageName(type->GetEnumValueText(index, false));
}

void CDataCtlEnumLang::SetCurSel(int index)
{
    m_loaded = index;
    SetLangCode(TypeEntryCode(index));
}

int CDataCtlEnumLang::GetCurSel() const
{
    const QString code = GetLangCode();
    if (code.isEmpty())
        return SelectedItem() == m_clearIndex || SelectedItem() < 0 ? -1 : m_loaded;
    if (TypeEntryCode(m_loaded).compare(code, Qt::CaseInsensitive) == 0)
        return m_loaded;
    const CTypeNode *type = GetFieldType();
    for (int i = 0; type && i < type->GetEnumValueCount(); ++i) {
        if (TypeEntryCode(i).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return m_loaded;
}
