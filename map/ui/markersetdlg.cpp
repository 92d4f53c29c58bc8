#include "map/ui/markersetdlg.h"

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"

#include "map/ui/mapicons.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"
#include "core/ui/messageservice.h"
#include "model/records/plarec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QVBoxLayout>

CMarkerSetDlg::CMarkerSetDlg(CMapDlg *window, CMarkerSet *set, int image)
    : QDialog(window), m_window(window), m_set(set)
{
    setObjectName(QStringLiteral("894"));
    setWindowTitle(set ? QStringLiteral("Marker Set") : QStringLiteral("New Marker Set"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_nameEdit = new QLineEdit(set ? set->name : QString(), this);
    m_nameEdit->setObjectName(QStringLiteral("1395"));
    form->addRow(QStringLiteral("Name:"), m_nameEdit);
    layout->addLayout(form);
    auto *group = new QGroupBox(QStringLiteral("Marker Set Type"), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_individuals = new QRadioButton(group);
    m_individuals->setText(QStringLiteral("Individuals && Places"));
    m_individuals->setObjectName(QStringLiteral("2846"));
    m_places = new QRadioButton(QStringLiteral("Place Records"), group);
    m_places->setObjectName(QStringLiteral("2847"));
    groupLayout->addWidget(m_individuals);
    groupLayout->addWidget(m_places);
    layout->addWidget(group);
    const int kind = set ? set->Kind() : 1;
    (kind == 1 ? m_individuals : m_places)->setChecked(true);
    m_individuals->setEnabled(!set);
    m_places->setEnabled(!set);
    auto *imageForm = new QFormLayout;
    m_imageCombo = new QComboBox(this);
    m_imageCombo->setObjectName(QStringLiteral("2764"));
    for (int i = 0; i < 12; ++i)
        m_imageCombo->addItem(QIcon(QPixmap::fromImage(MapSmallMarkerImage(i))), QStringLiteral("   "));
    if (image >= 0 && image < 12)
        m_imageCombo->setCurrentIndex(image);
    imageForm->addRow(QStringLiteral("Map Marker:"), m_imageCombo);
    layout->addLayout(imageForm);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMarkerSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMarkerSetDlg::reject);
    layout->addWidget(buttons);
}

bool CMarkerSetDlg::Validate()
{
    const QString name = m_nameEdit->text().trimmed();
    QString error;
    if (name.isEmpty()) {
        error = QStringLiteral("Name must be supplied");
    } else {
        for (int i = 0; i < m_window->SetCount(); ++i) {
            CMarkerSet *other = m_window->SetAt(i);
            if (other != m_set && other->name.compare(name, Qt::CaseInsensitive) == 0) {
                error = QStringLiteral("Name is already in use.  Please choose a unique name.");
                break;
            }
        }
    }
    if (!error.isEmpty()) {
        UtMessageBox(this, error);
        m_nameEdit->setFocus();
        return false;
    }
    m_name = name;
    m_kind = m_individuals->isChecked() ? 1 : 2;
    m_image = m_imageCombo->currentIndex();
    return true;
}

void CMarkerSetDlg::accept()
{
    if (Validate())
        QDialog::accept();
}

bool MapChooseRecords(QWidget *parent, CMarkerSet *set)
{
    // The program's record selector, started with the listed records (not
    // with the active window's selection); on OK the list holds the chosen
    // records in the selector's order.
    const int kind = set->Kind() == CMarkerSet::Individuals ? int(RecordKind::Individual) : int(RecordKind::Place);
    CSelectorDlg selector(kind, parent);
    selector.prefillFromActive = false;
    if (!selector.Prepare())
        return false;
    std::vector<CDataNode *> listed;
    for (CRecordNode *record : set->ListedRecords())
        listed.push_back(record);
    selector.AddRecords(listed);
    if (RunRecordDialog(&selector) != QDialog::Accepted)
        return false;
    set->Clear();
    for (CDataNode *record : selector.Rows())
        if (auto *r = dynamic_cast<CRecordNode *>(record); r && !r->IsDeleted())
            set->AddRecord(r);
    set->RebuildMarkerArray();
    return true;
}

namespace {
// Where the fact-type dialog last stood in this run (not saved).
QRect &FactTypesPlacement()
{
    static QRect placement;
    return placement;
}
} // namespace

void MapForgetFactTypesPlacement()
{
    FactTypesPlacement() = QRect();
}

bool MapRunFactTypesDialog(QWidget *parent, CMarkerSet *set)
{
    QDialog dlg(parent);
    dlg.setSizeGripEnabled(true);
    dlg.setObjectName(QStringLiteral("906"));
    dlg.setWindowTitle(QStringLiteral("Fact Types..."));
    auto *layout = new QVBoxLayout(&dlg);
    auto *list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("2859"));
    for (const auto &[label, state] : set->FactTypeStates()) {
        auto *item = new QListWidgetItem(label, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
        item->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto *row = new QHBoxLayout;
    auto *checkAll = new QPushButton(QStringLiteral("Check All"), &dlg);
    checkAll->setObjectName(QStringLiteral("2860"));
    auto *uncheckAll = new QPushButton(QStringLiteral("Uncheck All"), &dlg);
    uncheckAll->setObjectName(QStringLiteral("2861"));
    QObject::connect(checkAll, &QPushButton::clicked, list, [list]() {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
    });
    QObject::connect(uncheckAll, &QPushButton::clicked, list, [list]() {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    });
    row->addWidget(checkAll);
    row->addWidget(uncheckAll);
    row->addStretch(1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    // Never smaller than it opens; back where the user last left it.
    dlg.adjustSize();
    dlg.setMinimumSize(dlg.size());
    if (FactTypesPlacement().isValid())
        dlg.setGeometry(FactTypesPlacement());
    const int answer = dlg.exec();
    if (!dlg.isMaximized())
        FactTypesPlacement() = dlg.geometry();
    if (answer != QDialog::Accepted)
        return false;
    QHash<QString, int> states;
    for (int i = 0; i < list->count(); ++i) {
        const Qt::CheckState s = list->item(i)->checkState();
        states.insert(list->item(i)->text(), s == Qt::Checked ? 1 : s == Qt::Unchecked ? 0 : 2);
    }
    set->ApplyFactTypes(states);
    return true;
}
