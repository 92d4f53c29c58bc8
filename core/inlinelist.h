#pragma once

// CInlineList<T, N>: a list that keeps its first N elements in inline slots and
// the rest in an overflow list that exists exactly while the list holds more than
// N elements (so short lists cost no allocation).
//
// Indexes are 0-based. Positions, for walking with GetNext / GetPrev, are 1-based:
// GetHeadPosition gives 1 for a list with elements, GetTailPosition the count, and
// 0 means "no element" (before the first or after the last). An index outside the
// list throws the integer 0 (UtThrowError) rather than reading past the slots.
// T must be default-constructible and copyable (pointers, integers, small structs).

#include "core/uterror.h"

#include <memory>
#include <type_traits>
#include <vector>

template <typename T, int N>
class CInlineList
{
    static_assert(N > 0, "CInlineList needs at least one inline slot");
    static_assert(std::is_default_constructible_v<T>, "CInlineList elements must be default-constructible");

public:
    CInlineList() = default;
    CInlineList(const CInlineList &other) { *this = other; }
    CInlineList(CInlineList &&other) noexcept { *this = std::move(other); }
    CInlineList &operator=(const CInlineList &other)
    {
        if (this != &other) {
            m_count = other.m_count;
            for (int i = 0; i < N; ++i)
                m_inline[i] = other.m_inline[i];
            m_overflow = other.m_overflow ? std::make_unique<std::vector<T>>(*other.m_overflow) : nullptr;
        }
        return *this;
    }
    CInlineList &operator=(CInlineList &&other) noexcept
    {
        if (this != &other) {
            m_count = other.m_count;
            for (int i = 0; i < N; ++i)
                m_inline[i] = std::move(other.m_inline[i]);
            m_overflow = std::move(other.m_overflow);
            other.m_count = 0;
        }
        return *this;
    }
    ~CInlineList() = default; // deletes the overflow list

    static constexpr int InlineSlots() { return N; }
    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // True while elements live in the overflow list.
    bool HasOverflow() const { return m_overflow != nullptr; }

    // Appends a copy; returns its index.
    int AddTail(const T &value)
    {
        if (m_count < N) {
            m_inline[m_count] = value;
        } else {
            if (!m_overflow) {
                m_overflow = std::make_unique<std::vector<T>>();
                m_overflow->reserve(kBlockSize);
            }
            m_overflow->push_back(value);
        }
        return m_count++;
    }
    int Add(const T &value) { return AddTail(value); }

