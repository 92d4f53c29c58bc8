#include "recordlists/ui/recseldlg.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "prefs/prefscoldata.h"
#include "recordlists/linktarget.h"
#include "recordlists/ui/linkfill.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "ui/commands/commandids.h"
#include "ui/treebox.h"
#include "ui/uiimages.h"
#include "ui/virtualkey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kRecSelKinds = 12;

// The memory of one record kind, for the run of the program.
struct RecSelMemory
{
    QRect rect;
    CPrefsColumnSet widths;
};

std::array<RecSelMemory, kRecSelKinds> &RecSelMemories()
{
    static std::array<RecSelMemory, kRecSelKinds> memories;
    return memories;
}

} // namespace

CRecSelTagGrid::CRecSelTagGrid(CRecSelDlg *owner) : CTagGrid(owner), m_owner(owner) {}

bool CRecSelTagGrid::OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part)
{
    if (row && part != CTreeBox::kPartButton) {
        SelectRow(row, false, true, true);
        m_owner->accept();
        return false;
    }
    return CTagGrid::OnLButtonDblClk(box, row, part);
}

bool CRecSelTagGrid::OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags)
{
    if (key == kVkReturn) {
        auto *ok = m_owner->findChild<QPushButton *>(QStringLiteral("1"));
        if (ok && ok->isVisible() && ok->isEnabled()) {
            ok->click();
            return false;
        }
    }
    return CTagGrid::OnKeyDown(box, key, repeat, keyFlags);
}

void CRecSelTagGrid::OnSelChanged(CTreeBox *box)
{
    CTagGrid::OnSelChanged(box);
    m_owner->UpdateOkButton();
}

CRecSelDlg::CRecSelDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("175"));
    setWindowTitle(QStringLiteral("Select Record"));
    setWindowIcon(UiCommandIcon(CommandId::ViewRecordsWindow, devicePixelRatioF()));
    auto *layout = new QVBoxLayout(this);
    m_layout = layout;
    // Created (and placed first in the layout) once the list root is known.
    m_grid = new CRecSelTagGrid(this);
    m_grid->hide();
    auto *filterRow = new QHBoxLayout;
    m_showLabel = new QLabel(QStringLiteral("Show records matching:"), this);
    m_showLabel->setObjectName(QStringLiteral("1500"));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("1039"));
    m_menuButton = MakeListMenuButton(this);
    filterRow->addWidget(m_showLabel);
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_menuButton);
    layout->addLayout(filterRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CRecSelDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRecSelDlg::reject);
    layout->addWidget(buttons);
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsInitialising())
            OnFilterChoice();
    });
    connect(m_menuButton, &QToolButton::clicked, this, &CRecSelDlg::OnMenuButton);
    resize(900, 460);
}

CRecSelDlg::~CRecSelDlg()
{
    // The grid reports to this sink while it goes.
    delete m_grid;
    m_grid = nullptr;
}

void CRecSelDlg::ResetMemory()
{
    RecSelMemories() = {};
}

void CRecSelDlg::SetFilterTexts(const QString *text1, const QString *text2)
{
    if (text1)
        m_strFilter1 = *text1;
    if (text2)
        m_strFilter2 = *text2;
}

