#pragma once

// Colour-table choosers of the preference pages: a run of colour slotIds edited
// in the program's colour chooser, previewed at once (the colours take effect
// whatever becomes of the Preferences dialog).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Runs the chooser on the slotIds; names label them (empty: the slot keys).
// afterChange runs after every preview and after OK. True on OK.
bool PrefsChooseSlotColours(QWidget *owner, const QList<int> &slotIds, const QStringList &names,
                            const std::function<void()> &afterChange);

// Colour scheme names of the Themes folder (".qkcol" without extension, a
// file named "Default" left out), "Default" first; sorted or in folder order.
QStringList PrefsColourSchemes(bool sorted);
