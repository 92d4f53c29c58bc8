#include "recordlists/ui/closerelsdlg.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Family status values of the spouse heading.
enum : int { kStatusUnmarriedCouple = 2, kStatusNeverMarried = 3, kStatusUnknown = 4 };

// The history keeps record ids, not pointers: an entry whose individual has
// gone (deleted, or a new file loaded) is simply not found.
CIndRec *IndividualById(int id)
{
    auto *person = id > 0 ? dynamic_cast<CIndRec *>(FindRecordById(0, id)) : nullptr;
    return person && !person->IsDeleted() ? person : nullptr;
}

QString HistoryName(const CIndRec *person)
{
    DisplayNameOptions options;
    options.lifeDates = true;
    options.recordId = false;
    return person->GetDisplayName(options);
}

// The "Relatives of:" box: in a narrow pane the chosen name ends in "..."
// rather than being cut off, and its tip holds the whole name.
class ElidingHistoryCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const int iconWidth = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, text.width() - iconWidth - 2);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

CCloseRelsDlg::CCloseRelsDlg(CTagGrid *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("776"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Relatives of:"), this));
    m_history = new ElidingHistoryCombo(this);
    m_history->setObjectName(QStringLiteral("2764"));
    m_history->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_history->setMinimumContentsLength(8);
    row->addWidget(m_history, 1);
    m_step = new QToolButton(this);
    m_step->setObjectName(QStringLiteral("1702"));
    m_step->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    m_step->setToolTip(QStringLiteral("Show the relatives of the selected person"));
    m_step->setAutoRaise(true);
    row->addWidget(m_step);
    layout->addLayout(row);
    m_list = new CTagGridFlat(this);
    if (m_list->Create(true, CTreeBox::kStyleNoRootLines, Rect(0, 0, 200, 200), this, 1021, false, 0, 0, this, false,
                       false, 0, false,
                       CTreeGrid::kGridNoHeader)) {
        m_list->setObjectName(QStringLiteral("1021"));
        m_list->mayDelete = false;
        m_list->notifyEverySelection = true;
        layout->addWidget(m_list, 1);
    }
    connect(m_history, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            FillFromHistory();
    });
    connect(m_step, &QToolButton::clicked, this, &CCloseRelsDlg::StepToSelected);
    Fill();
}

CCloseRelsDlg::~CCloseRelsDlg()
{
    // The list reports to this object while it is destroyed: it goes first.
    delete m_list;
    m_list = nullptr;
}

CTagGridSink *CCloseRelsDlg::OwnerSink() const
{
    return m_owner ? m_owner->Sink() : nullptr;
}

void CCloseRelsDlg::ShowIndividual(CIndRec *individual)
{
    m_filling = true;
    if (individual) {
        const int id = individual->GetRecordId();
        for (int i = m_history->count() - 1; i >= 0; --i)
            if (m_history->itemData(i).toInt() == id)
                m_history->removeItem(i);
        m_history->insertItem(0, HistoryName(individual), id);
        while (m_history->count() > kHistorySize)
            m_history->removeItem(m_history->count() - 1);
        m_history->setCurrentIndex(0);
    } else {
        m_history->setCurrentIndex(-1);
    }
    m_filling = false;
    FillFromHistory();
}

void CCloseRelsDlg::FillFromHistory()
{
    const int index = m_history->currentIndex();
    m_history->setToolTip(m_history->currentText());
    m_current = index >= 0 ? IndividualById(m_history->itemData(index).toInt()) : nullptr;
    Fill();
}

