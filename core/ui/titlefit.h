#pragma once

// Windows wide enough for their titles. The window manager draws a dialog's
// title in its own title bar beside the window's icon and buttons, and cuts
// a title wider than the room left ("Lin...rel" over a small message box);
// Qt sizes a dialog by its contents only. An application-wide event filter
// widens each dialog and message box as it is shown (and a fixed-size one
// when its title changes while shown) to the width its title needs.

#include <QString>

class QFont;
class QWidget;

// The window width a title needs: the title's text in the bold title-bar
// font and room for the title bar's icon and buttons.
int TitleBarWidthFor(const QString &title, const QFont &font);
// Widens a top-level dialog to its title's width (never past three
// quarters of the screen); a fixed-width window stays fixed at the new
// width, another may still be narrowed by the user. False when the window
// was left as it was.
bool FitWindowToTitle(QWidget *window);
// The filter on the application object; once is enough (a second call does
// nothing).
void InstallWindowTitleFit();
