#pragma once

// CRtFormatDlg: the Format sheet for the diagram's selected drawn items, a
// dialog with a tab per page (Text; Image; Line and Fill; Shape; Data). Each item fills
// the pages it has (its format exchange): a value the items share shows, one
// they differ in shows blank, and only the values the user changes, or that
// all items shared, are applied. OK and Apply check the values first; a
// value out of range gets a message and nothing is applied.

#include "diagram/engine/rtformat.h"
#include "diagram/ui/rtfmtpagedata.h"
#include "diagram/ui/rtfmtpageshape.h"

#include <QDialog>

#include <functional>
#include <vector>

class CRtLayer;
class CUComboPtSize;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTabWidget;

class CRtFmtPageLine;
class CRtFmtPageImage;
class CRtFmtPageText;

class CRtFormatDlg : public QDialog
{
    Q_OBJECT
public:
    // The items (not owned) must outlive the sheet; `startPage` is an
    // RtFormatPage shown first when the items have it.
    CRtFormatDlg(std::vector<CRtLayer *> items, QWidget *parent = nullptr, int startPage = kFmtPageLine);

    // Whether a page was added (some item has it).
    bool HasPage(int page) const;
    CRtFmtPageLine *LinePage() const { return m_line; }
    CRtFmtPageImage *ImagePage() const { return m_image; }
    CRtFmtPageText *TextPage() const { return m_text; }
    CRtFmtPageShape *ShapePage() const { return m_shape; }
    CRtFmtPageData *DataPage() const { return m_data; }
    QTabWidget *Tabs() const { return m_tabs; }

    // Reads the pages and applies them to every item that takes them; false
    // (with the message shown, nothing applied) when a value is not allowed.
    bool Apply();
    // Told after the items changed (the window redraws).
    std::function<void()> onApplied;

protected:
    void accept() override;

private:
    std::vector<CRtLayer *> m_items;
    CRtFmtLineValues m_lineValues;
    CRtFmtImageValues m_imageValues;
    CRtFmtTextValues m_textValues;
    CRtFmtPageText *m_text = nullptr;
    CRtFmtShapeValues m_shapeValues;
    CRtFmtPageShape *m_shape = nullptr;
    CRtFmtDataValues m_dataValues;
    CRtFmtPageData *m_data = nullptr;
    QTabWidget *m_tabs = nullptr;
    CRtFmtPageLine *m_line = nullptr;
    CRtFmtPageImage *m_image = nullptr;
};

// "Line and Fill": colour, width and style of the outline, and the fill.
class CRtFmtPageLine : public QWidget
{
    Q_OBJECT
public:
    explicit CRtFmtPageLine(CRtFmtLineValues &values, QWidget *parent = nullptr);
    void ShowValues();
    // The user's choices, each clearing its mixed mark.
    void ChooseWidth(int quarterPoints);
    void ChooseStyle(int style);
    void ChooseLineColour(quint32 colour);
    void ChooseFillColour(quint32 colour);
    void ChooseFill(int filled);
    CRtFmtLineValues &Values() { return m_v; }

    CUComboPtSize *widthCombo = nullptr;
    QComboBox *styleCombo = nullptr, *fillCombo = nullptr;
    QPushButton *lineColourButton = nullptr, *fillColourButton = nullptr;
    QWidget *sample = nullptr, *fillGroup = nullptr;

private:
    void PaintSwatch(QPushButton *button, quint32 colour, bool hollow);
    CRtFmtLineValues &m_v;
    bool m_showing = false;
};

// "Image": the fade of pictures.
class CRtFmtPageImage : public QWidget
{
    Q_OBJECT
public:
    explicit CRtFmtPageImage(CRtFmtImageValues &values, QWidget *parent = nullptr);
    // Reads the field: false with a message for text that is no percentage.
    bool ReadValues(QString *message);
    CRtFmtImageValues &Values() { return m_v; }
    // The up-down arrows (and the Up and Down keys in the field): whole
    // percents from the field's whole number, kept within 0 to 100; a blank
    // field counts as 0. The fade is then no longer mixed.
    void StepFade(int delta);

    QLineEdit *fadeEdit = nullptr;                          // 2332
    QToolButton *fadeUp = nullptr, *fadeDown = nullptr;     // spin 2331

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CRtFmtImageValues &m_v;
};
