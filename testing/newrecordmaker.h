#pragma once

// A test's New... of the extended record picker for one record kind: the
// maker while it lives (then the kind has none).

#include "recordlists/ui/recselexnew.h"

#include <functional>

namespace LindorelTest {

class ScopedNewRecordMaker final : public CRecSelExNewRecordMaker
{
public:
    ScopedNewRecordMaker(int kind, std::function<CDataNode *(QWidget *parent)> make)
        : m_kind(kind), m_make(std::move(make))
    {
        SetRecSelExNewRecordMaker(kind, this);
    }
    ~ScopedNewRecordMaker() override { SetRecSelExNewRecordMaker(m_kind, nullptr); }
    ScopedNewRecordMaker(const ScopedNewRecordMaker &) = delete;
    ScopedNewRecordMaker &operator=(const ScopedNewRecordMaker &) = delete;

    CDataNode *MakeNewRecord(QWidget *parent) override { return m_make(parent); }

private:
    int m_kind;
    std::function<CDataNode *(QWidget *)> m_make;
};

} // namespace LindorelTest
