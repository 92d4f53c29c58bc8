#include "prefs/ui/prefsdialogs.h"

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "core/ui/appmodal.h"
#include "ui/treegridheaddlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

struct FilterFlag
{
    int id;
    const char *text;
    bool *pref;
    bool def;
    int group;
};

const FilterFlag kFilterFlags[7] = {
    {2761, "Include Husbands' Surnames", &Prefs::tgFiltHusbSurn, false, 0},
    {1733, "Alternate Names", &Prefs::tgFiltAltNames, true, 0},
    {1734, "All First Names", &Prefs::tgFiltAllFirst, true, 0},
    {1735, "All Surname Parts", &Prefs::tgFiltAllSurname, true, 0},
    {1736, "Use Estimated Dates", &Prefs::tgFiltEstDates, true, 1},
    {1737, "Exclude Undated", &Prefs::tgFiltExUndated, true, 1},
    {1738, "Match on Both Titles && Short Titles", &Prefs::tgFiltSrcNameMatchScope, false, 2},
};

class CFilterOptionsDialogSink final : public CTreeGridFilterOptionsSink
{
public:
    bool RunFilterOptions(QWidget *parent) override
    {
        CPrefsTgFilterOptsIndDlg dlg(parent);
        return AppExecDialog(&dlg) == QDialog::Accepted;
    }
};
CFilterOptionsDialogSink g_filterOptionsDialog;

} // namespace

void RegisterFilterOptionsDialog()
{
    SetTreeGridFilterOptionsSink(&g_filterOptionsDialog);
}

void UnregisterFilterOptionsDialog()
{
    if (&GetTreeGridFilterOptionsSink() == &g_filterOptionsDialog)
        SetTreeGridFilterOptionsSink(nullptr);
}

CPrefsTgFilterOptsIndDlg::CPrefsTgFilterOptsIndDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Filter Options"));
    for (int i = 0; i < 7; ++i)
        m_flags[i] = *kFilterFlags[i].pref;
    m_matchType = Prefs::tgFiltSrcNameMatchType;

    auto *top = new QVBoxLayout(this);
    const char *titles[3] = {"Name Filters for Individuals", "Date Filters (for Individual && Family Records)",
                             "Source Record Filters"};
    QVBoxLayout *groups[3] = {};
    for (int g = 0; g < 3; ++g) {
        auto *box = new QGroupBox(QString::fromLatin1(titles[g]), this);
        groups[g] = new QVBoxLayout(box);
        top->addWidget(box);
    }
    for (const FilterFlag &f : kFilterFlags) {
        auto *check = new QCheckBox(QString::fromLatin1(f.text), this);
        check->setObjectName(QString::number(f.id));
        groups[f.group]->addWidget(check);
    }
    auto *matchRow = new QHBoxLayout;
    auto *match = new QComboBox(this);
    match->setObjectName(QStringLiteral("2764"));
    match->addItems({QStringLiteral("Start of Text"), QStringLiteral("Start of Any Word"), QStringLiteral("Any Text")});
    auto *label = new QLabel(QStringLiteral("Match on:"), this);
    label->setBuddy(match);
    matchRow->addWidget(label);
    matchRow->addWidget(match, 1);
    groups[2]->addLayout(matchRow);

    QPushButton *help = nullptr;
    top->addWidget(PrefsDialogButtons(this, QStringLiteral("Reset"), 3, [this] {
        for (int i = 0; i < 7; ++i)
            m_flags[i] = kFilterFlags[i].def;
        m_matchType = 1;
        fill();
    }, &help));
    fill();
}

void CPrefsTgFilterOptsIndDlg::fill()
{
    for (int i = 0; i < 7; ++i)
        findChild<QCheckBox *>(QString::number(kFilterFlags[i].id))->setChecked(m_flags[i]);
    findChild<QComboBox *>(QStringLiteral("2764"))->setCurrentIndex(m_matchType >= 0 && m_matchType <= 1 ? m_matchType : 2);
}

void CPrefsTgFilterOptsIndDlg::accept()
{
    for (int i = 0; i < 7; ++i)
        *kFilterFlags[i].pref = findChild<QCheckBox *>(QString::number(kFilterFlags[i].id))->isChecked();
    Prefs::tgFiltSrcNameMatchType = findChild<QComboBox *>(QStringLiteral("2764"))->currentIndex();
    QDialog::accept();
}
