#pragma once

// The records a test's selectors start with, for one scope: registered as
// the selector's selection sink while it lives, then whatever was registered
// before is put back.

#include "recordlists/ui/selectordlg.h"

#include <QList>

namespace LindorelTest {

class SelectedRecords final : public CSelectorSelectionSink
{
public:
    explicit SelectedRecords(QList<CRecordNode *> records)
        : m_records(std::move(records)), m_saved(&GetSelectorSelectionSink())
    {
        SetSelectorSelectionSink(this);
    }
    ~SelectedRecords() override { SetSelectorSelectionSink(m_saved); }
    SelectedRecords(const SelectedRecords &) = delete;
    SelectedRecords &operator=(const SelectedRecords &) = delete;

    QList<CRecordNode *> ActiveSelection() override { return m_records; }

private:
    QList<CRecordNode *> m_records;
    CSelectorSelectionSink *m_saved;   // not owned
};

} // namespace LindorelTest
