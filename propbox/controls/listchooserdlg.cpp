#include "propbox/controls/listchooserdlg.h"

#include "ui/checklistbox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Where the chooser was last closed (screen coordinates; empty at start).
QRect g_lastChooserRect;
} // namespace

CDataCtlListDlg::CDataCtlListDlg(QWidget *parent) : CQkDialogEx(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Choose Items"));
    auto *outer = new QHBoxLayout(this);
    m_list = new CUCheckListBox(this);
    m_list->setObjectName(QStringLiteral("2448"));
    m_list->SetCheckStyle(CUACheckListBox::kAuto2);
    m_list->textClickToggles = false;
    outer->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto *all = new QPushButton(QStringLiteral("&Select All"), this);
    all->setObjectName(QStringLiteral("1264"));
    auto *none = new QPushButton(QStringLiteral("&Unselect All"), this);
    none->setObjectName(QStringLiteral("1265"));
    side->addWidget(ok);
    side->addWidget(cancel);
    side->addSpacing(12);
    side->addWidget(all);
    side->addWidget(none);
    side->addStretch(1);
    auto *grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("1875"));
    side->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);
    outer->addLayout(side);
    connect(ok, &QPushButton::clicked, this, &CDataCtlListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CDataCtlListDlg::reject);
    connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
    resize(300, 320);
}

void CDataCtlListDlg::ResetMemory()
{
    g_lastChooserRect = QRect();
}

void CDataCtlListDlg::Initialise()
{
    m_initialising = true;
    setMinimumSize(size().boundedTo(QSize(300, 320)));
    if (!g_lastChooserRect.isEmpty())
        setGeometry(g_lastChooserRect);
    // The list is sorted (without regard to case, as a sorted list box).
    QStringList items = allItems;
    std::stable_sort(items.begin(), items.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_list->clear();
    for (const QString &item : items) {
        const int index = m_list->AddString(item);
        if (checkedItems.contains(item))
            m_list->SetCheck(index, 1);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_initialising = false;
}

int CDataCtlListDlg::DoModal()
{
    Initialise();
    return CQkDialogEx::DoModal();
}

void CDataCtlListDlg::SelectAll(bool check)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->SetCheck(i, check ? 1 : 0);
}

void CDataCtlListDlg::accept()
{
    checkedItems.clear();
    for (int i = 0; i < m_list->count(); ++i) {
        const QString text = m_list->item(i)->text();
        if (m_list->GetCheck(i) == 1 && !text.isEmpty())
            checkedItems.append(text);
    }
    Remember();
    CQkDialogEx::accept();
}

void CDataCtlListDlg::Remember()
{
    if (!m_initialising && !isMaximized() && isVisible())
        g_lastChooserRect = geometry();
}

void CDataCtlListDlg::moveEvent(QMoveEvent *event)
{
    CQkDialogEx::moveEvent(event);
    Remember();
}

void CDataCtlListDlg::resizeEvent(QResizeEvent *event)
{
    CQkDialogEx::resizeEvent(event);
    if (QWidget *grip = findChild<QWidget *>(QStringLiteral("1875")))
        grip->setVisible(!isMaximized());
    Remember();
}
