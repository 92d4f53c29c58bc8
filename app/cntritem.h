#pragma once

// CQkCntrItem: the container item of a media record that holds an embedded
// object. There is no OLE on this platform: the item keeps what it stores (the
// object's data and its position rectangle) so that files and media records
// that carry one keep it, and it reports changes through the broadcast.
//
// Flat form: the item's data (a 32-bit little-endian length and the bytes),
// then the rectangle as four 32-bit little-endian integers (left, top, right,
// bottom). A short read fails.

#include "core/broadcasthint.h"
#include "core/geometry.h"

#include <QByteArray>
#include <QString>

class CQkCntrItem
{
public:
    CQkCntrItem() = default;

    const Rect &GetRect() const { return m_rect; }
    // Stores the new position and broadcasts Refresh with the modified flag.
    bool SetItemRects(const Rect &position);
    bool IsChanged() const { return m_changed; }
    // The object changed (kinds "changed" and "saved"): sets the changed flag
    // and broadcasts EmbeddedItemChanged with the item.
    void OnChange();

    const QByteArray &GetData() const { return m_data; }
    void SetData(const QByteArray &data) { m_data = data; }

    // The rectangle fitted into `into` keeping the item's proportions,
    // centred; with keepHeight the height is always kept.
    Rect FitInto(const Rect &into, bool keepHeight) const;

    QByteArray Serialize() const;
    // False (item unchanged) on a short or malformed stream.
    bool Deserialize(const QByteArray &bytes);
    bool LoadFromFile(const QString &path);
    // Creates the file exclusively; false when it exists or cannot be written.
    bool SaveToFile(const QString &path) const;

private:
    QByteArray m_data;
    Rect m_rect{10, 10, 210, 210};
    bool m_changed = false;
};

// EmbeddedItemChanged carries the item.
template <>
struct BroadcastHintObject<BroadcastHint::EmbeddedItemChanged>
{
    using Type = CQkCntrItem;
};
