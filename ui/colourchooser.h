#pragma once

// The program's colour chooser: a list of the colours of one window (each a
// ColourChooserItem the caller owns) beside a colour picker with sixteen
// custom colours. "<< Select" gives the selected item the picked colour, the
// owner previews every change through CColSink, "Restore Defaults" asks the
// owner for its defaults, and Cancel puts every item and custom colour back.
// Only one chooser is open at a time. UI thread only.

#include "core/geometry.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QColorDialog;
class QLabel;
class QListWidget;
class QPushButton;

struct ColourChooserItem
{
    bool nearest = false;          // asks for the nearest displayable colour
    ColorRef colour = 0;
    QString name;
    bool mayBeTransparent = false;
    bool transparent = false;      // transparent (or the system colour) chosen
    bool systemWording = false;    // the check box reads "Use System Colour"
};

class CColSink
{
public:
    virtual ~CColSink() = default;
    // An item changed, or the items were put back on Cancel.
    virtual void OnColoursChanged(ColourChooserItem *items, int count) {}
    // The owner writes its default colours into the items.
    virtual void OnRestoreDefaults(ColourChooserItem *items, int count) {}
};

// Runs the chooser; true when the user pressed OK. showSaveOptions shows the
// "Save Options" check box, set from and returned in *saveOptions.
bool DoChooseColour(QWidget *owner, ColourChooserItem *items, int count, CColSink *sink,
                    bool showSaveOptions = false, bool *saveOptions = nullptr);

// The dialog itself (objectName "115", or "556" with U.S. spelling); tests
// and DoChooseColour drive it.
class CColourChooserDlg : public QDialog
{
    Q_OBJECT
public:
    CColourChooserDlg(QWidget *parent, ColourChooserItem *items, int count, CColSink *sink,
                      bool showSaveOptions, bool saveOptions);

    bool SaveCustomColours() const;
    bool SaveOptions() const;
    int CurrentItem() const;
    // The picker's colour, and setting it (as clicking a colour would).
    ColorRef PickerColour() const;
    void SetPickerColour(ColorRef colour);

private:
    void refreshItemState();
    void onSelect();
    void onTransparent(bool on);
    void onRestoreDefaults();
    void redrawItem(int row);
    void tellSink();

    ColourChooserItem *m_items;   // not owned
    int m_count;
    CColSink *m_sink;             // not owned
    bool m_us;
    QListWidget *m_list = nullptr;
    QLabel *m_colourLabel = nullptr;
    QWidget *m_sample = nullptr;
    QCheckBox *m_transparent = nullptr;
    QCheckBox *m_saveCustom = nullptr;
    QCheckBox *m_saveOptions = nullptr;
    QColorDialog *m_picker = nullptr;
    int m_nextCustom = 0;
};
