#include "prefs/ui/prefscolours_p.h"

#include "ui/colourchooser.h"
#include "ui/colours.h"

#include <vector>

namespace {

class CPrefsSlotColourSink final : public CColSink
{
public:
    CPrefsSlotColourSink(const QList<int> &slotIds, const std::function<void()> &after)
        : m_slotIds(slotIds), m_after(after)
    {
    }
    void OnColoursChanged(ColourChooserItem *items, int count) override
    {
        for (int i = 0; i < count && i < m_slotIds.size(); ++i)
            Col_Set(m_slotIds[i], items[i].colour);
        DeriveCurrentColours();
        if (m_after)
            m_after();
    }
    void OnRestoreDefaults(ColourChooserItem *items, int count) override
    {
        std::vector<ColorRef> values(kColourSlotCount);
        LoadColourScheme(values.data(), kColourSlotCount);
        for (int i = 0; i < count && i < m_slotIds.size(); ++i)
            items[i].colour = values[size_t(m_slotIds[i])];
    }

private:
    QList<int> m_slotIds;
    std::function<void()> m_after;
};

} // namespace

bool PrefsChooseSlotColours(QWidget *owner, const QList<int> &slotIds, const QStringList &names,
                            const std::function<void()> &afterChange)
{
    std::vector<ColourChooserItem> items(size_t(slotIds.size()));
    for (int i = 0; i < slotIds.size(); ++i) {
        items[size_t(i)].colour = Col_Get(slotIds[i]);
        items[size_t(i)].name = i < names.size() ? names[i] : Col_SlotKey(Col_SlotTable()[slotIds[i]]);
    }
    CPrefsSlotColourSink sink(slotIds, afterChange);
    const bool ok = DoChooseColour(owner, items.data(), int(items.size()), &sink);
    if (ok) {
        for (int i = 0; i < slotIds.size(); ++i)
            Col_Set(slotIds[i], items[size_t(i)].colour);
        DeriveCurrentColours();
        if (afterChange)
            afterChange();
    }
    return ok;
}
