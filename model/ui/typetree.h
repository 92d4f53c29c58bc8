#pragma once

// CTypeTree: the field-type chooser. An outline of the record types of the
// schema and their fields, grouped as a user thinks of them (attributes,
// events, miscellaneous, sources, notes), with relation shortcuts (father,
// mother, spouse, child, witnessed event), the data-reference format
// qualifiers of a field, the fields of linked records and the context roots
// (current spouse, diagram root...) a data reference may start from. The
// selected row becomes the code text of a data reference (BuildDataRef:
// "INDI.BIRT[1].DATE", "INDI.~FATH[1]>NAME") and a description.
//
// Rows are filled lazily as they are first expanded. Each row's data is its
// field type (CTypeNode, not owned) or null; its key says what the row is
// (the constants below). The owner hears selection changes and choices (a
// double click on a row's text) through CTypeTreeSink.
//
// Owners: the data-reference picker and the query editor's Columns page.
// User-interface thread only.

#include "ui/treebox.h"

#include <QString>

class CDataRefPath;
class CTypeNode;
class CTypeTree;

// What the tree tells its owner; both operations do nothing by default.
class CTypeTreeSink
{
public:
    virtual ~CTypeTreeSink() = default;
    virtual void OnSelChanged(CTypeTree *tree) {}
    virtual void OnChosen(CTypeTree *tree) {}
};

class CTypeTree : public CTreeBox, public CTreeBoxAdviseSink
{
    Q_OBJECT
public:
    // Options of Create.
    enum : quint32 {
        kFollowLinks = 0x1,
        kShowQualifiers = 0x2,
        kSingleRecordType = 0x8,
        kCaptureOnClick = 0x10,
        kExpandAll = 0x20,
    };
    // Record-kind mask bits beyond the record kinds' own.
    enum : quint32 { kMaskFactRoot = 0x200, kMaskCitationRoot = 0x2000 };
    // Row keys.
    enum : quint32 {
        kKeyQualifierIdMask = 0x1FFF,
        kKeyClassMask = 0xE000,
        kKeyQualifier = 0x2000,
        kKeyRecordType = 0x4000,
        kKeyField = 0x6000,
        kKeyRoot = 0x8000,          // fact or citation root
        kKeyGroup = 0xA000,         // group, shortcut or context root
        kKeyContextShift = 16,
        kKeyContextMask = 0xFF0000,
        kKeyShortcutShift = 24,
        kKeyShortcutMask = 0x1F000000,
        kKeyLinked = 0x80000000,    // a field of a linked record
    };
    enum : int { kShortcutFather = 0x11, kShortcutMother = 0x12, kShortcutSpouse = 0x13, kShortcutChild = 0x14,
                 kShortcutWitnessed = 0x15 };

    explicit CTypeTree(QWidget *parent = nullptr);
    ~CTypeTree() override;

    // Creates the box and fills it for the record kinds of the mask (one bit
    // per kind as CTypeNode::GetRecordKindMask gives them, plus the fact and
    // citation roots). False when the window or the filling fails.
    bool Create(const Rect &rect, QWidget *parent, int id, quint32 options, quint32 kindMask,
                CTypeTreeSink *sink);
    // Refills the tree. False when a row cannot be made or when a
    // single-record-type tree is given more than one record type.
    bool Populate(quint32 kindMask);

    // The code text of the row's data reference (out, also returned).
    QString BuildDataRef(CTreeBoxItem *row, QString &out, bool linkArrow, bool withIndex) const;
    // The row's reference parsed and written readably; false when it does not parse.
    bool GetItemExprText(CTreeBoxItem *row, CDataRefPath &path, QString &out) const;
    void GetItemDescription(CTreeBoxItem *row, QString &out) const;
    // Add or remove the rows of linked records and of qualifiers in place.
    void SetFollowLinks(bool on);
    void SetShowQualifiers(bool on);
    bool FollowLinks() const { return m_followLinks; }
    // Expands every row whose subtree ends: all but the shortcut rows (a
    // father has a father) and, while links are followed, the link fields.
    void ExpandEveryField();
    bool ShowQualifiers() const { return m_showQualifiers; }

    // The text a row shows.
    QString RowText(CTreeBoxItem *row) const;
    // The record type a row's fields belong to.
    const CTypeNode *GetRowRecordType(CTreeBoxItem *row) const;
    static const CTypeNode *RowType(const CTreeBoxItem *row)
    {
        return row ? reinterpret_cast<const CTypeNode *>(row->data) : nullptr;
    }

    // Set by the owner: a double click only expands or collapses.
    bool dblClickExpandsOnly = false;
    // Set by the owner before Create or Populate: which context roots are offered.
    int contextKind = 0;

    using CTreeBox::GetItemText;

    // ---- tree box sink ----
    bool OnItemExpanding(CTreeBox *box, CTreeBoxItem *row, bool expand) override;
    bool OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part) override;
    void OnSelChanged(CTreeBox *box) override;
    QString GetItemText(CTreeBox *box, CTreeBoxItem *row, QString &out, quintptr data, int column, int second,
                        QPainter *painter, Size *size) override;
    void DrawItemImage(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, int x, int y) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CTreeBoxItem *AddRow(CTreeBoxItem *parent, const CTypeNode *type, quint32 key, int image, int state,
                         const QString &text = QString());
    CTreeBoxItem *AddGroup(CTreeBoxItem *parent, const QString &label, quint32 linkedBit);
    bool AddChildren(CTreeBoxItem *row, const CTypeNode *type);
    bool AddIndividualFields(CTreeBoxItem *row, const CTypeNode *type);
    bool AddFamilyFields(CTreeBoxItem *row, const CTypeNode *type);
    void AddFacts(const CTypeNode *recordType, CTreeBoxItem *group, bool events, int image, quint32 mask);
    const CTypeNode *AddLinkField(const CTypeNode *field, CTreeBoxItem *parent, int image, bool inOwnGroup,
                                  quint32 linkedBit, quint32 mask);
    void AddFieldGroup(const CTypeNode *group, CTreeBoxItem *parent, int image, bool withGroupRow, quint32 mask);
    bool AddWitnessFields(CTreeBoxItem *row, const CTypeNode *type);
    bool AddCitationFields(CTreeBoxItem *row, const CTypeNode *type);
    bool AddLinkedRecordFields(CTreeBoxItem *row, const CTypeNode *linkType);
    void AddQualifierRows(CTreeBoxItem *row, const CTypeNode *type, quint32 mask);
    int GetExpandState(const CTypeNode *type, quint32 mask) const;
    void RefreshExpandState(const CTypeNode *type, CTreeBoxItem *row);
    bool IsUnderLinkedRecord(const CTreeBoxItem *row) const;
    void FinishGroup(CTreeBoxItem *group);
    int ImageOf(const CTypeNode *recordType) const;

    bool m_expandAll = false;
    bool m_singleRecordType = false;
    bool m_showQualifiers = false;
    bool m_followLinks = false;
    bool m_showShortcuts = false;
    bool m_citationOnly = false;
    CTypeTreeSink *m_sink = nullptr;               // not owned
    const CTypeNode *m_rootType = nullptr;         // single-record-type mode
    const CTypeNode *m_husbandType = nullptr;
    const CTypeNode *m_wifeType = nullptr;
    const CTypeNode *m_childType = nullptr;
};
