#pragma once

// CDlgTemplate: lays out a window's controls from a dialog template made at
// run time (a list of control descriptions in dialog units), for the plain
// child windows that are not dialogs yet take their controls from a template
// (query-parameter editors, filter windows, media form pages, ...).
//
// Dialog units become pixels through the base units of a font: the vertical
// unit is the character height, the horizontal one the average character
// width (for a proportional font, the width of "a".."z""A".."Z" + 26, / 52).
// x and widths are value * horizontal unit / 4, y and heights value *
// vertical unit / 8. Without a font the template's own (bold), or "System"
// 10 pt when the template sets none.
//
// Each control's objectName is its id; the properties "clientEdge" and
// "border" say which frame it was given. UI thread only.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// Window class atoms of the template.
enum DlgClassAtom : int {
    DlgAtomNone = -1, DlgAtomButton = 0x80, DlgAtomEdit = 0x81, DlgAtomStatic = 0x82,
    DlgAtomListBox = 0x83, DlgAtomScrollBar = 0x84, DlgAtomComboBox = 0x85,
};

// Style bits the builder reads.
inline constexpr quint32 kDsSetFont = 0x40;
inline constexpr quint32 kWsBorder = 0x00800000;
inline constexpr quint32 kWsExClientEdge = 0x200;

struct CDlgItemTemplate
{
    quint32 style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    int id = 0;
    int atom = DlgAtomNone;             // or a class by name
    QString className;
    QString text;
};

struct CDlgTemplateData
{
    quint32 style = 0;                  // kDsSetFont: pointSize and face apply
    int x = 0, y = 0, cx = 0, cy = 0;
    int pointSize = 0;
    QString face;
    QList<CDlgItemTemplate> items;
};

class CDlgTemplate
{
public:
    // A factory for a class given by name; returns the new child or null.
    using ClassFactory = std::function<QWidget *(QWidget *parent, const CDlgItemTemplate &item)>;

    // Computes the base units for the font (null: the template's font).
    CDlgTemplate(const CDlgTemplateData &data, const QFont *font = nullptr);

    QRect GetDialogRect() const;
    // Creates every item as a child of parent with the font; true when all
    // were created (those made before a failure stay).
    bool CreateChildren(QWidget *parent, const QFont *font, bool removeBorder);

    int BaseUnitX() const { return m_unitX; }
    int BaseUnitY() const { return m_unitY; }
    QRect ItemRect(const CDlgItemTemplate &item) const;
    // The font the units were taken from.
    QFont UnitsFont() const { return m_unitsFont; }

    // Registers a class name (compared without regard to case) that items
    // may name, such as a control of the kit.
    static void RegisterClass(const QString &name, ClassFactory factory);
    static void UnregisterClass(const QString &name);

private:
    void computeUnits(const QFont &font);

    CDlgTemplateData m_data;
    QFont m_unitsFont;
    int m_unitX = 0;
    int m_unitY = 0;
};
