#pragma once

// CQkSglColourDlg: the colour chooser whose sixteen custom colours persist in
// the program's profile ("Custom Colours", "Custom Colour 1".."16", "r,g,b").

#include "core/geometry.h"

class QWidget;

class CQkSglColourDlg
{
public:
    // Shows the chooser on the colour; true on OK with the colour stored.
    // Tests answer through CUtDialogScript ("r,g,b"; empty is Cancel).
    static bool DoModal(QWidget *parent, ColorRef *colour);
    // The profile round trip of the custom colours (exposed for tests).
    static void LoadCustomColours();
    static void SaveCustomColours();
};
