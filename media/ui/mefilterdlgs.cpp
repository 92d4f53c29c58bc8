#include "media/ui/mefilterdlgs.h"

#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"

#include <QCheckBox>
#include <QCollator>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QRect g_meKeywordFilterGeometry;   // remembered until the program ends

const QString &MeNoKeywordsLine()
{
    static const QString text = QStringLiteral("(no keywords)");
    return text;
}

} // namespace

CMeKeywordFilterDlg::CMeKeywordFilterDlg(const QStringList &offered, const CMeKeywordFilter &filter, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("636"));
    setWindowTitle(QStringLiteral("Keyword Filter"));
    setSizeGripEnabled(false);
    auto *layout = new QGridLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2448"));
    layout->addWidget(m_list, 0, 0, 4, 1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto *all = new QPushButton(QStringLiteral("Select All"), this);
    all->setObjectName(QStringLiteral("1264"));
    auto *none = new QPushButton(QStringLiteral("Unselect All"), this);
    none->setObjectName(QStringLiteral("1265"));
    layout->addWidget(m_ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->addWidget(all, 2, 1, Qt::AlignTop);
    auto *side = new QVBoxLayout;
    side->addWidget(none);
    side->addStretch(1);
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("1875"));
    side->addWidget(m_grip, 0, Qt::AlignRight | Qt::AlignBottom);
    layout->addLayout(side, 3, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(3, 1);

    // The lines: the offered keywords plus the filter's own, sorted without
    // case and without duplicates; then "(no keywords)".
    QStringList words;
    auto addWord = [&words](const QString &w) {
        if (!w.isEmpty() && !words.contains(w, Qt::CaseInsensitive))
            words.append(w);
    };
    for (const QString &w : offered)
        addWord(w);
    if (filter.active)
        for (const QString &w : filter.keywords)
            addWord(w);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(words.begin(), words.end(), [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (const QString &w : words) {
        auto *item = new QListWidgetItem(w, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        const bool ticked = !filter.active || filter.keywords.contains(w, Qt::CaseInsensitive);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    auto *last = new QListWidgetItem(MeNoKeywordsLine(), m_list);
    last->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    last->setCheckState(!filter.active || filter.includeWithoutKeywords ? Qt::Checked : Qt::Unchecked);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(m_list, &QListWidget::itemChanged, this, [this] { UpdateOk(); });
    resize(minimumSizeHint().expandedTo(QSize(300, 280)));
    setMinimumSize(size());
    if (!g_meKeywordFilterGeometry.isEmpty())
        setGeometry(g_meKeywordFilterGeometry);
    UpdateOk();
    m_initialising = false;
}

CMeKeywordFilterDlg::~CMeKeywordFilterDlg() = default;

QRect CMeKeywordFilterDlg::RememberedGeometry()
{
    return g_meKeywordFilterGeometry;
}

void CMeKeywordFilterDlg::ForgetGeometry()
{
    g_meKeywordFilterGeometry = QRect();
}

void CMeKeywordFilterDlg::SetAll(bool ticked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    UpdateOk();
}

void CMeKeywordFilterDlg::UpdateOk()
{
    bool any = false;
    for (int i = 0; i < m_list->count() && !any; ++i)
        any = m_list->item(i)->checkState() == Qt::Checked;
    m_ok->setEnabled(any);
}

void CMeKeywordFilterDlg::accept()
{
    const int n = m_list->count();
    QStringList ticked;
    bool allTicked = true;
    for (int i = 0; i + 1 < n; ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked.append(m_list->item(i)->text());
        else
            allTicked = false;
    }
    const bool noKeywords = n > 0 && m_list->item(n - 1)->checkState() == Qt::Checked;
    if (ticked.isEmpty() && !noKeywords) {
        UtMessageBox(this, QStringLiteral("You must tick at least one box"));
        return;
    }
    m_result = CMeKeywordFilter();
    if (!(allTicked && noKeywords)) {
        m_result.active = true;
        m_result.keywords = ticked;
        m_result.includeWithoutKeywords = noKeywords;
    }
    QDialog::accept();
}

void CMeKeywordFilterDlg::Remember()
{
    if (m_initialising || isMaximized() || !isVisible())
        return;
    g_meKeywordFilterGeometry = geometry();
}

void CMeKeywordFilterDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_grip)
        m_grip->setVisible(!isMaximized());
    Remember();
}

void CMeKeywordFilterDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    Remember();
}

// ---------------------------------------------------------------------------

CMeSelectLinkTypesDlg::CMeSelectLinkTypesDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("762"));
    setWindowTitle(QStringLiteral("Select Linked Media"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("For the selected record(s), show pictures and other media linked to..."), this));
    struct Line
    {
        int id;
        const char *text;
        bool value;
    };
    const Line lines[5] = {
        {2737, "The Record Itself", Prefs::mwLinkRecs},
        {1733, "Associated Events/Facts", Prefs::mwLinkFacts},
        {1603, "Associated Sources && Source Citations", Prefs::mwLinkSources},
        {1776, "Associated Places", Prefs::mwLinkPlaces},
        {2738, "Include spouse Family records with Individual records", Prefs::mwIncFamsWithInds},
    };
    for (int i = 0; i < 5; ++i) {
        // "&&" is the resource text's escaped ampersand: one "&" shows.
        auto *box = new QCheckBox(QString::fromLatin1(lines[i].text), this);
        box->setObjectName(QString::number(lines[i].id));
        box->setChecked(lines[i].value);
        layout->addWidget(box);
        m_boxes[size_t(i)] = box;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CMeSelectLinkTypesDlg::accept()
{
    Prefs::mwLinkRecs = m_boxes[0]->isChecked();
    Prefs::mwLinkFacts = m_boxes[1]->isChecked();
    Prefs::mwLinkSources = m_boxes[2]->isChecked();
    Prefs::mwLinkPlaces = m_boxes[3]->isChecked();
    Prefs::mwIncFamsWithInds = m_boxes[4]->isChecked();
    QDialog::accept();
}
