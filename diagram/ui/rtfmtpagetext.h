#pragma once

// CRtFmtPageText: the Text page of the Format sheet for text items: the
// text, the font (face and size, or the font dialog), the text colour, the
// alignment, word wrap and the four inner margins. A value the selected
// items differ in shows blank (the text edit hidden, no face or alignment
// chosen, Word Wrap indeterminate, an empty margin) and is left as each item
// has it unless the user changes it.

#include "diagram/engine/rtformat.h"

#include <QWidget>

#include <functional>

class CUComboPtSize;
class CUFontCombo;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CRtFmtPageText : public QWidget
{
    Q_OBJECT
public:
    explicit CRtFmtPageText(CRtFmtTextValues &values, QWidget *parent = nullptr);
    void ShowValues();
    // Reads the fields into the values: false (values unchanged) with a
    // message when a margin is no length.
    bool ReadValues(QString *message);

    // The user's choices, each clearing its mixed mark.
    void ChooseFace(const QString &face);
    void ChooseSize(int quarterPoints);
    void ChooseColour(quint32 colour);
    void ChooseAlignment(int index);
    CRtFmtTextValues &Values() { return m_v; }
    // "<< Insert Data Ref": a data reference picked replaces the text's
    // selection, and the text takes the focus.
    void InsertDataReference();
    // Picks the reference (empty: none); unset, the Data Reference Assistant.
    std::function<QString(QWidget *)> pickReference;

    QPlainTextEdit *textEdit = nullptr;
    QPushButton *fontButton = nullptr, *colourButton = nullptr, *insertButton = nullptr;
    CUFontCombo *faceCombo = nullptr;
    CUComboPtSize *sizeCombo = nullptr;
    QComboBox *alignCombo = nullptr;
    QCheckBox *wordWrapBox = nullptr;
    QLineEdit *marginEdits[4] = {};   // top, left, bottom, right

protected:
    // Each time the page is shown the text takes the focus, the caret at
    // its start.
    void showEvent(QShowEvent *event) override;

private:
    void PaintColour();
    void FocusText();
    CRtFmtTextValues &m_v;
    bool m_showing = false;
    bool m_marginEdited[4] = {false, false, false, false};
};
