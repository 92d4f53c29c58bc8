#pragma once

// The How Related window's "Display Graphically...": a recorded path shown
// in the active diagram or in a new one (the display options first).

#include <QWidget>

class CIndRec;
class CRelPath;

// Registers the path displayer with the How Related window (from
// RegisterDiagramUi).
void InstallHowRelatedGraph();
// Shows a path: asks for the display options, then marks the path in the
// active diagram ("Use Current Diagram") or opens a new diagram rooted by
// the path's shape and marks it there. False when cancelled or nothing opened.
// For an indirect relationship, second is the second person's path to the
// linking person, and both are marked.
bool ShowHowRelatedPath(QWidget *parent, const CRelPath &path, const CRelPath *second = nullptr,
                        CIndRec *linking = nullptr);
