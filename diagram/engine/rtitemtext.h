#pragma once

// CRtItemText: a block of text placed on a diagram (titles, notes, the boxes
// of pedigree charts): a rectangle with outline and fill holding text that
// is word-wrapped inside four margins. The text may hold expressions and
// data references; they are evaluated for the item's context record: its
// base person, or the diagram root when it has none, moved to a relative by
// the relation expression when one is given.
//
// Records are referred to by id and looked up when needed, so a deleted
// person is never reached through a stale pointer: the next records change
// forgets it and asks the diagram for a relayout.

#include "core/geometry.h"
#include "diagram/engine/rtitems.h"
#include "model/facts/templatestring.h"
#include "query/qkexpr.h"

class CDataNode;
class CIndRec;

class CRtItemText : public CRtLayerRect, public CQkExprSink
{
public:
    CRtItemText();

    bool Draw(QPainter &painter, const QRect &clip) override;
    int HitTest(CRtHitInfo &hit, QPoint point) override;

    void WriteToFile(QDataStream &out) const override;
    // Versions 7 to 11 have their expressions brought up to date; version 6
    // and older hold the old layout (no base part, relation or person).
    void ReadFromFile(QDataStream &in, int version) override;
    int GetMemorySize() const override;
    void WriteToMemory(QByteArray &out) const override;
    bool ReadFromMemory(RtMemReader &in) override;
    // Everything but the word-wrap flag.
    void CopyFrom(const CRtLayer &other) override;

    bool HasFormatPage(int page) const override { return page == 0 || page == 2 || page == 3 || page == 4; }
    void ExchangeTextPage(CRtFmtTextValues &page, bool apply) override;
    void OnRecordsChanged() override;

    // The record the expressions are evaluated for (null when the text has
    // no expression, or nothing is found).
    CDataNode *GetContextRecord() const;
    // The text as drawn: expanded for the context record (or the diagram
    // root family when there is none).
    QString ExpandedText() const;
    // The individual a relation (data reference or expression) leads to from
    // `start`; null for anything else.
    static CIndRec *EvaluateRelation(CDataNode *start, const QString &relation);

    // Context names: BASE, DGM_ROOT, DGM_ROOT_FAM, DGM_ROOT_COUPLE_FAM.
    CDataNode *GetContextObject(int rootKind) override;

    void SetText(const QString &t) { text.SetText(t); }
    // The inner rectangle (margins applied at the item's quality), y up;
    // empty (width or height not above 0) when the margins leave nothing.
    RtRect InnerRect() const;
    // The font at the item's quality (pixel size in diagram units).
    QFont DrawingFont() const;

    CTemplateString text;
    QString relation;
    int basePersonId = 0;   // 0 none
    LogFont font;
    quint32 textColour = 0;
    int alignment = 0;      // 0 left, 1 centred, 2 right, 3 justified
    bool wordWrap = true;
    int margins[4] = {50, 100, 50, 100};   // top, left, bottom, right; thousandths of an inch

    // Shared with the text along fan-chart segments: the list an item
    // (or the outermost group holding it) belongs to, the diagram's root
    // person and family through it, the context names answered for an item
    // with a base person, and a template expanded for a record (cut at
    // `limit` characters).
    static CRtLayerList *ListOf(const CRtLayer *item);
    static CIndRec *RootPersonOf(const CRtLayer *item);
    static CDataNode *RootFamilyOf(const CRtLayer *item);
    static CDataNode *ContextObjectFor(const CRtLayer *item, int basePersonId, int rootKind);
    static QString ExpandTemplate(const CTemplateString &text, CDataNode *record, CQkExprSink *sink, int limit);
    // Drops a base person that no longer exists; true when the item's text
    // may read differently now (the caller asks for a relayout).
    static bool RecordsChangedFor(const CRtLayer *item, const CTemplateString &text, int &basePersonId);

private:
    CRtLayerList *List() const { return ListOf(this); }
    CIndRec *RootPerson() const { return RootPersonOf(this); }
    CDataNode *RootFamily() const { return RootFamilyOf(this); }
};

// The stored forms of texts and fonts in file records (little-endian): a
// 32-bit count of UTF-16 units then the units; the font as five 32-bit
// fields, eight bytes and a 64-byte UTF-16 face name. Reading throws -1 on a
// short read, and on a count larger than what the file has left.
void RtWriteCountedString(QDataStream &out, const QString &text);
QString RtReadCountedString(QDataStream &in);
void RtWriteLogFont(QDataStream &out, const LogFont &font);
LogFont RtReadLogFont(QDataStream &in);

// The clipboard forms of texts: UTF-16 with a terminating zero; reading
// fails (with the reader's message) when the image ends before the zero.
void RtPutZString(QByteArray &out, const QString &text);
bool RtReadZString(RtMemReader &in, QString &out);
// Fonts as the Text page compares them: face names without regard to case.
bool RtSameFont(const LogFont &a, const LogFont &b);
