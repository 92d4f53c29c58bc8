#pragma once

// The dialogs of the Map Window's marker sets: the marker-set dialog (name,
// kind and marker picture of a new or existing set), the record chooser of a
// set, and the fact-type dialog of an individuals set. UI thread only.

#include <QDialog>

class CMapDlg;
class CMarkerSet;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CMarkerSetDlg : public QDialog
{
    Q_OBJECT
public:
    // set null: a new set; image: the proposed marker image (-1 none).
    CMarkerSetDlg(CMapDlg *window, CMarkerSet *set, int image);

    QString Name() const { return m_name; }
    int Kind() const { return m_kind; }
    int Image() const { return m_image; }
    // The OK button's check: false (with the message shown and the focus on
    // the name) for an empty name or one another set has.
    bool Validate();

    void accept() override;

    QLineEdit *NameEdit() const { return m_nameEdit; }
    QRadioButton *IndividualsButton() const { return m_individuals; }
    QRadioButton *PlacesButton() const { return m_places; }
    QComboBox *ImageCombo() const { return m_imageCombo; }

private:
    CMapDlg *m_window;
    CMarkerSet *m_set;
    QLineEdit *m_nameEdit = nullptr;
    QRadioButton *m_individuals = nullptr;
    QRadioButton *m_places = nullptr;
    QComboBox *m_imageCombo = nullptr;
    QString m_name;
    int m_kind = 1;
    int m_image = -1;
};

// Lets the user pick the records of the set (individuals or Place records);
// on OK the set's list holds the chosen records in list order. False when
// cancelled.
bool MapChooseRecords(QWidget *parent, CMarkerSet *set);
// The fact-type dialog of an individuals set. It opens where it was last
// closed in this run (unless it was maximised) and never smaller than its
// first size.
bool MapRunFactTypesDialog(QWidget *parent, CMarkerSet *set);
// Forgets that placement (tests).
void MapForgetFactTypesPlacement();
