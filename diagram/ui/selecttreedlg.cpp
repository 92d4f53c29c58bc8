#include "diagram/ui/selecttreedlg.h"

#include "core/ui/messageservice.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "prefs/prefvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template<typename W> W *stNamed(W *w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

QComboBox *stGenerationsCombo(QWidget *parent, int id)
{
    auto *c = stNamed(new QComboBox(parent), id);
    c->setEditable(true);
    for (const char *s : {"1", "2", "3", "4", "5", "10", "15", "20", "All"})
        c->addItem(QString::fromLatin1(s));
    return c;
}

bool stIsAll(const QString &text)
{
    int g = 0;
    return CSelectDgmRootDlg::ParseGenerations(text, &g) && g >= 1000;
}

} // namespace

// ---------------------------------------------------------------- Choose Tree

CSelectTreeDlg::CSelectTreeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("515"));
    setWindowTitle(QStringLiteral("Choose Tree"));
    auto *grid = new QGridLayout;
    int row = 0;
    m_rootType = stNamed(new QComboBox(this), 2001);
    m_rootType->addItems({QStringLiteral("Individual"), QStringLiteral("Couple")});
    grid->addWidget(new QLabel(QStringLiteral("Tree Root Type:"), this), row, 0);
    grid->addWidget(m_rootType, row++, 1, 1, 3);
    m_rootLabel = stNamed(new QLabel(QStringLiteral("Root Person:"), this), 2672);
    m_root = stNamed(new CQkComboRec(this), 2002);
    m_root->setMinimumWidth(260);
    grid->addWidget(m_rootLabel, row, 0);
    grid->addWidget(m_root, row++, 1, 1, 3);
    m_type = stNamed(new QComboBox(this), 1201);
    m_type->addItems({QStringLiteral("Ancestors"), QStringLiteral("Descendants"),
                      QStringLiteral("Ancestors and Descendants"), QStringLiteral("All Relatives")});
    grid->addWidget(new QLabel(QStringLiteral("Tree Type:"), this), row, 0);
    grid->addWidget(m_type, row, 1);
    m_upLabel = stNamed(new QLabel(QStringLiteral("Generations Up:"), this), 1211);
    m_up = stGenerationsCombo(this, 2127);
    grid->addWidget(m_upLabel, row, 2);
    grid->addWidget(m_up, row++, 3);
    m_orientation = stNamed(new QComboBox(this), 1219);
    m_orientation->addItems({QStringLiteral("Top-down"), QStringLiteral("Left-right"), QStringLiteral("Right-left"),
                             QStringLiteral("Bottom-up")});
    grid->addWidget(new QLabel(QStringLiteral("Orientation:"), this), row, 0);
    grid->addWidget(m_orientation, row, 1);
    m_downLabel = stNamed(new QLabel(QStringLiteral("Generations Down:"), this), 1212);
    m_down = stGenerationsCombo(this, 2000);
    grid->addWidget(m_downLabel, row, 2);
    grid->addWidget(m_down, row++, 3);
    m_alignment = stNamed(new QComboBox(this), 1221);
    grid->addWidget(new QLabel(QStringLiteral("Alignment:"), this), row, 0);
    grid->addWidget(m_alignment, row, 1);
    m_countLabel = stNamed(new QLabel(QStringLiteral("...counting down from:"), this), 2126);
    m_count = stNamed(new QComboBox(this), 1999);
    m_count->addItems({QStringLiteral("diagram root"), QStringLiteral("each ancestor")});
    grid->addWidget(m_countLabel, row, 2);
    grid->addWidget(m_count, row++, 3);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectTreeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectTreeDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(m_type, &QComboBox::activated, this, [this] {
        FillAlignment();
        UpdateRows();
    });
    connect(m_orientation, &QComboBox::activated, this, [this] { FillAlignment(); });
    connect(m_rootType, &QComboBox::activated, this, [this] { OnRootTypeChanged(); });
    connect(m_down, &QComboBox::editTextChanged, this, [this] { UpdateRows(); });
    connect(m_down, &QComboBox::activated, this, [this] { UpdateRows(); });
}

QStringList CSelectTreeDlg::AlignmentEntries(int orientation, int treeType)
{
    QStringList list;
    switch (orientation) {
    case 1: list = {QStringLiteral("Left"), QStringLiteral("Right")}; break;
    case 2: list = {QStringLiteral("Right"), QStringLiteral("Left")}; break;
    default: list = {QStringLiteral("Top"), QStringLiteral("Bottom")}; break;
    }
    if (treeType == 2)
        list << QStringLiteral("Inner") << QStringLiteral("Outer");
    return list;
}

void CSelectTreeDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // A given person (or no root) means an individual root; a family alone a
    // couple root.
    const bool couple = !rootIndividual && rootFamily;
    if (!couple)
        rootFamily = nullptr;
    m_rootType->setCurrentIndex(couple ? 1 : 0);
    m_type->setCurrentIndex(std::clamp(treeType, 0, 3));
    m_orientation->setCurrentIndex(std::clamp(orientation, 0, 3));
    m_up->setCurrentText(CSelectDgmRootDlg::GenerationsText(generationsUp));
    m_down->setCurrentText(CSelectDgmRootDlg::GenerationsText(generationsDown));
    m_count->setCurrentIndex(countDownFromEach ? 1 : 0);
    FillChooser();
    FillAlignment();
    UpdateRows();
}

