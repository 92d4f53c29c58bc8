#pragma once

// Two drop-down fields with items of their own:
//
//   CDataCtlEnumQuay  a citation's quality: the four levels (assessment codes
//                     1, 2, 16, 32), a custom item for any other code, then
//                     "<more options...>" (the assessment dialog, through
//                     CQuayAssessSink) and the clear entry.
//   CDataCtlEnumLang  a text's language: the installed language packs, then
//                     "<clear>"; each item carries the pack's code.
//
// Threads: user-interface thread only.

#include "propbox/datactlenum.h"

// The citation assessment dialog, which lives above the data-entry controls.
class CQuayAssessSink
{
public:
    virtual ~CQuayAssessSink() = default;
    // Whether the dialog can be shown (false in the default, which leaves
    // "<more options...>" disabled).
    virtual bool OffersAssessment() const { return true; }
    // Edits the assessment mask; false when cancelled.
    virtual bool EditAssessment(QWidget *parent, unsigned *mask) = 0;
};
void SetQuayAssessSink(CQuayAssessSink *sink);   // not owned; null resets to the default
CQuayAssessSink &GetQuayAssessSink();             // never null

class CDataCtlEnumQuay : public CDataCtlEnum
{
    Q_OBJECT
public:
    static constexpr int kUnreliable = 1;
    static constexpr int kQuestionable = 2;
    static constexpr int kSecondary = 16;
    static constexpr int kPrimary = 32;

    // Fails unless the field type gives exactly five items.
    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void OnPicked() override;

    // The selected item's code; 0 when nothing is selected.
    int GetAssessment() const;
    // 0 selects nothing, a standard code its level, any other code a custom
    // item (made or reused).
    void SetAssessment(int code);
    // The stored text and its code, both ways: a level is its GEDCOM digit
    // ("0".."3"), any other assessment the words of its choices from the
    // highest bit down ("Original Primary Direct"). An empty text is 0, a
    // text that is neither is -1 (kept as it was).
    static int CodeOfStored(const QString &stored);
    static QString StoredOfCode(int code);

    int CustomIndex() const { return m_customIndex; }
    int MoreIndex() const { return m_moreIndex; }
    int ClearIndex() const { return m_clearIndex; }

    bool IsItemEnabled(int index) const override;
    QString ItemTip(int index) const override;

protected:
    void OnSelectionSet() override;

private:
    int CodeAt(int index) const;

    int m_customIndex = -1;
    int m_moreIndex = -1;
    int m_clearIndex = -1;
    int m_openIndex = -1;
};

class CDataCtlEnumLang : public CDataCtlEnum
{
    Q_OBJECT
public:
    CDataCtlEnumLang() { SetFillFromType(false); }

    void FillItems() override;
    // The node's face: the index of the field type's entry (stored words such
    // as "English-US", matched to the packs by language code). A pack the
    // type has no entry for keeps the index last loaded.
    int GetCurSel() const override;
    void SetCurSel(int index) override;
    // The pack code of the selection; empty for none or the clear entry.
    QString GetLangCode() const;
    // Selects the pack with that code (case ignored); nothing when none.
    void SetLangCode(const QString &code);
    int ClearIndex() const { return m_clearIndex; }

private:
    QString TypeEntryCode(int index) const;

    QStringList m_codes;   // parallel to the items before the clear entry
    int m_clearIndex = -1;
    int m_loaded = -1;     // the type entry last loaded
};
