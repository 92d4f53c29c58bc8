#include "recordlists/ui/assoclistdlg.h"

#include "core/ui/appwaitcursor.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "prefs/prefscoldata.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "recordlists/ui/linkfill.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct AssocListMemory
{
    QRect rect;
    CPrefsColumnSet widths;
};

AssocListMemory &AssocMemory()
{
    static AssocListMemory memory;
    return memory;
}

// The record kinds of the record-type table after its first row (the
// header), in the table's order.
constexpr int kAssocKinds[] = {1, 0, 7, 2, 4, 3, 5, 6, 8, 9, 10};

} // namespace

bool CAssocListTagGrid::OnRButtonUp(CTreeBox *, CTreeBoxItem *, int, int, int, int *)
{
    return true;
}

CAssocListDlg::CAssocListDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("198"));
    setWindowTitle(QStringLiteral("Record Links"));
    m_layout = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral("Records linked to"), this);
    m_title->setObjectName(QStringLiteral("1104"));
    m_layout->addWidget(m_title);
    m_grid = new CAssocListTagGrid(this);
    m_grid->hide();
    auto *typeRow = new QHBoxLayout;
    auto *typeLabel = new QLabel(QStringLiteral("Show Record Types:"), this);
    typeLabel->setObjectName(QStringLiteral("1347"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("1106"));
    m_menuButton = MakeListMenuButton(this);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(m_types, 1);
    typeRow->addWidget(m_menuButton);
    m_layout->addLayout(typeRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_goTo = new QPushButton(QStringLiteral("Go To"), this);
    m_goTo->setObjectName(QStringLiteral("1107"));
    m_goTo->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("2"));
    buttons->addWidget(m_goTo);
    buttons->addWidget(close);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
    connect(m_goTo, &QPushButton::clicked, this, &CAssocListDlg::OnGoTo);
    connect(close, &QPushButton::clicked, this, &CAssocListDlg::reject);
    connect(m_menuButton, &QToolButton::clicked, this, [this] { RunNamedListMenu(this, m_grid, m_menuButton); });
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsInitialising())
            Fill();
    });
    resize(520, 380);
}

CAssocListDlg::~CAssocListDlg()
{
    delete m_grid;
    m_grid = nullptr;
}

void CAssocListDlg::ResetMemory()
{
    AssocMemory() = AssocListMemory();
}

bool CAssocListDlg::OnInitDialog()
{
    CAppWaitCursor wait;
    if (!m_pRecord)
        return false;
    QString text;
    m_pRecord->GetDisplayText(text, 0);
    const CTypeNode *type = m_pRecord->GetFieldType();
    m_title->setText(QStringLiteral("Records linked to %1 %2").arg(type ? type->GetDisplayName() : QString(), text));
    if (!m_grid->Create(true, 0, Rect(0, 0, 480, 260), this, 107, false, 0, 0, this, true, false, 0, false, 0))
        return false;
    m_grid->setObjectName(QStringLiteral("107"));
    m_grid->notifyEverySelection = true;
    m_grid->fitColumns = true;
    m_layout->insertWidget(1, m_grid, 1);
    m_grid->show();
    m_grid->Box()->emptyText = QStringLiteral("No records found");
    m_grid->AddColumn(QStringLiteral("=RecordId()"), QStringLiteral("+Record Id+"), QStringLiteral("Record Id"), 1,
                      true);
    m_grid->AddColumn(QStringLiteral("=LinksFrom(,)"), QStringLiteral("+Links+"), QStringLiteral("Links"), 2, true);
    const int linksColumn = m_grid->Header()->GetColumnCount() - 1;
    if (CTagGridColumn *column = m_grid->RecordColumn(linksColumn))
        if (CQkExpr *expr = column->expr ? column->expr->Expr() : nullptr)
            expr->SetArgumentRecord(1, m_pRecord);
    if (CColHdg *first = m_grid->Header()->GetColumn(0)) {
        first->text = QStringLiteral("Records");
        m_grid->Header()->update();
    }

    // The records' names need the room; the two number columns do not.
    WidenLabelColumn(m_grid, 70);
    m_types->addItem(QStringLiteral("All"), 0);
    QList<QPair<QString, int>> names;
    for (int kind : kAssocKinds)
        if (const CTypeNode *t = GetRecordTypeNode(kind))
            names.append({t->GetDisplayName(), kind + 1});
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &name : names)
        m_types->addItem(name.first, name.second);
    m_types->setCurrentIndex(0);
    Fill();
    setMinimumSize(QSize(360, 240));
    RememberGeometryIn(&AssocMemory().rect);
    if (!AssocMemory().widths.isEmpty())
        m_grid->SetColumnWidthsFromColData(AssocMemory().widths);
    OnSelChanged(m_grid);
    return true;
}

void CAssocListDlg::Fill()
{
    CAppWaitCursor wait;
    m_grid->DeleteAllRows(true);
    const int data = m_types->currentData().toInt();
    const CTypeNode *filter = data > 0 ? GetRecordTypeNode(data - 1) : nullptr;
    FillLinkingRecords(m_grid, m_pRecord, filter, false);
    OnSelChanged(m_grid);
}

void CAssocListDlg::OnSelChanged(CTagGrid *)
{
    CDataNode *object = m_grid->GetCaretObject(false);
    m_goTo->setEnabled(object && object->IsRecord());
}

void CAssocListDlg::OnGoTo()
{
    CDataNode *object = m_grid->GetCaretObject(false);
    if (!object || !object->IsRecord())
        return;
    m_pGoTo = object;
    QDialog::accept();
}

void CAssocListDlg::OnColumnResized(CTagGrid *grid, int)
{
    if (!IsInitialising())
        grid->StoreColumnWidths(AssocMemory().widths, true);
}
