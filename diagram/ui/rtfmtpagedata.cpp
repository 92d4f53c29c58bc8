#include "diagram/ui/rtfmtpagedata.h"

#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitemtext.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/recordids.h"
#include "model/ui/datarefdlg.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr quint32 kDataIndividualMask = 0x1;   // record kind 0
constexpr int kDataResultRecord = 6;           // a record, beside kQkResItem

bool DataFieldsOf(const CRtLayer &item, int *base, QString *relation)
{
    if (const auto *text = dynamic_cast<const CRtItemText *>(&item)) {
        *base = text->basePersonId;
        *relation = text->relation;
        return true;
    }
    if (const auto *pie = dynamic_cast<const CRtItemTextPie *>(&item)) {
        *base = pie->basePersonId;
        *relation = pie->relation;
        return true;
    }
    return false;
}

} // namespace

bool CRtFmtDataValues::HasData(const CRtLayer &item)
{
    int base = 0;
    QString relation;
    return DataFieldsOf(item, &base, &relation);
}

void CRtFmtDataValues::Gather(const CRtLayer &item)
{
    int base = 0;
    QString rel;
    if (!DataFieldsOf(item, &base, &rel))
        return;
    if (!filled) {
        basePersonId = base;
        relation = rel;
        filled = true;
        return;
    }
    mixedBase = mixedBase || base != basePersonId;
    mixedRelation = mixedRelation || rel != relation;
}

bool CRtFmtDataValues::ApplyTo(CRtLayer &item) const
{
    int *base = nullptr;
    QString *rel = nullptr;
    if (auto *text = dynamic_cast<CRtItemText *>(&item)) {
        base = &text->basePersonId;
        rel = &text->relation;
    } else if (auto *pie = dynamic_cast<CRtItemTextPie *>(&item)) {
        base = &pie->basePersonId;
        rel = &pie->relation;
    } else {
        return false;
    }
    bool changed = false;
    if (!mixedBase && *base != basePersonId) {
        *base = basePersonId;
        changed = true;
    }
    if (!mixedRelation && *rel != relation) {
        *rel = relation;
        changed = true;
    }
    return changed;
}

CRtFmtPageData::CRtFmtPageData(CRtFmtDataValues &values, QWidget *parent) : QWidget(parent), m_v(values)
{
    setObjectName(QStringLiteral("CRtFmtPageData"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    personCombo = new CQkComboRec(this);
    personCombo->setObjectName(QStringLiteral("2002"));
    form->addRow(QStringLiteral("Base Person:"), personCombo);
    relationLabel = new QLabel(QStringLiteral("Relation Expression:"), this);
    relationEdit = new QLineEdit(this);
    relationEdit->setObjectName(QStringLiteral("2574"));
    form->addRow(relationLabel, relationEdit);
    layout->addLayout(form);
    insertButton = new QPushButton(QStringLiteral("Insert Data Reference..."), this);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(insertButton);
    layout->addLayout(row);
    layout->addStretch(1);

    // Individuals, "Diagram Root" as the default entry, with "Browse...",
    // without the current record.
    personCombo->SetDefaultCaption(QStringLiteral("Diagram Root"));
    personCombo->Fill(0, this, true, false, true);
    ShowValues();
    connect(relationEdit, &QLineEdit::textEdited, this, [this] { m_v.mixedRelation = false; });
    connect(insertButton, &QPushButton::clicked, this, [this] { InsertDataReference(); });
}

void CRtFmtPageData::ShowValues()
{
    m_showing = true;
    CIndRec *base = (!m_v.mixedBase && m_v.basePersonId > 0) ? FindIndRecById(m_v.basePersonId) : nullptr;
    if (base) {
        personCombo->AddRecord(base, false, true);
    } else if (!m_v.mixedBase) {
        personCombo->SelectDefault();
    } else {
        personCombo->setCurrentIndex(-1);
    }
    const bool mixed = m_v.mixedRelation;
    relationEdit->setText(mixed ? QStringLiteral("(multiple)") : m_v.relation);
    relationEdit->setEnabled(!mixed);
    relationLabel->setEnabled(!mixed);
    insertButton->setEnabled(!mixed);
    m_showing = false;
}

bool CRtFmtPageData::IsValidRelation(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    CQkDataExpr expr;
    if (!expr.Parse(trimmed))
        return false;
    if (const CQkExpr *e = expr.Expr()) {
        const int result = e->ResultType();
        return result == kQkResItem || result == kDataResultRecord;
    }
    QString message;
    return CheckDataExprText(trimmed, message, false, 3, kDataIndividualMask);
}

bool CRtFmtPageData::ReadValues(QString *message)
{
    if (!m_v.mixedRelation) {
        const QString relation = relationEdit->text().trimmed();
        if (!IsValidRelation(relation)) {
            if (message)
                *message = QStringLiteral("Relation Expression is not valid.  See Help");
            return false;
        }
        m_v.relation = relation;
    }
    if (!m_v.mixedBase) {
        CDataNode *record = personCombo->GetSelectedRecord();
        auto *person = dynamic_cast<CIndRec *>(record);
        m_v.basePersonId = person ? std::max(0, person->GetRecordId()) : 0;
    }
    return true;
}

void CRtFmtPageData::OnComboRecSelChanged(CQkComboRec *)
{
    if (!m_showing)
        m_v.mixedBase = false;
}

void CRtFmtPageData::InsertDataReference()
{
    if (m_v.mixedRelation)
        return;
    CDataRefDlg dlg(this, kDataIndividualMask, CDataRefDlg::kModePick, nullptr, 3);
    if (dlg.exec() != QDialog::Accepted || dlg.referenceText.isEmpty())
        return;
    relationEdit->insert(dlg.referenceText);
    relationEdit->setFocus();
}