void CSelectTreeDlg::showEvent(QShowEvent *event)
{
    Prepare();
    QDialog::showEvent(event);
}

void CSelectTreeDlg::FillChooser()
{
    const bool couple = m_rootType->currentIndex() == 1;
    m_rootLabel->setText(couple ? QStringLiteral("Root Couple:") : QStringLiteral("Root Person:"));
    m_root->Fill(couple ? 1 : 0, this, true, false, false);
    CDataNode *root = couple ? static_cast<CDataNode *>(rootFamily) : static_cast<CDataNode *>(rootIndividual);
    if (root)
        m_root->AddRecord(root, false, true);
}

void CSelectTreeDlg::FillAlignment()
{
    m_alignment->clear();
    m_alignment->addItems(AlignmentEntries(m_orientation->currentIndex(), m_type->currentIndex()));
    m_alignment->setCurrentIndex(0);
}

bool CSelectTreeDlg::UpRowShown() const
{
    return !m_up->isHidden();
}

bool CSelectTreeDlg::DownRowShown() const
{
    return !m_down->isHidden();
}

void CSelectTreeDlg::UpdateRows()
{
    const int type = m_type->currentIndex();
    m_upLabel->setVisible(type != 1);
    m_up->setVisible(type != 1);
    const bool down = type != 0;
    m_downLabel->setVisible(down);
    m_down->setVisible(down);
    m_countLabel->setVisible(down);
    m_count->setVisible(down);
    const bool counting = type == 3 && !stIsAll(m_down->currentText());
    m_countLabel->setEnabled(counting);
    m_count->setEnabled(counting);
    m_ok->setEnabled(m_root->GetSelectedRecord() != nullptr);
}

void CSelectTreeDlg::OnRootTypeChanged()
{
    rootIndividual = nullptr;
    rootFamily = nullptr;
    FillChooser();
    UpdateRows();
}

void CSelectTreeDlg::OnComboRecSelChanged(CQkComboRec *)
{
    UpdateRows();
}

void CSelectTreeDlg::accept()
{
    Prepare();
    const int type = m_type->currentIndex();
    int up = generationsUp, down = generationsDown;
    if (!CSelectDgmRootDlg::ReadGenerationsField(this, m_up, type != 1, &up) ||
        !CSelectDgmRootDlg::ReadGenerationsField(this, m_down, type != 0, &down))
        return;
    CDataNode *chosen = m_root->GetSelectedRecord();
    const bool couple = m_rootType->currentIndex() == 1;
    auto *individual = couple ? nullptr : dynamic_cast<CIndRec *>(chosen);
    auto *family = couple ? dynamic_cast<CFamRec *>(chosen) : nullptr;
    if (!individual && !family) {
        UtMessageBox(this, QStringLiteral("Please select a root for the tree"));
        return;
    }
    CFamRec *parents = nullptr;
    if (!CSelectDgmRootDlg::AskParentFamily(individual, chooseParentFamily, &parents))
        return;   // cancelled: this dialog stays open as it was
    rootIndividual = individual;
    rootFamily = individual ? parents : family;
    treeType = type;
    orientation = m_orientation->currentIndex();
    alignment = std::max(0, m_alignment->currentIndex());
    generationsUp = up;
    generationsDown = down;
    countDownFromEach = m_count->currentIndex() == 1;
    QDialog::accept();
}

// ------------------------------------------------------ Spouse Display Options

CSpozDisplayOptsDlg::CSpozDisplayOptsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("498"));
    setWindowTitle(QStringLiteral("Spouse Display Options"));
    m_check = stNamed(new QCheckBox(QStringLiteral("Display Remarriage boxes even when displaying Spouse boxes"), this),
                    117);
    m_line = stNamed(new QComboBox(this), 1203);
    m_line->addItems({QStringLiteral("Solid Line"), QStringLiteral("Stretchy Line"), QStringLiteral("Dotted Line"),
                      QStringLiteral("2 Dotted Lines"), QStringLiteral("None")});
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Help opens the dialog's page (the application answers buttons that
    // nothing else does).
    QPushButton *help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSpozDisplayOptsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSpozDisplayOptsDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    layout->addWidget(new QLabel(QStringLiteral("Lines connecting remarriage boxes:"), this));
    layout->addWidget(m_line);
    layout->addWidget(buttons);
}

void CSpozDisplayOptsDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    m_check->setChecked(showRemarriageBoxes != 0);
    m_line->setCurrentIndex(std::clamp(remarriageLine, 0, 4));
    if (forWindow && Prefs::dgmRebuildColourItems) {
        const ColorRef c = Prefs::dgmRebuildColour;
        QPalette p = m_check->palette();
        p.setColor(QPalette::WindowText, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        p.setColor(QPalette::ButtonText, p.color(QPalette::WindowText));
        m_check->setPalette(p);
    }
}

void CSpozDisplayOptsDlg::showEvent(QShowEvent *event)
{
    Prepare();
    QDialog::showEvent(event);
}

void CSpozDisplayOptsDlg::accept()
{
    Prepare();
    showRemarriageBoxes = m_check->isChecked() ? 1 : 0;
    remarriageLine = std::max(0, m_line->currentIndex());
    QDialog::accept();
}