bool CRecSelDlg::OnInitDialog()
{
    CAppWaitCursor wait;
    if (!m_pListRoot)
        return false;
    const CTypeNode *type = m_pListRoot->GetFieldType();
    setWindowTitle(!m_strCaption.isEmpty() ? m_strCaption
                   : QStringLiteral("Select %1 Record").arg(type ? type->GetDisplayName() : QString()));
    m_nRecordKind = type ? type->GetRecordKind() : -1;
    const int filterBar = m_nRecordKind >= 0 ? GetRecordFilterBarTemplate(m_nRecordKind, false) : 0;
    if (!m_grid->Create(true, 0, Rect(0, 0, 500, 300), this, 107, false, 0, 0, this, false, false,
                        unsigned(std::max(0, filterBar)), false, 0))
        return false;
    m_grid->setObjectName(QStringLiteral("107"));
    m_grid->notifyEverySelection = true;
    m_grid->fitColumns = true;
    m_layout->insertWidget(0, m_grid, 1);
    m_grid->show();
    m_grid->Box()->emptyText = QStringLiteral("No Records Found");

    m_filter->addItem(QStringLiteral("All"));
    if (m_nLinkType != 0 && m_bOfferFilter) {
        const QString caption = GetLinkFilterCaption(m_pLinkOwner, m_nLinkType);
        if (!caption.isEmpty()) {
            m_filter->addItem(caption);
            m_filter->setCurrentIndex(1);
        }
    }
    OnFilterChoice();
    if (!m_strFilter1.isEmpty() || !m_strFilter2.isEmpty())
        m_grid->SetFilterTexts(m_strFilter1, m_strFilter2);
    UpdateOkButton();
    WidenLabelColumn(m_grid, 55);
    setMinimumSize(QSize(360, 240));
    if (m_nRecordKind >= 0 && m_nRecordKind < kRecSelKinds) {
        RecSelMemory &memory = RecSelMemories()[size_t(m_nRecordKind)];
        RememberGeometryIn(&memory.rect);
        if (!memory.widths.isEmpty())
            m_grid->SetColumnWidthsFromColData(memory.widths);
    }
    if (m_pResult) {
        if (CTreeBoxItem *row = m_grid->FindRecordRow(m_pResult))
            m_grid->SelectRow(row, false, true, true);
        m_pResult = nullptr;
    }
    UpdateOkButton();
    return true;
}

void CRecSelDlg::OnFilterChoice()
{
    CAppWaitCursor wait;
    m_grid->SetRecord(m_pListRoot, false);
    if (m_bMarkedOnly)
        m_grid->ListMarkedRecords();
    else if (m_nLinkType != 0)
        FillLinkCandidates(m_filter->currentIndex() == 1, m_pListRoot, m_pLinkOwner, m_nLinkType, m_grid,
                           m_pExcluded);
    else
        m_grid->Rebuild();
    m_grid->Sort(0, false);
    m_grid->FitColumnsToContent();
    UpdateOkButton();
}

CDataNode *CRecSelDlg::CaretRecord() const
{
    CDataNode *object = m_grid->GetCaretObject(true);
    return object && object->IsRecord() && object->GetParent() == m_pListRoot ? object : nullptr;
}

void CRecSelDlg::UpdateOkButton()
{
    if (m_ok)
        m_ok->setEnabled(m_pListRoot && CaretRecord());
}

void CRecSelDlg::accept()
{
    if (!Initialise())
        return;
    CDataNode *record = CaretRecord();
    if (!record)
        return;
    if (record == m_pExcluded) {
        UtMessageBox(this, QStringLiteral("Invalid selection"), QString(), kMbOk | kMbIconWarning);
        return;
    }
    QString message;
    const int verdict = CheckLinkTarget(m_pListRoot->GetFieldType(), m_pLinkOwner, record, m_nLinkType, &message,
                                        m_bAllowWrongSex);
    if (verdict == kLinkRefuse) {
        UtMessageBox(this, message, QString(), kMbOk | kMbIconWarning);
        return;
    }
    if (verdict == kLinkAsk && !m_bNoQuestions
        && UtMessageBox(this, message, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    m_pResult = record;
    QDialog::accept();
}

void CRecSelDlg::OnMenuButton()
{
    RunNamedListMenu(this, m_grid, m_menuButton);
}

void CRecSelDlg::OnColumnResized(CTagGrid *grid, int)
{
    if (IsInitialising() || m_nRecordKind < 0 || m_nRecordKind >= kRecSelKinds || grid != m_grid)
        return;
    grid->StoreColumnWidths(RecSelMemories()[size_t(m_nRecordKind)].widths, true);
}
