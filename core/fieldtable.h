#pragma once

// Field tables: one row per member of an options object, saying which groups
// (sections, pages, feature kinds: the owner's numbering, 1-31) copy it,
// which reset it and to what, and what a difference in it costs. Copying a
// group, resetting a group and comparing two objects walk the same table, so
// a member added in one row is copied, reset and compared everywhere, and a
// group's members are listed once.
//
//     const CFieldRow<COpts> kRows[] = {
//         Field<&COpts::width, 1000>(FieldGroup(1), 2),          // copy, reset (1), grade 2
//         Field<&COpts::name>(FieldGroup(1), kFieldNotCompared, FieldGroup(1), ResetName),
//         Field<&COpts::count>(FieldGroup(1) | FieldGroup(3)),   // copied by 1 and 3 only
//     };
//     FieldTableCopy(kRows, *this, other, group);
//
// Group 0 means every group. Header only; no Qt.

#include <algorithm>
#include <array>
#include <concepts>
#include <iterator>
#include <limits>
#include <type_traits>

inline constexpr int kFieldNotCompared = -1;

constexpr unsigned FieldGroup(int group)
{
    return 1u << group;
}

template <class Owner>
struct CFieldRow
{
    unsigned copyGroups = 0;                          // groups that copy the member
    int grade = kFieldNotCompared;                    // the owner's grade of a difference
    unsigned resetGroups = 0;                         // groups that reset the member
    void (*copy)(Owner &to, const Owner &from) = nullptr;
    bool (*same)(const Owner &a, const Owner &b) = nullptr;
    void (*reset)(Owner &o, int group) = nullptr;     // group: the one being reset (0 all)
};

template <class T>
struct CFieldMember;
template <class O, class T>
struct CFieldMember<T O::*>
{
    using Owner = O;
    using Type = T;
};

template <auto Member>
using FieldOwner = typename CFieldMember<decltype(Member)>::Owner;

// Whether a member type can be compared (std::array declares == for any element).
template <class T>
struct CFieldComparable : std::bool_constant<std::equality_comparable<T>> {};
template <class T, size_t N>
struct CFieldComparable<T[N]> : CFieldComparable<T> {};
template <class T, size_t N>
struct CFieldComparable<std::array<T, N>> : CFieldComparable<T> {};

// The generic operations on one member (C arrays element by element).
template <auto Member>
struct CFieldOps
{
    using Owner = FieldOwner<Member>;
    using Type = typename CFieldMember<decltype(Member)>::Type;

    static void Copy(Owner &to, const Owner &from)
    {
        if constexpr (std::is_array_v<Type>)
            std::copy(std::begin(from.*Member), std::end(from.*Member), std::begin(to.*Member));
        else
            to.*Member = from.*Member;
    }
    static bool Same(const Owner &a, const Owner &b)
    {
        if constexpr (std::is_array_v<Type>)
            return std::equal(std::begin(a.*Member), std::end(a.*Member), std::begin(b.*Member));
        else
            return a.*Member == b.*Member;
    }
    // Members without == (lists of owned objects, plain structs) are never compared.
    static constexpr auto SameOrNull(int grade) -> bool (*)(const Owner &, const Owner &)
    {
        if constexpr (CFieldComparable<Type>::value)
            return grade == kFieldNotCompared ? nullptr : &Same;
        else
            return nullptr;
    }
    template <auto Value>
    static void Reset(Owner &o, int)
    {
        o.*Member = Value;
    }
};

// A member copied by `copyGroups` and compared with its grade; not reset.
template <auto Member>
constexpr CFieldRow<FieldOwner<Member>> Field(unsigned copyGroups, int grade = kFieldNotCompared)
{
    using Ops = CFieldOps<Member>;
    return {copyGroups, grade, 0, &Ops::Copy, Ops::SameOrNull(grade), nullptr};
}

// The same, reset to `Default` by `resetGroups` (0: the copy groups).
template <auto Member, auto Default>
constexpr CFieldRow<FieldOwner<Member>> Field(unsigned copyGroups, int grade = kFieldNotCompared,
                                              unsigned resetGroups = 0)
{
    using Ops = CFieldOps<Member>;
    return {copyGroups,
            grade,
            resetGroups ? resetGroups : copyGroups,
            &Ops::Copy,
            Ops::SameOrNull(grade),
            &Ops::template Reset<Default>};
}

// A member with its own reset (defaults that are not constants: strings,
// tables, arrays).
template <auto Member>
constexpr CFieldRow<FieldOwner<Member>> Field(unsigned copyGroups, int grade, unsigned resetGroups,
                                              void (*reset)(FieldOwner<Member> &, int))
{
    using Ops = CFieldOps<Member>;
    return {copyGroups, grade, resetGroups, &Ops::Copy, Ops::SameOrNull(grade), reset};
}

namespace FieldTableDetail {
constexpr bool InGroup(unsigned groups, int group)
{
    return group == 0 ? groups != 0 : (groups & FieldGroup(group)) != 0;
}
} // namespace FieldTableDetail

template <class Owner, size_t N>
void FieldTableCopy(const CFieldRow<Owner> (&rows)[N], Owner &to, const Owner &from, int group)
{
    for (const CFieldRow<Owner> &row : rows)
        if (row.copy && FieldTableDetail::InGroup(row.copyGroups, group))
            row.copy(to, from);
}

template <class Owner, size_t N>
void FieldTableReset(const CFieldRow<Owner> (&rows)[N], Owner &o, int group)
{
    for (const CFieldRow<Owner> &row : rows)
        if (row.reset && FieldTableDetail::InGroup(row.resetGroups, group))
            row.reset(o, group);
}

// The lowest grade among the members that differ; `none` when all agree.
template <class Owner, size_t N>
int FieldTableLowestGrade(const CFieldRow<Owner> (&rows)[N], const Owner &a, const Owner &b, int none)
{
    int lowest = none;
    for (const CFieldRow<Owner> &row : rows)
        if (row.same && row.grade != kFieldNotCompared && row.grade < lowest && !row.same(a, b))
            lowest = row.grade;
    return lowest;
}

// True when every member of the group compared at `maxGrade` or below agrees.
template <class Owner, size_t N>
bool FieldTableSame(const CFieldRow<Owner> (&rows)[N], const Owner &a, const Owner &b, int group,
                    int maxGrade = std::numeric_limits<int>::max())
{
    for (const CFieldRow<Owner> &row : rows)
        if (row.same && row.grade != kFieldNotCompared && row.grade <= maxGrade
            && FieldTableDetail::InGroup(row.copyGroups, group) && !row.same(a, b))
            return false;
    return true;
}