    // The element at the index; throws 0 for an index outside 0 .. count - 1.
    T &GetAt(int index)
    {
        CheckIndex(index);
        return index < N ? m_inline[index] : (*m_overflow)[size_t(index - N)];
    }
    const T &GetAt(int index) const { return const_cast<CInlineList *>(this)->GetAt(index); }
    T &operator[](int index) { return GetAt(index); }
    const T &operator[](int index) const { return GetAt(index); }
    // The element at the index, or null outside 0 .. count - 1.
    T *GetAtPtr(int index)
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        return index < N ? &m_inline[index] : &(*m_overflow)[size_t(index - N)];
    }
    const T *GetAtPtr(int index) const { return const_cast<CInlineList *>(this)->GetAtPtr(index); }

    // Inserts before the element at the index, shifting the later ones; an index
    // equal to the count appends. Throws 0 for an index below 0 or above the count.
    void InsertAt(int index, const T &value)
    {
        if (index < 0 || index > m_count)
            UtThrowError();
        if (index == m_count) {
            AddTail(value);
            return;
        }
        if (index >= N) {
            m_overflow->insert(m_overflow->begin() + (index - N), value);
            ++m_count;
            return;
        }
        if (m_count >= N) {
            // the element pushed out of the last slot becomes the first of the overflow list
            if (!m_overflow) {
                m_overflow = std::make_unique<std::vector<T>>();
                m_overflow->reserve(kBlockSize);
            }
            m_overflow->insert(m_overflow->begin(), m_inline[N - 1]);
        }
        const int last = (m_count < N ? m_count : N - 1);
        for (int i = last; i > index; --i)
            m_inline[i] = m_inline[i - 1];
        m_inline[index] = value;
        ++m_count;
    }

    // Replaces the element at the index; an index equal to the count appends.
    // Throws 0 for any other index outside the list.
    void SetAt(int index, const T &value)
    {
        if (index == m_count) {
            InsertAt(index, value);
            return;
        }
        GetAt(index) = value;
    }

    // Removes the element at the index, shifting the later ones down. Throws 0 for
    // an index outside the list.
    void RemoveAt(int index)
    {
        CheckIndex(index);
        if (index >= N) {
            m_overflow->erase(m_overflow->begin() + (index - N));
        } else {
            for (int i = index; i < N - 1 && i < m_count - 1; ++i)
                m_inline[i] = std::move(m_inline[i + 1]);
            if (m_count > N) {
                m_inline[N - 1] = std::move(m_overflow->front());
                m_overflow->erase(m_overflow->begin());
            } else {
                m_inline[m_count - 1] = T();
            }
        }
        --m_count;
        DropEmptyOverflow();
    }
    // Removes every element from the index on (nothing for an index at or past the count).
    void RemoveFrom(int index)
    {
        if (index < 0)
            index = 0;
        if (index >= m_count)
            return;
        for (int i = index; i < N && i < m_count; ++i)
            m_inline[i] = T();
        if (m_overflow)
            m_overflow->resize(size_t(index > N ? index - N : 0));
        m_count = index;
        DropEmptyOverflow();
    }
    // Removes the last element; throws 0 on an empty list.
    void RemoveTail() { RemoveAt(m_count - 1); }
    // Removes every element and deletes the overflow list.
    void RemoveAll() { RemoveFrom(0); }

    // First and last elements; throw 0 on an empty list.
    T &GetHead() { return GetAt(0); }
    const T &GetHead() const { return GetAt(0); }
    T &GetTail() { return GetAt(m_count - 1); }
    const T &GetTail() const { return GetAt(m_count - 1); }

    // 1 when the list holds any element, else 0.
    int GetHeadPosition() const { return m_count > 0 ? 1 : 0; }
    // The count (0 when empty).
    int GetTailPosition() const { return m_count; }
    // The element at the 1-based position; the position moves to the next element,
    // 0 after the last. Throws 0 for a position outside the list.
    T &GetNext(int &position)
    {
        T &value = GetAt(position - 1);
        position = position < m_count ? position + 1 : 0;
        return value;
    }
    const T &GetNext(int &position) const { return const_cast<CInlineList *>(this)->GetNext(position); }
    // The element at the position; the position moves back, 0 before the first.
    T &GetPrev(int &position)
    {
        T &value = GetAt(position - 1);
        --position;
        return value;
    }
    const T &GetPrev(int &position) const { return const_cast<CInlineList *>(this)->GetPrev(position); }

    // 0-based index of the first element equal to the value (inline slots first,
    // then the overflow list), or -1.
    int IndexOf(const T &value) const
    {
        const int inlineCount = m_count < N ? m_count : N;
        for (int i = 0; i < inlineCount; ++i)
            if (m_inline[i] == value)
                return i;
        if (m_overflow)
            for (size_t i = 0; i < m_overflow->size(); ++i)
                if ((*m_overflow)[i] == value)
                    return N + int(i);
        return -1;
    }
    // 1-based position of the first element equal to the value, 0 when absent.
    int Find(const T &value) const { return IndexOf(value) + 1; }
    bool Contains(const T &value) const { return IndexOf(value) >= 0; }

private:
    static constexpr int kBlockSize = 10;

    void CheckIndex(int index) const
    {
        if (index < 0 || index >= m_count)
            UtThrowError();
    }
    void DropEmptyOverflow()
    {
        if (m_overflow && m_overflow->empty())
            m_overflow.reset();
    }

    int m_count = 0;
    T m_inline[N] {};
    std::unique_ptr<std::vector<T>> m_overflow; // owned; elements N and later
};
