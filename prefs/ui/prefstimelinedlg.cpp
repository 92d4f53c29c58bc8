#include "prefs/ui/prefsdialogs.h"

#include "prefs/prefs.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/commands/commandids.h"
#include "ui/picturestrips.h"
#include "ui/uiimages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const char *const kTimelineRows[5] = {"Parents:", "Siblings:", "Spouses:", "Children:", "Grandchildren:"};
const char *const kTimelineCols[4] = {"Birth+", "Marriage", "Divorce", "Death+"};
const int kTimelineIds[5][4] = {
    {1739, 1736, 1737, 1738}, {2752, 1748, 1734, 1735}, {1744, 1750, 1746, 1747},
    {1740, 1749, 1742, 1743}, {1741, 1751, 1745, 1752},
};

} // namespace

CTimelineFactsDlg::CTimelineFactsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Timeline Facts"));
    setWindowIcon(UiStripIcon(QString::fromLatin1(SharedMarksPicture::kFile), SharedMarksPicture::Timeline, {16, 32},
                              devicePixelRatioF()));
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(kTimelineCols[c]), this), 0, c + 1, Qt::AlignHCenter);
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(kTimelineRows[r]), this), r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            auto *box = new QCheckBox(this);
            box->setObjectName(QString::number(kTimelineIds[r][c]));
            box->setChecked(Prefs::timelineFact[r][c]);
            m_boxes[r][c] = box;
            grid->addWidget(box, r + 1, c + 1, Qt::AlignHCenter);
        }
    }
    top->addLayout(grid);
    auto *form = new QHBoxLayout;
    m_cutoff = new QComboBox(this);
    m_cutoff->setObjectName(QStringLiteral("2764"));
    m_cutoff->addItem(QStringLiteral("None"));
    m_cutoff->addItem(QStringLiteral("Date of Death"));
    m_cutoff->addItem(QStringLiteral("Death + 1 year"));
    for (int y = 2; y <= 10; ++y)
        m_cutoff->addItem(QStringLiteral("Death + %1 years").arg(y));
    const int cutoff = Prefs::efTimelineCutoff;
    m_cutoff->setCurrentIndex(cutoff >= -1 && cutoff <= 10 ? cutoff + 1 : 0);
    auto *label = new QLabel(QStringLiteral("Cut Off Date:"), this);
    label->setBuddy(m_cutoff);
    form->addWidget(label);
    form->addWidget(m_cutoff);
    form->addStretch(1);
    m_surnames = new QCheckBox(QStringLiteral("Show Surnames"), this);
    m_surnames->setObjectName(QStringLiteral("2904"));
    m_surnames->setChecked(Prefs::pdShowTimelineFullNames);
    form->addWidget(m_surnames);
    top->addLayout(form);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *all = buttons->addButton(QStringLiteral("Select All"), QDialogButtonBox::ActionRole);
    all->setObjectName(QStringLiteral("5"));
    QPushButton *none = buttons->addButton(QStringLiteral("Clear All"), QDialogButtonBox::ActionRole);
    none->setObjectName(QStringLiteral("6"));
    QPushButton *restore = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    restore->setObjectName(QStringLiteral("3"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(CommandId::Help));
    for (QPushButton *b : {all, none, restore, cancel, help})
        b->setAutoDefault(false);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(restore, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    connect(help, &QPushButton::clicked, this,
            [] { GetPrefsUiSink().ShowHelpTopic(QStringLiteral("selecttimelinefactsdialog.html")); });
    top->addWidget(buttons);
}

void CTimelineFactsDlg::setAll(bool on)
{
    for (auto &row : m_boxes) {
        for (QCheckBox *box : row)
            box->setChecked(on);
    }
}

void CTimelineFactsDlg::restoreDefaults()
{
    setAll(true);
    // Off: parents' birth and marriage, siblings' and spouses' births, all of
    // the grandchildren's events.
    m_boxes[0][0]->setChecked(false);
    m_boxes[0][1]->setChecked(false);
    m_boxes[1][0]->setChecked(false);
    m_boxes[2][0]->setChecked(false);
    for (QCheckBox *box : m_boxes[4])
        box->setChecked(false);
    m_cutoff->setCurrentIndex(2);
    m_surnames->setChecked(false);
}

void CTimelineFactsDlg::accept()
{
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c)
            Prefs::timelineFact[r][c] = m_boxes[r][c]->isChecked();
    }
    Prefs::efTimelineCutoff = m_cutoff->currentIndex() - 1;
    Prefs::pdShowTimelineFullNames = m_surnames->isChecked();
    QDialog::accept();
}
