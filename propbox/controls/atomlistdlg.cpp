#include "propbox/controls/atomlistdlg.h"

#include "model/values/atommgr.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QChar kListPilcrow(0x00B6);

const char *const kListTitles[CAtomMgr::ListCount] = {
    "Places", "Occupations", "Religions", "Groups", "Origins", "Source Types", "Addresses",
};
} // namespace

CAtomListDlg::CAtomListDlg(CAtomMgr *list, const QString &start, QWidget *parent)
    : CQkDialogEx(parent), m_mgr(list)
{
    const int index = CAtomMgr::IndexOf(list);
    setWindowTitle(index >= 0 ? QString::fromLatin1(kListTitles[index]) : QStringLiteral("Values"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Find:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    label->setBuddy(m_filter);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("values"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(label);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(360, 420);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAtomListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAtomListDlg::reject);
    connect(m_filter, &QLineEdit::textEdited, this, &CAtomListDlg::ApplyFilter);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CAtomListDlg::accept);
    QString shown = start;
    shown.replace(QLatin1Char('\n'), kListPilcrow);
    m_filter->setText(shown);
    ApplyFilter();
}

void CAtomListDlg::ApplyFilter()
{
    const QString filter = m_filter->text().trimmed();
    m_list->clear();
    QListWidgetItem *best = nullptr;
    if (m_mgr) {
        m_mgr->VisitAll([&](const QString &value, int) {
            QString shown = value;
            shown.replace(QLatin1Char('\n'), kListPilcrow);
            if (!filter.isEmpty() && !shown.contains(filter, Qt::CaseInsensitive))
                return;
            auto *item = new QListWidgetItem(shown, m_list);
            item->setData(Qt::UserRole, value);
            if (!best && shown.startsWith(filter, Qt::CaseInsensitive))
                best = item;
        });
    }
    if (!best && m_list->count() > 0)
        best = m_list->item(0);
    m_list->setCurrentItem(best);
}

void CAtomListDlg::accept()
{
    QListWidgetItem *item = m_list->currentItem();
    if (item) {
        m_value = item->data(Qt::UserRole).toString();
    } else {
        // Nothing in the list matches: the typed text is the value.
        m_value = m_filter->text().trimmed();
        m_value.replace(kListPilcrow, QLatin1Char('\n'));
    }
    CQkDialogEx::accept();
}
