#pragma once

// The state of a screen pass of the Diagram Window drawn in slices.

#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

struct CRelTreeView::ScreenPass
{
    QImage image;              // the window's picture so far
    CRtTreeGroup *group = nullptr;   // not owned
    unsigned layoutSerial = 0;
    CRtDrawPass tree;
    QRect clip;                // logical units, painter frame
    QPoint scroll;
    int zoom = 0;
    QSize size;
    int slices = 0;
    bool resume = false;       // the next paint draws the next slice
    bool stopAsked = false;    // a zoom key came in
    bool done = false;
    QElapsedTimer timer;
};
