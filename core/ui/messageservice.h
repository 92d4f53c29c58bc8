#pragma once

// The one way the program shows message boxes and asks yes/no questions.
//
// Every box goes through UtMessageBox: in tests a CUtMessageScript (core/startup.h)
// records the question and answers it; on a platform without a screen
// (offscreen, minimal) and without a script no modal box is opened, the text is
// logged and the default button answers, so no test can hang on a box.
// UtInitMessageService registers the service as the core's message sink, so
// code below the user interface (UtCoreMessageBox) reaches the same boxes.

#include "core/startup.h"

#include <QString>

class QWidget;

// Shows the text in a box with the caption (empty: the application's name).
// flags and the result use the kMb... / kId... values of core/startup.h.
// parent null: the active window.
int UtMessageBox(QWidget *parent, const QString &text, const QString &caption = QString(),
                 int flags = kMbOk);
inline int UtMessageBox(const QString &text, int flags = kMbOk)
{
    return UtMessageBox(nullptr, text, QString(), flags);
}

// Registers / unregisters the service as the core's message sink.
void UtInitMessageService();
void UtShutdownMessageService();

// True when boxes can be shown to a person (not an offscreen or minimal platform).
bool UtCanShowModalBoxes();
