#pragma once

// "Data", a page of the Format sheet: the person a text item's data refers
// to. The item's template is read for the person reached by the relation
// expression from the base person (the diagram's root when none), or for the
// base person itself when the expression is empty. Values the items
// disagree on are marked mixed and, left so, keep each item's own value.

#include "model/ui/comborec.h"

#include <QString>
#include <QWidget>

class CRtLayer;
class QLabel;
class QLineEdit;
class QPushButton;

struct CRtFmtDataValues
{
    bool mixedBase = false, mixedRelation = false;
    int basePersonId = 0;   // 0: the diagram's root
    QString relation;
    bool filled = false;    // the first item has filled the values

    // Whether an item refers to data (text boxes and pie shapes with text).
    static bool HasData(const CRtLayer &item);
    // Gathers an item's values (the later ones only mark disagreement).
    void Gather(const CRtLayer &item);
    // Puts the unmixed values into an item; true when anything changed.
    bool ApplyTo(CRtLayer &item) const;
};

class CRtFmtPageData : public QWidget, public CQkComboRecSink
{
    Q_OBJECT
public:
    explicit CRtFmtPageData(CRtFmtDataValues &values, QWidget *parent = nullptr);
    void ShowValues();
    // Reads the page: false with the message for a relation expression that
    // does not lead from one individual to another.
    bool ReadValues(QString *message);
    // Empty, a data reference from an individual to an individual, or an
    // expression ("=...") whose result is a record.
    static bool IsValidRelation(const QString &text);
    CRtFmtDataValues &Values() { return m_v; }

    void OnComboRecSelChanged(CQkComboRec *combo) override;

    CQkComboRec *personCombo = nullptr;
    QLineEdit *relationEdit = nullptr;
    QLabel *relationLabel = nullptr;
    QPushButton *insertButton = nullptr;

private:
    void InsertDataReference();
    CRtFmtDataValues &m_v;
    bool m_showing = false;
};
