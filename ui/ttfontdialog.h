#pragma once

// CTTFontDialog: the font chooser of the diagram and text-scheme options,
// with a colour swatch button in place of a colour list and an optional
// "Allow Colour Override" check box. Built on QDialog around an embedded
// font chooser; the chosen colour comes back in `colour`.

#include "core/geometry.h"

#include <QDialog>
#include <QFont>

class QCheckBox;
class QFontDialog;
class QListView;
class QPushButton;

class CTTFontDialog : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 472, kOverrideId = 1042, kColourLabelId = 1091, kNoteId = 2341, kSwatchId = 4002 };

    explicit CTTFontDialog(const QFont &font, QWidget *parent = nullptr);

    ColorRef colour = Rgb(0, 0, 0);
    bool allowColourOverride = false;
    bool hideOverride = false;

    QFont SelectedFont() const;
    // The chooser's list of font families.
    QListView *FamilyList() const;
    void InitControls();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateSwatch();
    void OnSwatch();

    QFontDialog *m_fonts = nullptr;   // child
    QCheckBox *m_override = nullptr;  // child
    QPushButton *m_swatch = nullptr;  // child
    bool m_initialised = false;
};
