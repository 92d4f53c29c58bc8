#pragma once

// DNA lines of a diagram: which boxes a DNA diagram hides. A DNA diagram is
// an ordinary tree of its starting person (descendants for the Y-chromosome
// and mitochondrial lines, all relatives for the X-chromosome and autosomal
// ones) with the boxes of the people who cannot share that DNA with the
// starting person hidden, as the relationship search tells (`shares`).

#include <functional>
#include <vector>

class CIndRec;
class CRtNode;
class CRtNodeFam;
class CRtTreeGroup;

// DNA lines: 1 shared Y chromosome, 2 shared mitochondrial DNA, 3
// overlapping X chromosome, 4 shared autosomal DNA.
enum RtDnaLine : int { kDnaNone = 0, kDnaY = 1, kDnaMito = 2, kDnaX = 3, kDnaAutosomal = 4 };

class CFamRec;

// Where the Y-chromosome (father to father) or mitochondrial (mother to
// mother) line of a person starts: the furthest ancestor on that line, each
// generation through the parent family `parents` gives (the diagram's
// choice); the person himself without one. Other lines: the person.
CIndRec *RtDnaLineStart(CIndRec *person, int line, const std::function<CFamRec *(CIndRec *)> &parents);

// The relationship-path kind (0-4 of the relationship search) a line tests.
int RtDnaPathKind(int line);
// The diagram kind a line's tree is built with.
int RtDnaDiagramKind(int line);

// Walks from a family box through its child sets. Male line: a male child
// who shares continues the walk, every other child's boxes are listed.
// Female line: a child who does not share is listed; a sharing daughter
// continues the walk; a sharing son stays but his children are listed.
void RtFollowMaleLine(CRtNodeFam &box, const std::function<bool(const CIndRec *)> &shares,
                      std::vector<CRtNode *> &out);
void RtFollowFemaleLine(CRtNodeFam &box, const std::function<bool(const CIndRec *)> &shares,
                        std::vector<CRtNode *> &out);

// The boxes to hide for a line in a built group: for the Y and
// mitochondrial lines the walks above from every family box of the root's
// set, for the X and autosomal lines every person box (not spouse boxes) of
// someone who does not share.
std::vector<CRtNode *> RtDnaBoxesToHide(CRtTreeGroup &group, int line,
                                        const std::function<bool(const CIndRec *)> &shares);
