#pragma once

// CMeLinkTypeDlg ("Create Link"): what a new media link goes to, an
// individual, a family, a place, a source record or nothing (a note of the
// media record itself). The Media Window asks it before it picks the record.
//
// Ownership: a modal dialog on the caller's stack. UI thread only.

#include <QDialog>

class QGroupBox;
class QRadioButton;

class CMeLinkTypeDlg : public QDialog
{
    Q_OBJECT
public:
    // Control ids (object names) and the answers: the field type of the link
    // to make, 0 for a note only.
    enum : int { kGroupId = 1240, kIndividualId = 1219, kFamilyId = 1220, kPlaceId = 1223, kSourceId = 1221,
                 kNoteOnlyId = 1222 };
    enum : int { kIndividual = 3069, kFamily = 3055, kPlace = 3148, kSource = 3115, kNoteOnly = 0 };

    // linkToWording: the group reads "Link to" (a link without a frame) in
    // place of "Link the selected area to "; allowNoteOnly false disables
    // "nothing (note only)".
    CMeLinkTypeDlg(QWidget *parent, bool linkToWording, bool allowNoteOnly);

    int Result() const;
    QGroupBox *Group() const { return m_group; }
    QRadioButton *Radio(int id) const;

private:
    QGroupBox *m_group = nullptr;
};
