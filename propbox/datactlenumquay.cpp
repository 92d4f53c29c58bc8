#include "propbox/datactlenumquay.h"

#include "language/packs/langfiles.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

namespace {

constexpr int kQuayItems = 5;
constexpr int kLevelCodes[4] = {CDataCtlEnumQuay::kUnreliable, CDataCtlEnumQuay::kQuestionable,
                                CDataCtlEnumQuay::kSecondary, CDataCtlEnumQuay::kPrimary};

// The words of the assessment bits, from bit 0 (1) to bit 7 (128).
const char *const kQuayBitWords[8] = {"Unreliable", "Questionable", "Indirect", "Direct",
                                      "Secondary",  "Primary",      "Derivative", "Original"};

// No assessment dialog: "<more options...>" stays disabled.
class CNoQuayAssessSink final : public CQuayAssessSink
{
public:
    bool OffersAssessment() const override { return false; }
    bool EditAssessment(QWidget *, unsigned *) override { return false; }
};
CNoQuayAssessSink g_noQuayAssessSink;
CQuayAssessSink *g_quayAssessSink = &g_noQuayAssessSink;   // not owned

// The text of an assessment the four levels do not name.
QString AssessmentText(int code)
{
    QStringList parts;
    for (int bit = 0; bit < 8; ++bit) {
        if (code & (1 << bit))
            parts.append(QString::fromLatin1(kQuayBitWords[bit]));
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

void SetQuayAssessSink(CQuayAssessSink *sink)
{
    g_quayAssessSink = sink ? sink : &g_noQuayAssessSink;
}

CQuayAssessSink &GetQuayAssessSink()
{
    return *g_quayAssessSink;
}

bool CDataCtlEnumQuay::IsItemEnabled(int index) const
{
    return index != m_moreIndex || GetQuayAssessSink().OffersAssessment();
}

QString CDataCtlEnumQuay::ItemTip(int index) const
{
    return index == m_moreIndex && !GetQuayAssessSink().OffersAssessment() ? QStringLiteral("Not available yet") : QString();
}

void CDataCtlEnumQuay::OnSelectionSet()
{
    // What "<more options...>" goes back to: the item before it was picked.
    if (SelectedItem() != m_moreIndex || m_moreIndex < 0)
        m_openIndex = SelectedItem();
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
    if (SelectedItem() != m_moreIndex || m_moreIndex < 0) {
        CDataCtlEnum::OnPicked();
        return;
    }
    CDataCtlSink *sink = GetSink();
    if (!sink)
        return;
    if (!ValidateWithHost()) {
        if (CDataNode *node = GetNode()) {
            try {
                node->LoadEditor(this, false, true);
            } catch (...) {
            }
        }
        return;
    }
    if (sink->OnEnumSelChanged(this))
        return;
    // The item shown before stays until the dialog gives another assessment;
    // cancelled, the earlier choice is committed unchanged.
    SelectItem(m_openIndex == m_moreIndex ? int(kNoSelection) : m_openIndex);
    const bool was = IsBusyFlag();
    SetBusyFlag(true);
    unsigned mask = unsigned(GetAssessment());
    if (GetQuayAssessSink().EditAssessment(this, &mask))
        SetAssessment(int(mask));
    sink->OnCtlCommit(this, nullptr, true, false);
    SetBusyFlag(was);
    ClearChanged();
}

int CDataCtlEnumQuay::CodeOfStored(const QString &stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return 0;
    if (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'3')
        return kLevelCodes[t.at(0).unicode() - u'0'];
    // The words of an assessment made in the assessment dialog.
    int code = 0;
    for (const QString &word : t.split(u' ', Qt::SkipEmptyParts)) {
        int bit = 0;
        while (bit < 8 && word.compare(QLatin1String(kQuayBitWords[bit]), Qt::CaseInsensitive) != 0)
            ++bit;
        if (bit == 8)
            return -1;
        code |= 1 << bit;
    }
    return code;
}

QString CDataCtlEnumQuay::StoredOfCode(int code)
{
    for (int i = 0; i < 4; ++i) {
        if (code == kLevelCodes[i])
            return QString::number(i);
    }
    QStringList words;
    for (int bit = 7; bit >= 0; --bit)
        if (code & (1 << bit))
            words << QString::fromLatin1(kQuayBitWords[bit]);
    return words.join(u' ');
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
