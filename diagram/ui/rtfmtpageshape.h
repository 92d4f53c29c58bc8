#pragma once

// "Shape", a page of the Format sheet: the rotation of the selected items in
// degrees and their two locks (aspect ratio; position, which stops moving and
// resizing). Values the items disagree on start blank or indeterminate and,
// left so, keep each item's own value.

#include <QWidget>

#include <vector>

class CRtLayer;
class QCheckBox;
class QLineEdit;
class QToolButton;

struct CRtFmtShapeValues
{
    bool mixedRotation = false, mixedAspect = false, mixedPosition = false;
    int rotation = 0;   // tenths of a degree, 0-3599
    bool lockAspect = false, lockPosition = false;
    bool filled = false;   // the first item has filled the values

    // Gathers an item's values (the later ones only mark disagreement).
    void Gather(const CRtLayer &item);
    // Puts the unmixed values into an item.
    void ApplyTo(CRtLayer &item) const;
};

class CRtFmtPageShape : public QWidget
{
    Q_OBJECT
public:
    explicit CRtFmtPageShape(CRtFmtShapeValues &values, QWidget *parent = nullptr);
    void ShowValues();
    // Reads the rotation field: false with a message for a value that is
    // not a number of degrees from 0 to 360.
    bool ReadValues(QString *message);
    // Tenths of a degree from a degrees text (0 to 360; 360 is 0), -1 when
    // the text is no such number.
    static int ParseRotation(const QString &text);
    CRtFmtShapeValues &Values() { return m_v; }
    // The up-down arrows (and the Up and Down keys in the field): whole
    // degrees from the field's whole number, kept within 0 to 360; a blank
    // field counts as 0. The rotation is then no longer mixed.
    void StepRotation(int delta);

    QLineEdit *rotationEdit = nullptr;
    QToolButton *rotationUp = nullptr, *rotationDown = nullptr;
    QCheckBox *aspectCheck = nullptr, *positionCheck = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CRtFmtShapeValues &m_v;
    bool m_initialised = false;
};
