#include "recordlists/ui/selectfamdlg.h"

#include "core/ui/appwaitcursor.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "prefs/prefscoldata.h"
#include "recordlists/ui/linkfill.h"
#include "recordlists/ui/newfamdlg.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

struct SelectFamMemory
{
    QRect rect;
    CPrefsColumnSet widths;
};

std::array<SelectFamMemory, 2> &SelectFamMemories()
{
    static std::array<SelectFamMemory, 2> memories;
    return memories;
}

} // namespace

CSelectFamDlg::CSelectFamDlg(QWidget *parent, CIndRec *individual, int mode)
    : CRecDlgBase(parent), m_pIndividual(individual), m_nMode(mode)
{
    setObjectName(QStringLiteral("442"));
    setWindowTitle(QStringLiteral("Select Family"));
    m_layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("One or more of the selected events/attributes are applicable to families.  "
                                        "Please select the family that they apply to and press OK; or click on the "
                                        "'New' button to create a new one."),
                         this);
    m_label->setObjectName(QStringLiteral("1295"));
    m_label->setWordWrap(true);
    m_layout->addWidget(m_label);
    m_explanation = new QPlainTextEdit(this);
    m_explanation->setObjectName(QStringLiteral("1251"));
    m_explanation->setReadOnly(true);
    m_explanation->hide();
    m_layout->addWidget(m_explanation);
    m_grid = new CTagGrid(this);
    m_grid->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_new = new QPushButton(QStringLiteral("New..."), this);
    m_new->setObjectName(QStringLiteral("1512"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_new);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CSelectFamDlg::accept);
    connect(m_new, &QPushButton::clicked, this, &CSelectFamDlg::OnNew);
    connect(cancel, &QPushButton::clicked, this, &CSelectFamDlg::reject);
    resize(660, 320);
}

CSelectFamDlg::~CSelectFamDlg()
{
    delete m_grid;
    m_grid = nullptr;
}

void CSelectFamDlg::ResetMemory()
{
    SelectFamMemories() = {};
}

bool CSelectFamDlg::OnInitDialog()
{
    CAppWaitCursor wait;
    if (m_nMode == kParentFamilies) {
        m_new->hide();
        m_label->setText(QStringLiteral("Please select required parents"));
    }
    if (!m_grid->Create(true, 0, Rect(0, 0, 480, 200), this, 109, false, 0, 0, this, false, false, 0, false, 0))
        return false;
    m_grid->setObjectName(QStringLiteral("109"));
    m_grid->notifyEverySelection = true;
    // The columns fit the couples' names and the numbers beside them.
    m_grid->fitColumns = true;
    m_layout->insertWidget(2, m_grid, 1);
    m_grid->show();
    m_grid->SetRecordType(GetRecordTypeNode(1));
    // The couples' names are long: the first column takes half the grid.
    WidenLabelColumn(m_grid, 50);
    m_grid->Box()->emptyText = QStringLiteral("No Families Found");
    if (!m_pIndividual)
        return false;
    CTreeBoxItem *last = nullptr;
    CTreeBoxItem *first = nullptr;
    const QList<CFamRec *> families =
        m_nMode == kParentFamilies ? m_pIndividual->GetParentFamilies() : m_pIndividual->GetSpouseFamilies();
    for (CFamRec *family : families) {
        if (m_nMode != kParentFamilies && m_bIncompleteOnly) {
            CIndRec *husband = nullptr;
            CIndRec *wife = nullptr;
            family->GetPartners(&husband, &wife);
            if (husband && wife)
                continue;
        }
        CTreeBoxItem *row = m_grid->AddRecordRow(family, &last, true, false, true);
        if (!first)
            first = row;
    }
    m_grid->Box()->Refresh();
    m_grid->RefitColumns();
    if (first && m_nMode != kParentFamilies && !m_bIncompleteOnly)
        m_grid->SelectRow(first, false, true, true);
    if (!m_strExplanation.isEmpty()) {
        m_nLayoutIndex = 1;
        m_explanation->setPlainText(m_strExplanation);
        m_explanation->show();
        m_label->hide();
        resize(width(), height() + 60);
    }
    if (m_bNewReturnsNone)
        m_new->setText(QStringLiteral("New"));
    setMinimumSize(QSize(360, 220));
    SelectFamMemory &memory = SelectFamMemories()[size_t(m_nLayoutIndex)];
    RememberGeometryIn(&memory.rect);
    if (!memory.widths.isEmpty())
        m_grid->SetColumnWidthsFromColData(memory.widths);
    OnSelChanged(m_grid);
    return true;
}

CTreeBoxItem *CSelectFamDlg::SelectedTopRow() const
{
    CTreeBoxItem *row = nullptr;
    m_grid->GetCaretObject(true, nullptr, &row);
    return row && row->selected && row->level == 0 ? row : nullptr;
}

void CSelectFamDlg::OnSelChanged(CTagGrid *)
{
    m_ok->setEnabled(SelectedTopRow() != nullptr);
}

bool CSelectFamDlg::OnDblClick(CTagGrid *, CTreeBoxItem *row, int)
{
    if (!row)
        return true;
    accept();
    return false;
}

void CSelectFamDlg::OnColumnResized(CTagGrid *grid, int)
{
    if (!IsInitialising())
        grid->StoreColumnWidths(SelectFamMemories()[size_t(m_nLayoutIndex)].widths, true);
}

void CSelectFamDlg::accept()
{
    if (!Initialise())
        return;
    CTreeBoxItem *row = SelectedTopRow();
    if (!row)
        return;
    m_pResult = dynamic_cast<CFamRec *>(m_grid->RowObject(row));
    QDialog::accept();
}

void CSelectFamDlg::OnNew()
{
    if (m_bNewReturnsNone) {
        m_pResult = nullptr;
        QDialog::accept();
        return;
    }
    CNewFamDlg dialog(this);
    dialog.individual = m_pIndividual;
    if (RunRecordDialog(&dialog) == QDialog::Accepted && dialog.family) {
        m_pResult = dialog.family;
        QDialog::accept();
    }
}

CFamRec *ChooseParentFamily(QWidget *parent, CIndRec *individual, bool *cancelled)
{
    CSelectFamDlg dialog(parent, individual, CSelectFamDlg::kParentFamilies);
    const bool ok = RunRecordDialog(&dialog) == QDialog::Accepted && dialog.m_pResult;
    if (cancelled)
        *cancelled = !ok;
    return ok ? dialog.m_pResult : nullptr;
}

CFamRec *ChooseSpouseFamily(QWidget *parent, CIndRec *individual, bool *cancelled)
{
    CSelectFamDlg dialog(parent, individual, CSelectFamDlg::kSpouseFamilies);
    const bool ok = RunRecordDialog(&dialog) == QDialog::Accepted;
    if (cancelled)
        *cancelled = !ok;
    return ok ? dialog.m_pResult : nullptr;
}
