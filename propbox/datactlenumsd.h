#pragma once

// CDataCtlEnumSd: a source template field whose template lists the values
// that may be chosen. The items are the template's values, then
// "<Add new...>" and "<Clear>". A value the field holds that the list lacks
// is added to the items (before "<Add new...>") and selected.
//
// Picking "<Add new...>" keeps it selected and is handed to the host as any
// pick; the field, taking the value, runs the add-new flow (RunAddNew): the
// new-value dialog, the value added and selected, and whether the template
// keeps it.
//
// Threads: user-interface thread only.

#include "propbox/datactlenum.h"

class CDataCtlEnumSd : public CDataCtlEnum
{
    Q_OBJECT
public:
    CDataCtlEnumSd() { SetFillFromType(false); }

    // The template's value list: "|" separates the values, "\" makes the
    // next character literal, blanks are trimmed, empty values skipped.
    static QStringList SplitValueList(const QString &list);
    // Replaces the items by the list's values and the two entries.
    void FillValues(const QString &list);

    // Selects the value (case ignored) among the values; an unknown text is
    // added before "<Add new...>" and selected; empty selects nothing.
    void SetValue(const QString &text);
    // The selected value; empty when nothing, "<Add new...>" or "<Clear>".
    QString GetValue() const;
    // Selects an existing value (false) or adds and selects it (true).
    bool AddValue(const QString &text);

    int AddNewIndex() const { return m_addNewIndex; }
    int ClearIndex() const { return m_clearIndex; }
    bool IsAddNewSelected() const { return m_addNewIndex >= 0 && SelectedItem() == m_addNewIndex; }

    void OnPicked() override;

    // The add-new flow from the stored value: the dialog; Cancel selects the
    // stored value again and answers false. OK adds (or selects) the value,
    // answers it and whether the template keeps it (a new value, remember
    // checked).
    bool RunAddNew(const QString &stored, QString *value, bool *remember);

    // Answers the new-value dialog (text and remember flag in and out).
    using NewValueHook = bool (*)(QString &text, bool &remember);
    static void SetNewValueHook(NewValueHook hook);

private:
    int FindValue(const QString &text) const;

    int m_addNewIndex = -1;
    int m_clearIndex = -1;
};
