#pragma once

// The kinds of workspace window (sub-view), numbered as stored placements
// and menus number them. Header only: the shell and the feature window
// libraries both name them.

namespace SubViewKind {
enum : int {
    Focus = 0,
    Records = 1,
    Diagram = 2,
    Media = 3,
    Query = 4,
    Report = 5,
    Map = 6,
    WebSearch = 7,
    Count = 8,
};
} // namespace SubViewKind