void CCloseRelsDlg::Fill()
{
    if (!m_list)
        return;
    m_list->DeleteAllRows(true);
    m_list->setEnabled(m_current != nullptr);
    if (m_current) {
        QSet<const CIndRec *> listed;
        QString pending;   // the heading still to add before its first record
        auto add = [this, &listed, &pending](CIndRec *person) {
            if (!person || listed.contains(person))
                return;
            if (!pending.isEmpty()) {
                m_list->AddHeading(pending);
                pending.clear();
            }
            listed.insert(person);
            m_list->AddRecordItem(person);
        };
        listed.insert(m_current);
        const QList<CFamRec *> parents = m_current->GetParentFamilies();
        const QList<CFamRec *> couples = m_current->GetSpouseFamilies();
        pending = QStringLiteral("Parents:");
        for (CFamRec *family : parents) {
            CIndRec *husband = nullptr;
            CIndRec *wife = nullptr;
            family->GetPartners(&husband, &wife);
            add(husband);
            add(wife);
        }
        pending = QStringLiteral("Siblings:");
        for (CFamRec *family : parents)
            for (CIndRec *child : family->GetChildren())
                add(child);
        // "Partners:" when every couple with a partner was never married or
        // unmarried; "Spouses:" when none was and none is of unknown status.
        bool anyUnmarried = false, anyMarried = false, anyUnknown = false;
        for (CFamRec *family : couples) {
            if (!m_current->GetSpouseInFamily(family))
                continue;
            const int status = family->GetStatus();
            if (status == kStatusUnmarriedCouple || status == kStatusNeverMarried)
                anyUnmarried = true;
            else if (status == kStatusUnknown)
                anyUnknown = true;
            else
                anyMarried = true;
        }
        pending = anyUnknown || (anyUnmarried && anyMarried) ? QStringLiteral("Spouses/Partners:")
                  : anyUnmarried                              ? QStringLiteral("Partners:")
                                                              : QStringLiteral("Spouses:");
        for (CFamRec *family : couples)
            add(m_current->GetSpouseInFamily(family));
        pending = QStringLiteral("Children:");
        for (CFamRec *family : couples)
            for (CIndRec *child : family->GetChildren())
                add(child);
    }
    FitColumn();
    m_list->Box()->Refresh();
    for (CTreeBoxItem *row = m_list->Box()->GetTopLevelItemAt(0); row;
         row = m_list->Box()->GetNextAfterSubtree(row)) {
        if (!CTagGridFlat::IsHeading(row)) {
            m_list->SelectRow(row, false, true, true);
            break;
        }
    }
    UpdateStepButton();
}

void CCloseRelsDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitColumn();
}

void CCloseRelsDlg::FitColumn()
{
    // One column: the names take the list's whole width.
    if (m_list && m_list->width() > 0)
        m_list->SetColumnWidth(0, qMax(60, m_list->width() - 6));
}

QStringList CCloseRelsDlg::RowTexts() const
{
    QStringList out;
    if (!m_list)
        return out;
    for (CTreeBoxItem *row = m_list->Box()->GetTopLevelItemAt(0); row; row = m_list->Box()->GetNextAfterSubtree(row))
        out.append(m_list->LabelText(row));
    return out;
}

CIndRec *CCloseRelsDlg::SelectedIndividual() const
{
    if (!m_list)
        return nullptr;
    return dynamic_cast<CIndRec *>(m_list->GetSelectedObject(nullptr, true));
}

void CCloseRelsDlg::UpdateStepButton()
{
    m_step->setEnabled(m_list && m_list->GetSelectedObject(nullptr, true) != nullptr);
}

void CCloseRelsDlg::StepToSelected()
{
    if (CIndRec *relative = SelectedIndividual())
        ShowIndividual(relative);
}

void CCloseRelsDlg::OnUpdate()
{
    const int index = m_history->currentIndex();
    if (index < 0)
        return;
    // The history keeps only individuals that are still there.
    m_filling = true;
    const int currentId = m_history->itemData(index).toInt();
    for (int i = m_history->count() - 1; i >= 0; --i)
        if (!IndividualById(m_history->itemData(i).toInt()))
            m_history->removeItem(i);
    m_filling = false;
    if (!IndividualById(currentId)) {
        m_filling = true;
        m_history->clear();
        m_filling = false;
        ShowIndividual(nullptr);
        return;
    }
    // Names, families and links may have changed: the list is made again,
    // and the entries' names with it.
    m_filling = true;
    for (int i = 0; i < m_history->count(); ++i)
        if (CIndRec *person = IndividualById(m_history->itemData(i).toInt()))
            m_history->setItemText(i, HistoryName(person));
    m_filling = false;
    FillFromHistory();
}

void CCloseRelsDlg::OnSelChanged(CTagGrid *grid)
{
    UpdateStepButton();
    if (CTagGridSink *sink = OwnerSink())
        sink->OnSelChanged(grid);
}

bool CCloseRelsDlg::OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part)
{
    m_usedLast = true;
    if (CTagGridSink *sink = OwnerSink())
        return sink->OnDblClick(grid, row, part);
    return true;
}

void CCloseRelsDlg::OnSetFocus(CTagGrid *grid)
{
    m_usedLast = true;
    if (CTagGridSink *sink = OwnerSink())
        sink->OnSetFocus(grid);
}

void CCloseRelsDlg::OnKillFocus(CTagGrid *grid)
{
    if (CTagGridSink *sink = OwnerSink())
        sink->OnKillFocus(grid);
}
