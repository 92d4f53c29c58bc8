#include "diagram/ui/selectdgmtypedlg.h"

#include "diagram/ui/selectdgmrootdlg.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

const QString kCustomMark = QStringLiteral(" (custom)");
const QString kTypeExtension = QStringLiteral(".qkdx");

QString chosenText(const CRecordNode *r)
{
    if (!r)
        return QString();
    QString text;
    r->GetText(text);
    return text.trimmed();
}

// The names (without extension) of the diagram type files in a folder.
QStringList typeFiles(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*") + kTypeExtension}, QDir::Files))
        names << file.left(file.size() - kTypeExtension.size());
    return names;
}

} // namespace

CSelectDgmTypeDlg::CSelectDgmTypeDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Required Diagram Type"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Tree Root Type:")), 0, 0);
    m_rootType = new QComboBox;
    m_rootType->setObjectName(QStringLiteral("2001"));
    m_rootType->addItems({QStringLiteral("Individual"), QStringLiteral("Couple")});
    grid->addWidget(m_rootType, 0, 1);
    m_rootLabel = new QLabel(QStringLiteral("Root Person:"));
    grid->addWidget(m_rootLabel, 1, 0);
    auto *pick = new QHBoxLayout;
    m_rootEdit = new QLineEdit;
    m_rootEdit->setObjectName(QStringLiteral("2002"));
    m_rootEdit->setReadOnly(true);
    m_choose = new QPushButton(QStringLiteral("..."));
    // The field holds a couple's names; the chooser button is only as wide
    // as its dots.
    m_rootEdit->setMinimumWidth(m_rootEdit->fontMetrics().averageCharWidth() * 40);
    m_choose->setFixedWidth(m_choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    pick->addWidget(m_rootEdit, 1);
    pick->addWidget(m_choose);
    grid->addLayout(pick, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Diagram Type:")), 2, 0);
    m_types = new QComboBox;
    m_types->setObjectName(QStringLiteral("2673"));
    grid->addWidget(m_types, 2, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectDgmTypeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectDgmTypeDlg::reject);
    connect(m_rootType, &QComboBox::currentIndexChanged, this, [this] { OnRootTypeChanged(); });
    connect(m_choose, &QPushButton::clicked, this, [this] { OnChoose(); });
}

void CSelectDgmTypeDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // A person (or no root at all) means Individual, a family alone Couple.
    const bool couple = !rootIndividual && rootFamily;
    if (!couple)
        rootFamily = nullptr;
    {
        const QSignalBlocker block(m_rootType);
        m_rootType->setCurrentIndex(couple ? 1 : 0);
    }
    m_rootLabel->setText(couple ? QStringLiteral("Root Couple:") : QStringLiteral("Root Person:"));
    SetChosen(couple ? static_cast<CRecordNode *>(rootFamily) : rootIndividual);
    FillTypes();
}

void CSelectDgmTypeDlg::FillTypes()
{
    std::vector<std::pair<QString, int>> entries;
    for (const QString &name : typeFiles(standardFolder))
        entries.emplace_back(name, kStandardFile);
    for (const QString &name : typeFiles(customFolder))
        entries.emplace_back(name + kCustomMark, kCustomFile);
    entries.emplace_back(QStringLiteral("Ancestors"), kAncestors);
    entries.emplace_back(QStringLiteral("Descendants"), kDescendants);
    entries.emplace_back(QStringLiteral("Ancestors and Descendants"), kBoth);
    entries.emplace_back(QStringLiteral("All Relatives"), kAllRelatives);
    entries.emplace_back(QStringLiteral("Everyone"), kEveryone);
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    m_types->clear();
    for (const auto &[text, data] : entries)
        m_types->addItem(text, data);
    // The box opens on the ancestors diagram, the program's first diagram
    // kind, rather than blank: a user who just wants a diagram can press OK.
    m_types->setCurrentIndex(m_types->findData(int(kAncestors)));
}

int CSelectDgmTypeDlg::exec()
{
    Prepare();
    return QDialog::exec();
}

void CSelectDgmTypeDlg::SetChosen(CRecordNode *record)
{
    m_chosen = record;
    m_rootEdit->setText(chosenText(record));
}

void CSelectDgmTypeDlg::OnRootTypeChanged()
{
    const bool couple = m_rootType->currentIndex() == 1;
    rootIndividual = nullptr;
    rootFamily = nullptr;
    SetChosen(nullptr);
    m_rootLabel->setText(couple ? QStringLiteral("Root Couple:") : QStringLiteral("Root Person:"));
}

void CSelectDgmTypeDlg::OnChoose()
{
    if (!pickRecord)
        return;
    const int kind = m_rootType->currentIndex() == 1 ? 1 : 0;
    if (CRecordNode *r = pickRecord(kind, m_chosen)) {
        const bool fits = kind == 1 ? dynamic_cast<CFamRec *>(r) != nullptr : dynamic_cast<CIndRec *>(r) != nullptr;
        if (fits)
            SetChosen(r);
    }
}

void CSelectDgmTypeDlg::accept()
{
    Prepare();
    const bool couple = m_rootType->currentIndex() == 1;
    CIndRec *individual = couple ? nullptr : dynamic_cast<CIndRec *>(m_chosen);
    CFamRec *family = couple ? dynamic_cast<CFamRec *>(m_chosen) : nullptr;
    const int index = m_types->currentIndex();
    if (index < 0) {
        UtMessageBox(this, QStringLiteral("Please select a diagram type"));
        return;
    }
    const int chosenType = m_types->itemData(index).toInt();
    if (chosenType != kEveryone && !individual && !family) {
        UtMessageBox(this, QStringLiteral("Please select a root for the diagram"));
        return;
    }
    QString chosenPath;
    if (chosenType == kStandardFile || chosenType == kCustomFile) {
        QString name = m_types->itemText(index);
        if (chosenType == kCustomFile && name.endsWith(kCustomMark))
            name.chop(kCustomMark.size());
        chosenPath = QDir(chosenType == kStandardFile ? standardFolder : customFolder).filePath(name + kTypeExtension);
    }
    if (chosenType == kEveryone) {
        individual = nullptr;
        family = nullptr;
    } else if (individual) {
        family = nullptr;
        if (!CSelectDgmRootDlg::AskParentFamily(individual, chooseParentFamily, &family))
            return;   // cancelled: the dialog stays as it was
    }
    rootIndividual = individual;
    rootFamily = family;
    type = chosenType;
    path = chosenPath;
    QDialog::accept();
}
