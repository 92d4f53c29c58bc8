#pragma once

// The duplicate-box registry of one diagram window: which boxes show the
// same individual and which the same family, which of those groups are worth
// linking (a group whose duplication another group's link already explains is
// closed), and the colour of each linked group. The window fills it through
// the box visitor (ClearBoxes, the registering walk, FinishRegistration) and
// draws the links over the boxes with DrawLinks. Colours stay with a group
// across rebuilds until ResetColours or RemoveAll.
//
// Coordinates are diagram units, y up; boxes stand in their group's layout
// frame and are turned by the group's orientation for drawing. A painter
// draws y down (a point (x, y) at (x, -y)), as the tree groups draw.

#include "core/pointermap.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class CFamRec;
class CIndRec;
class CRecordNode;
class CRtNode;
class CRtTreeGroup;
class CTreeOpts;
class QDataStream;
class QPainter;
class QPainterPath;
class QPen;
class QBrush;

class CRtDupMap;

// One group of boxes that show the same record.
class CRtDupList
{
public:
    CIndRec *person = nullptr;    // not owned; null for a family group
    CFamRec *family = nullptr;    // not owned; null for an individual group
    std::vector<CRtNode *> boxes; // registration order; not owned
    int colour = -1;              // -1 none dealt yet, else 0-7
    bool valid = true;            // two or more shown boxes at the last finish
    bool closed = false;          // redundant or emptied: not drawn

    bool IsIndividual() const { return person != nullptr; }
    void DropUnshownBoxes();
    void DropBoxesPreventingLinks();
    // Closes the group when every box's duplication is already shown by the
    // link of a family group of `map` (valid ones only).
    void CheckRedundant(const CRtDupMap &map);
    // The first box whose tree belongs to the group; null for none.
    CRtNode *FindBoxInGroup(const CRtTreeGroup *group) const;
    // The boxes that may be linked (those whose settings prevent it left out).
    std::vector<CRtNode *> LinkedBoxes() const;

    // Drawing (the links of one group, with hooks and ovals for families).
    void Draw(QPainter &painter, const CTreeOpts &options, const QRect *clip) const;
    bool IntersectsClip(const std::vector<CRtNode *> &linked, const CTreeOpts &options, const QRect &clip) const;
    // One cubic curve per pair of linked boxes (forwards or backwards),
    // appended to `path`; `start` becomes the last point.
    void AddLinkCurves(QPainterPath &path, const std::vector<CRtNode *> &linked, const CTreeOpts &options,
                       QPoint *start, int offset, bool forwards, int directionFlag) const;
    void DrawRibbon(QPainter &painter, const std::vector<CRtNode *> &linked, const CTreeOpts &options,
                    const QPen &pen, const QBrush &brush, const QRect *clip) const;
    void DrawHooks(QPainter &painter, const std::vector<CRtNode *> &linked, const CTreeOpts &options,
                   const QPen &pen, const QBrush &brush, const QRect *clip) const;
    void DrawHook(QPainter &painter, const CRtNode &box, QPoint linkPoint, const CTreeOpts &options,
                  const QPen &pen, const QBrush &brush, const QRect *clip) const;
    void DrawOvals(QPainter &painter, const std::vector<CRtNode *> &linked, const CTreeOpts &options,
                   const QPen &pen, const QBrush &brush, const QRect *clip) const;
};

// The groups of a registry by record address (one open array: a
// registration of the Everyone diagram of 100,000 people looks up over
// 300,000 records twice; a node map allocated a node for each).
template<typename Record> using CRtDupIndex = CPointerMap<Record, CRtDupList *>;

// The registry.
class CRtDupMap
{
public:
    CRtDupMap() = default;
    ~CRtDupMap();
    CRtDupMap(const CRtDupMap &) = delete;
    CRtDupMap &operator=(const CRtDupMap &) = delete;

    // The owner's options: the colour counts are read (and bounded to 8) and
    // the drawing follows them. Not owned.
    void SetOwner(CTreeOpts *options) { m_options = options; }
    const CTreeOpts *Options() const { return m_options; }

    // The record's group (made when missing) takes the box; the position of
    // the new box entry (-1 for no record or a deleted one, never linked).
    int AddIndividualBox(CRtNode *box, int kind, CIndRec *person);
    int AddFamilyBox(CRtNode *box, int kind, CFamRec *family);
    // Every group loses its boxes; with `purgeDeleted` the groups of deleted
    // records go.
    void ClearBoxes(bool purgeDeleted);
    // After a registering walk (or a chart read): unshown boxes dropped,
    // groups of one box removed (or emptied and closed when they hold a
    // colour), redundant groups closed, colours dealt to open groups.
    void FinishRegistration();
    void ResetColours();
    // Whether the options' colour counts differ from those of the last
    // finishing pass (the colours are then dealt again).
    bool ColourCountsChanged() const;
    void RemoveAll();

    CRtNode *FindIndividualBoxInGroup(const CIndRec *person, const CRtTreeGroup *group) const;
    CRtNode *FindFamilyBoxInGroup(const CFamRec *family, const CRtTreeGroup *group) const;
    CRtDupList *FindIndividual(const CIndRec *person) const;
    CRtDupList *FindFamily(const CFamRec *family) const;
    // A family whose group is valid.
    bool IsLinkedFamily(const CFamRec *family) const;

    // The registry block of a chart file: last colours, the group count, per
    // group the record ids, colour, valid and closed. Reading adds to what is
    // there; ids are turned into records by the resolvers (null, or a
    // deleted record: the group is dropped). A short read throws -1.
    using IdOf = std::function<quint32(const CRecordNode *record)>;
    using IndividualById = std::function<CIndRec *(quint32 id)>;
    using FamilyById = std::function<CFamRec *(quint32 id)>;
    void Write(QDataStream &out, const IdOf &idOf) const;
    void Read(QDataStream &in, const IndividualById &individual, const FamilyById &family);

    // The links of every open group over the boxes; `clip` in painter
    // coordinates (null: everything).
    void DrawLinks(QPainter &painter, const QRect *clip) const;

    const std::vector<std::unique_ptr<CRtDupList>> &Groups() const { return m_groups; }
    int LastIndividualColour() const { return m_lastIndColour; }
    int LastFamilyColour() const { return m_lastFamColour; }

private:
    // Forgets a group and leaves an empty place; CompactGroups closes the
    // places up afterwards (the groups keep their order).
    void Drop(size_t index);
    void CompactGroups();
    CRtDupList &GroupFor(CIndRec *person, CFamRec *family);

    CTreeOpts *m_options = nullptr;
    CRtDupIndex<CIndRec> m_individuals;
    CRtDupIndex<CFamRec> m_families;
    std::vector<std::unique_ptr<CRtDupList>> m_groups;   // creation order; owned
    int m_lastIndColour = -1;
    int m_lastFamColour = -1;
    int m_dealtIndCols = -1, m_dealtFamCols = -1;   // the counts of the last finish
};

// Box geometry the links use (layout frame, y up).
// Where family links attach: the couple midpoint of the box and its shown
// partner (else the box's centre), at the lower of their bottoms less their
// bottom extents, less the button room below a box.
QPoint RtFamilyLinkPoint(const CRtNode &box);
// Up to two families that enclose a box (the parents' families of an
// ancestor and of its partner; the family above a family or spouse box's
// set); the count.
int RtEnclosingFamilies(const CRtNode &box, CFamRec *out[2]);
// A box's anchor for a group's link, turned into the drawing frame: its
// centre for individual groups, its family link point for family groups.
QPoint RtDupAnchor(const CRtNode &box, bool individualGroup);
