// The "Estimates" page: the rough guides for estimating birth and death dates.

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

struct EstimatePair
{
    const char *label;
    int minId;
    int *minPref;
    int minDefault;
    int maxId;
    int *maxPref;
    int maxDefault;
};

class CPrefsPageEst final : public CPrefsPage
{
public:
    CPrefsPageEst() : CPrefsPage(560, QStringLiteral("Estimates")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Life Span (years)"));
        AddIntEdit(1524, QStringLiteral("Average Life span:"), &Prefs::stdLifespanAvg, 1, 200, 50);
        AddIntEdit(1523, QStringLiteral("Maximum Life span:"), &Prefs::stdLifespanMax, 1, 200, 100);

        // The age pairs: a grid with "Minimum" and "Maximum" columns.
        QGroupBox *group = BeginGroup(QStringLiteral("Ages (years)"));
        auto *grid = static_cast<QGridLayout *>(group->layout());
        auto *minHead = new QLabel(QStringLiteral("<u>Minimum</u>"), group);
        auto *maxHead = new QLabel(QStringLiteral("<u>Maximum</u>"), group);
        grid->addWidget(minHead, 0, 1);
        grid->addWidget(maxHead, 0, 2);
        grid->setColumnStretch(1, 0);
        grid->setColumnStretch(3, 1);
        const EstimatePair pairs[] = {
            {"Mother's age at childbirth:", 2322, &Prefs::stdMumsAgeBirthMin, 12, 1529, &Prefs::stdMumsAgeBirthMax, 45},
            {"Father's age at childbirth:", 1526, &Prefs::stdDadsAgeBirthMin, 12, 1530, &Prefs::stdDadsAgeBirthMax, 70},
            {"Woman's age at marriage:", 1527, &Prefs::stdHerAgeMarrMin, 16, 1531, &Prefs::stdHerAgeMarrMax, 50},
            {"Man's age at marriage:", 1528, &Prefs::stdHisAgeMarrMin, 16, 1532, &Prefs::stdHisAgeMarrMax, 50},
        };
        int r = 1;
        for (const EstimatePair &p : pairs) {
            auto *label = new QLabel(QString::fromLatin1(p.label), group);
            grid->addWidget(label, r, 0);
            QLineEdit *low = addAge(p.minId, p.minPref, p.minDefault);
            QLineEdit *high = addAge(p.maxId, p.maxPref, p.maxDefault);
            label->setBuddy(low);
            grid->addWidget(low, r, 1);
            grid->addWidget(high, r, 2);
            ++r;
        }

        BeginGroup(QStringLiteral("Other"));
        AddCheck(2333, QStringLiteral("Estimate future death dates"), &Prefs::estFutureDeathDates, false);
        AddIntEdit(1525, QStringLiteral("Default date range:"), &Prefs::defaultYearRange, 0, 100, 10, QString(),
                   QStringLiteral("years"));
        AddRestoreButton();
    }

    QStringList ValidationOrder() const override
    {
        return {QStringLiteral("1523"), QStringLiteral("1529"), QStringLiteral("2322"), QStringLiteral("1530"),
                QStringLiteral("1526"), QStringLiteral("1531"), QStringLiteral("1527"), QStringLiteral("1532"),
                QStringLiteral("1528"), QStringLiteral("1524"), QStringLiteral("1525")};
    }

    bool ValidatePage() override
    {
        auto value = [this](int id) { return static_cast<QLineEdit *>(Control(id))->text().trimmed().toInt(); };
        const bool bad = value(1523) < value(1524) || value(1529) < value(2322) || value(1530) < value(1526) ||
                         value(1531) < value(1527) || value(1532) < value(1528);
        if (bad)
            return Fail(Control(1523), QStringLiteral("Minimum and average values must be less than or equal to maximum values"));
        return true;
    }

    void OnOK() override
    {
        CPrefsPage::OnOK();
        GetPrefsUiSink().RedrawAllWindows();
    }

private:
    QLineEdit *addAge(int id, int *pref, int def)
    {
        auto *edit = new QLineEdit(this);
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 16);
        CPrefsBinding row;
        row.id = QString::number(id);
        row.kind = PrefCtl::IntEdit;
        row.ranged = true;
        row.min = 1;
        row.max = 200;
        row.load = [pref] { return QVariant(*pref); };
        row.store = [pref](const QVariant &v) {
            if (v.isValid())
                *pref = v.toInt();
        };
        row.restore = def;
        row.widget = edit;
        edit->setObjectName(row.id);
        connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(true); });
        m_bindings.push_back(row);
        return edit;
    }
};

} // namespace

CPrefsPage *NewPrefsPageEst()
{
    return new CPrefsPageEst;
}
