#pragma once

// CPointerMap: objects, by their addresses, to small values (a pointer, an
// index): one open array probed in line, a removal moving the later entries
// of its run back (no tombstones), the array doubled when half full. For the
// large look-up tables of a walk over a tree, where a node map allocates a
// node per entry and a hash of nodes reads two places far apart.
//
// Value{} stands for "none": Find gives it for an object not there.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

template<typename Object, typename Value> class CPointerMap
{
public:
    Value Find(const Object *object) const
    {
        if (m_used == 0)
            return Value{};
        for (std::size_t i = Home(object);; i = (i + 1) & m_mask) {
            if (m_slots[i].object == object)
                return m_slots[i].value;
            if (!m_slots[i].object)
                return Value{};
        }
    }
    void Set(const Object *object, Value value)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Grow(2 * m_slots.size());
        std::size_t i = Home(object);
        while (m_slots[i].object && m_slots[i].object != object)
            i = (i + 1) & m_mask;
        if (!m_slots[i].object)
            ++m_used;
        m_slots[i] = Slot{object, value};
    }
    void Erase(const Object *object)
    {
        if (m_used == 0)
            return;
        std::size_t hole = Home(object);
        while (m_slots[hole].object != object) {
            if (!m_slots[hole].object)
                return;
            hole = (hole + 1) & m_mask;
        }
        // Later entries of the run whose home lies at or before the hole
        // move into it.
        for (std::size_t j = (hole + 1) & m_mask; m_slots[j].object; j = (j + 1) & m_mask) {
            const std::size_t home = Home(m_slots[j].object);
            if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = Slot{};
        --m_used;
    }
    // Room for count entries without growing.
    void Reserve(std::size_t count)
    {
        if (2 * count > m_slots.size())
            Grow(2 * count);
    }
    void Clear()
    {
        m_slots.clear();
        m_mask = 0;
        m_used = 0;
    }
    std::size_t Size() const { return m_used; }

private:
    struct Slot
    {
        const Object *object = nullptr;
        Value value{};
    };
    std::size_t Home(const Object *object) const
    {
        return std::size_t((quint64(quintptr(object)) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & m_mask;
    }
    void Grow(std::size_t atLeast)
    {
        std::size_t size = 64;
        while (size < atLeast)
            size *= 2;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot &s : old) {
            if (!s.object)
                continue;
            std::size_t i = Home(s.object);
            while (m_slots[i].object)
                i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};
