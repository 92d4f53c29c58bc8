#pragma once

// The How Related window's "Display Graphically...": a recorded path shown
// in the active diagram or in a new one (the display options first).

#include <QWidget>

class CRelPath;

// Registers the path displayer with the How Related window (from
// RegisterDiagramUi).
void InstallHowRelatedGraph();
// Shows a path: asks for the display options, then marks the path in the
// active diagram ("Use Current Diagram") or opens a new diagram rooted by
// the path's shape and marks it there. False when cancelled or nothing opened.
bool ShowHowRelatedPath(QWidget *parent, const CRelPath &path);
