#include "model/ui/datedlg.h"

#include "core/ui/messageservice.h"
#include "model/dates/calendar.h"
#include "model/ui/modeldlgsink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Control ids of the two date control sets: calendar, day, month, year,
// "/" label, dual year, B.C.
constexpr int kDateSet1Ids[7] = {1015, 1014, 1012, 1009, 1031, 1013, 1010};
constexpr int kDateSet2Ids[7] = {1021, 1020, 1019, 1016, 1032, 1017, 1018};

const char *const kDateTabTitles[5] = {"Date", "Period", "Date Phrase", "Range", "Quarter Date"};
const int kDateTabHelp[5] = {139, 140, 146, 142, 419};

const QString kYearMandatoryShort = QStringLiteral("The year field is mandatory");
const QString kYearMandatoryLong = QStringLiteral(
    "The year field is mandatory.  If you do not know the year, but do know the month or day, you "
    "should store what information you have as a Date Phrase.");
const QString kYearMandatory = QStringLiteral("The year field is mandatory.");
const QString kDayWithoutMonth = QStringLiteral(
    "The month field is not mandatory, but you cannot specify a day without specifying a month.");
const QString kDayWithoutMonthMore = QStringLiteral(
    "  If you know the day, but don't know the month, you should store what information you have "
    "as a Date Phrase.");
const QString kDualYear = QStringLiteral(
    "If you wish to record both the 'old' and 'new' year (e.g. \"1639/40\" in which 1639 is the "
    "'old' year, but we think of it now as 1640), the new year must be one more than the last 2 "
    "digits of the old year, or 00 if the last 2 digits of the old year are 99.  If you do not "
    "wish to record different versions of the year, ensure that the field after the slash "
    "character is left empty.");

QLineEdit *MakeNumberEdit(QWidget *parent, int id, int maxLength, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,%1}").arg(maxLength)), e));
    e->setFixedWidth(width);
    return e;
}

// Builds one set of date controls into a widget of its own.
QWidget *BuildDateCtlSet(QWidget *parent, CDateCtlSet &set, const int ids[7], CDatePage *page)
{
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    const QFontMetrics fm(box->font());
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));

    set.calendar = new QComboBox(box);
    set.calendar->setObjectName(QString::number(ids[0]));
    set.calendar->addItems({QStringLiteral("Gregorian"), QStringLiteral("Julian"),
                            QStringLiteral("Hebrew"), QStringLiteral("French")});
    set.day = MakeNumberEdit(box, ids[1], 2, digit * 4 + 12);
    set.month = new QComboBox(box);
    set.month->setObjectName(QString::number(ids[2]));
    set.month->setEditable(true);
    set.month->setInsertPolicy(QComboBox::NoInsert);
    set.month->lineEdit()->setMaxLength(99);
    set.month->setMinimumContentsLength(10);
    set.year = MakeNumberEdit(box, ids[3], 4, digit * 6 + 12);
    set.slash = new QLabel(QStringLiteral("/"), box);
    set.slash->setObjectName(QString::number(ids[4]));
    set.dual = MakeNumberEdit(box, ids[5], 2, digit * 4 + 12);
    set.bc = new QCheckBox(QStringLiteral("B.C."), box);
    set.bc->setObjectName(QString::number(ids[6]));

    grid->addWidget(new QLabel(QStringLiteral("Calendar"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Day"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Month"), box), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Year"), box), 0, 3);
    grid->addWidget(set.calendar, 1, 0);
    grid->addWidget(set.day, 1, 1);
    grid->addWidget(set.month, 1, 2);
    grid->addWidget(set.year, 1, 3);
    grid->addWidget(set.slash, 1, 4);
    grid->addWidget(set.dual, 1, 5);
    grid->addWidget(set.bc, 1, 6);
    grid->setColumnStretch(7, 1);

    DateDlgUtil::FillMonths(set.month, 0);
    set.month->setCurrentIndex(-1);
    const CDateCtlSet s = set;
    QObject::connect(set.calendar, &QComboBox::currentIndexChanged, page, [s, page](int index) {
        const int keep = s.month->currentIndex();
        DateDlgUtil::FillMonths(s.month, index);
        s.month->setCurrentIndex(keep < s.month->count() ? keep : -1);
        const bool gregorian = index == 0;
        s.slash->setVisible(gregorian);
        s.dual->setVisible(gregorian);
        s.bc->setVisible(gregorian);
        emit page->changed();
    });
    QObject::connect(set.month->lineEdit(), &QLineEdit::editingFinished, page, [s, page] {
        DateDlgUtil::ResolveMonthText(s.month);
        emit page->changed();
    });
    QObject::connect(set.month, &QComboBox::currentIndexChanged, page, [page] { emit page->changed(); });
    for (QLineEdit *e : {set.day, set.year, set.dual})
        QObject::connect(e, &QLineEdit::textChanged, page, [page] { emit page->changed(); });
    QObject::connect(set.bc, &QCheckBox::toggled, page, [page] { emit page->changed(); });
    return box;
}

void SetSetEnabled(const CDateCtlSet &set, bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{set.calendar, set.day, set.month, set.year,
                                                       set.slash, set.dual, set.bc})
        w->setEnabled(on);
}

QLabel *MakeNote(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

bool FormYearEmpty(const QLineEdit *year)
{
    const QString t = year->text().trimmed();
    return t.isEmpty() || t.toInt() == 0;
}

} // namespace

// ---------------------------------------------------------------- helpers

void DateDlgUtil::FillMonths(QComboBox *combo, int calendar)
{
    const QSignalBlocker block(combo);
    combo->clear();
    const DTMonthTable *table = DateTables::forCalendar(unsigned(calendar));
    if (!table)
        return;
    for (int m = 1; m <= table->count; ++m) {
        const char *name = GetMonthName(m, calendar);
        combo->addItem(name ? QString::fromLatin1(name) : QString());
    }
}

void DateDlgUtil::ResolveMonthText(QComboBox *combo)
{
    const QString text = combo->currentText().trimmed();
    const QSignalBlocker block(combo);
    if (text.isEmpty()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        return;
    }
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == text)
        return;
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            found = i;
    }
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
            found = i;
    }
    combo->setCurrentIndex(found);
    combo->setEditText(found >= 0 ? combo->itemText(found) : QString());
}

bool DateDlgUtil::ReadDateControls(const CDateCtlSet &set, int options, DTDate *out,
                                   CDateFormFailure *failure)
{
    const auto fail = [failure](const QString &message, QWidget *focus) {
        if (failure) {
            failure->message = message;
            failure->focus = focus;
        }
        return false;
    };
    const int calendar = set.calendar->currentIndex();
    if (calendar < 0 || calendar > 3)
        return fail(QStringLiteral("Invalid calendar value."), set.calendar);
    const QString yearText = set.year->text().trimmed();
    if (yearText.isEmpty())
        return fail((options & CDateDlg::kSingleDate) ? kYearMandatoryShort : kYearMandatoryLong, set.year);
    int year = yearText.toInt();
    if (year == 0)
        return fail(kYearMandatory, set.year);
    DateDlgUtil::ResolveMonthText(set.month);
    const int month = set.month->currentIndex() + 1;
    const int day = set.day->text().trimmed().toInt();
    if (day > 0 && month == 0) {
        return fail((options & CDateDlg::kSingleDate) ? kDayWithoutMonth : kDayWithoutMonth + kDayWithoutMonthMore,
                    set.month);
    }
    bool dual = false;
    const QString dualText = set.dual->text().trimmed();
    if (calendar == 0 && !dualText.isEmpty()) {
        if (!dualText.at(0).isDigit() || dualText.toInt() != (year + 1) % 100)
            return fail(kDualYear, set.dual);
        year += 1;
        dual = true;
    }
    const bool bc = calendar == 0 && set.bc->isChecked();
    DTDate d = DTDate::make(day, month, year, bc, DTCalendar(calendar));
    d.dual = dual ? 1 : 0;
    *out = d;
    return true;
}

void DateDlgUtil::LoadDateControls(const CDateCtlSet &set, const DTDate &date)
{
    if (date.empty)
        return;
    const int calendar = date.calendar <= 3 ? int(date.calendar) : 0;
    set.calendar->setCurrentIndex(calendar);
    FillMonths(set.month, calendar);
    set.month->setCurrentIndex(date.month >= 1 && date.month <= set.month->count() ? date.month - 1 : -1);
    if (set.month->currentIndex() < 0)
        set.month->setEditText(QString());
    set.day->setText(date.day ? QString::number(date.day) : QString());
    int year = date.year;
    if (calendar == 0 && date.dual) {
        set.dual->setText(QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')));
        year -= 1;
    } else {
        set.dual->clear();
    }
    set.year->setText(year ? QString::number(year) : QString());
    set.bc->setChecked(calendar == 0 && date.bc);
}

// ---------------------------------------------------------------- pages

CDatePage::CDatePage(CDateDlg *owner, int tab, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_tab(tab)
{
    setObjectName(QString::number(kDateTabHelp[tab]));
    auto *v = new QVBoxLayout(this);
    const bool single = owner->Options() & CDateDlg::kSingleDate;
    switch (tab) {
    case CDateDlg::kTabDate: {
        v->addWidget(MakeNote(QStringLiteral("Calendar and Year fields are mandatory.  Month and Day fields are optional."), this));
        v->addWidget(BuildDateCtlSet(this, m_set1, kDateSet1Ids, this));
        auto *group = new QGroupBox(QStringLiteral("Qualifier"), this);
        auto *h = new QHBoxLayout(group);
        const char *names[4] = {"None", "Approximate", "Calculated", "Estimated"};
        auto *buttons = new QButtonGroup(this);
        for (int i = 0; i < 4; ++i) {
            auto *r = new QRadioButton(QString::fromLatin1(names[i]), group);
            r->setObjectName(QStringLiteral("qualifier%1").arg(i));
            buttons->addButton(r, i);
            h->addWidget(r);
            m_qual[i] = r;
            connect(r, &QRadioButton::toggled, this, [this] { emit changed(); });
        }
        h->addStretch(1);
        v->addWidget(group);
        v->addWidget(MakeNote(single ? QString()
                                     : QStringLiteral("Approximate: the date is about right (ABT).  Calculated: the "
                                                      "date was worked out from other facts (CAL).  Estimated: the "
                                                      "date is a guess based on other information (EST)."),
                              this));
        break;
    }
    case CDateDlg::kTabPeriod: {
        v->addWidget(MakeNote(QStringLiteral("A period is a span of time during which something held true, "
                                             "for example a residence or an occupation.  Give the date it "
                                             "began, the date it ended, or both.  Example: from 1850 to 1861."),
                              this));
        m_from = new QCheckBox(QStringLiteral("From:"), this);
        m_from->setObjectName(QStringLiteral("1022"));
        v->addWidget(m_from);
        v->addWidget(BuildDateCtlSet(this, m_set1, kDateSet1Ids, this));
        m_to = new QCheckBox(QStringLiteral("To:"), this);
        m_to->setObjectName(QStringLiteral("1023"));
        v->addWidget(m_to);
        v->addWidget(BuildDateCtlSet(this, m_set2, kDateSet2Ids, this));
        for (QCheckBox *c : {m_from, m_to}) {
            connect(c, &QCheckBox::toggled, this, [this] {
                UpdateEnabling();
                emit changed();
            });
        }
        break;
    }
    case CDateDlg::kTabPhrase: {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Date Phrase:"), this));
        m_phrase = new QLineEdit(this);
        m_phrase->setObjectName(QStringLiteral("1027"));
        m_phrase->setMaxLength(35);
        h->addWidget(m_phrase, 1);
        v->addLayout(h);
        m_interpreted = new QCheckBox(QStringLiteral("...interpreted as:"), this);
        m_interpreted->setObjectName(QStringLiteral("1028"));
        v->addWidget(m_interpreted);
        v->addWidget(BuildDateCtlSet(this, m_set1, kDateSet1Ids, this));
        connect(m_phrase, &QLineEdit::textChanged, this, [this] { emit changed(); });
        connect(m_interpreted, &QCheckBox::toggled, this, [this] {
            UpdateEnabling();
            emit changed();
        });
        break;
    }
    case CDateDlg::kTabRange: {
        v->addWidget(MakeNote(QStringLiteral("A range says that something happened at one time, but the date "
                                             "is known only to lie before a date, after a date, or between "
                                             "two dates."),
                              this));
        auto *h = new QHBoxLayout;
        auto *buttons = new QButtonGroup(this);
        const char *names[3] = {"Before", "After", "Between"};
        QRadioButton *r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = new QRadioButton(QString::fromLatin1(names[i]), this);
            r[i]->setObjectName(QString::number(1025 + i));
            buttons->addButton(r[i], i);
            h->addWidget(r[i]);
            connect(r[i], &QRadioButton::toggled, this, [this] {
                UpdateEnabling();
                emit changed();
            });
        }
        h->addStretch(1);
        m_before = r[0];
        m_after = r[1];
        m_between = r[2];
        v->addLayout(h);
        v->addWidget(BuildDateCtlSet(this, m_set1, kDateSet1Ids, this));
        m_and = new QLabel(QStringLiteral("and"), this);
        v->addWidget(m_and);
        m_set2Box = BuildDateCtlSet(this, m_set2, kDateSet2Ids, this);
        v->addWidget(m_set2Box);
        break;
    }
    case CDateDlg::kTabQuarter: {
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Quarter:"), this), 0, 0);
        m_quarter = new QComboBox(this);
        m_quarter->setObjectName(QStringLiteral("1915"));
        m_quarter->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        m_quarter->setCurrentIndex(-1);
        grid->addWidget(m_quarter, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Year:"), this), 1, 0);
        m_quarterYear = MakeNumberEdit(this, 1916, 4, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) * 6 + 12);
        grid->addWidget(m_quarterYear, 1, 1);
        grid->setColumnStretch(2, 1);
        v->addLayout(grid);
        v->addWidget(MakeNote(QStringLiteral("A quarter date is a date known only to the quarter of a year, as "
                                             "civil registration indexes give it."),
                              this));
        connect(m_quarter, &QComboBox::currentIndexChanged, this, [this] { emit changed(); });
        connect(m_quarterYear, &QLineEdit::textChanged, this, [this] { emit changed(); });
        break;
    }
    default:
        break;
    }
    v->addStretch(1);
}

void CDatePage::SetGregorianOnly()
{
    if (!m_set1.calendar)
        return;
    m_set1.calendar->setCurrentIndex(0);
    m_set1.calendar->setEnabled(false);
    m_set1.dual->clear();
    m_set1.dual->setEnabled(false);
}

void CDatePage::UpdateEnabling()
{
    switch (m_tab) {
    case CDateDlg::kTabPeriod:
        SetSetEnabled(m_set1, m_from->isChecked());
        SetSetEnabled(m_set2, m_to->isChecked());
        break;
    case CDateDlg::kTabPhrase:
        SetSetEnabled(m_set1, m_interpreted->isChecked());
        break;
    case CDateDlg::kTabRange: {
        const bool between = static_cast<QRadioButton *>(m_between)->isChecked();
        m_and->setVisible(between);
        m_set2Box->setVisible(between);
        break;
    }
    default:
        break;
    }
}

void CDatePage::Load(const CDateValue &date)
{
    const int kind = date.GetKind();
    const int qual = date.GetQualifier();
    const DTDate &first = date.GetFirstDate();
    const DTDate *second = date.GetSecondDate();
    switch (m_tab) {
    case CDateDlg::kTabDate: {
        DateDlgUtil::LoadDateControls(m_set1, first);
        int q = 0;
        if (kind == CDateValue::KindApprox)
            q = qual == CDateValue::QualAbt ? 1 : qual == CDateValue::QualCal ? 2 : qual == CDateValue::QualEst ? 3 : 0;
        if (m_owner->Options() & CDateDlg::kSingleDate) {
            q = 0;
            for (int i = 1; i < 4; ++i)
                m_qual[i]->setEnabled(false);
        }
        static_cast<QRadioButton *>(m_qual[q])->setChecked(true);
        if (m_owner->Options() & CDateDlg::kGregorianOnly)
            SetGregorianOnly();
        break;
    }
    case CDateDlg::kTabPeriod: {
        const bool period = kind == CDateValue::KindPeriod;
        m_from->setChecked(period && (qual == CDateValue::QualFrom || qual == CDateValue::QualFromTo));
        m_to->setChecked(period && (qual == CDateValue::QualTo || qual == CDateValue::QualFromTo));
        if (period && qual == CDateValue::QualFromTo) {
            DateDlgUtil::LoadDateControls(m_set1, first);
            if (second)
                DateDlgUtil::LoadDateControls(m_set2, *second);
        } else if (period && qual == CDateValue::QualTo) {
            DateDlgUtil::LoadDateControls(m_set2, first);
        } else {
            DateDlgUtil::LoadDateControls(m_set1, first);
        }
        break;
    }
    case CDateDlg::kTabPhrase: {
        if (const QString *p = date.GetPhrase())
            m_phrase->setText(*p);
        m_interpreted->setChecked(kind == CDateValue::KindInterpreted);
        DateDlgUtil::LoadDateControls(m_set1, first);
        break;
    }
    case CDateDlg::kTabRange: {
        QRadioButton *r = static_cast<QRadioButton *>(m_before);
        if (qual == CDateValue::QualAft)
            r = static_cast<QRadioButton *>(m_after);
        else if (qual == CDateValue::QualBetAnd)
            r = static_cast<QRadioButton *>(m_between);
        r->setChecked(true);
        DateDlgUtil::LoadDateControls(m_set1, first);
        if (second)
            DateDlgUtil::LoadDateControls(m_set2, *second);
        break;
    }
    case CDateDlg::kTabQuarter: {
        if (!first.empty) {
            const int month = first.month > 0 ? first.month : 1;
            m_quarter->setCurrentIndex(std::min((month - 1) / 3, 3));
            m_quarterYear->setText(first.year ? QString::number(first.year) : QString());
        }
        break;
    }
    default:
        break;
    }
    UpdateEnabling();
}

bool CDatePage::Read(CDateValue *out, bool *hasMain, CDateFormFailure *failure) const
{
    out->Clear();
    *hasMain = true;
    const int options = m_owner->Options();
    const auto fail = [failure](const QString &message, QWidget *focus) {
        if (failure) {
            failure->message = message;
            failure->focus = focus;
        }
        return false;
    };
    DTDate a, b;
    switch (m_tab) {
    case CDateDlg::kTabDate: {
        if (m_owner->showSortDate && FormYearEmpty(m_set1.year)) {
            *hasMain = false;
            return true;
        }
        if (!DateDlgUtil::ReadDateControls(m_set1, options, &a, failure))
            return false;
        int q = 0;
        for (int i = 0; i < 4; ++i) {
            if (static_cast<QRadioButton *>(m_qual[i])->isChecked())
                q = i;
        }
        if (q == 0)
            out->SetSimple(&a);
        else
            out->SetDates(&a, nullptr, CDateValue::KindApprox,
                          q == 1 ? CDateValue::QualAbt : q == 2 ? CDateValue::QualCal : CDateValue::QualEst);
        return true;
    }
    case CDateDlg::kTabPeriod: {
        const bool from = m_from->isChecked(), to = m_to->isChecked();
        if (!from && !to)
            return fail(QStringLiteral("Either a 'From' date, a 'To' date, or both, must be specified."), m_from);
        if (from && !DateDlgUtil::ReadDateControls(m_set1, options, &a, failure))
            return false;
        if (to && !DateDlgUtil::ReadDateControls(m_set2, options, from ? &b : &a, failure))
            return false;
        const int qual = from && to ? CDateValue::QualFromTo : from ? CDateValue::QualFrom : CDateValue::QualTo;
        if (!out->SetDates(&a, from && to ? &b : nullptr, CDateValue::KindPeriod, qual))
            return fail(QStringLiteral("Memory error"), m_from);
        return true;
    }
    case CDateDlg::kTabPhrase: {
        const QString phrase = m_phrase->text();
        if (phrase.trimmed().isEmpty()) {
            return fail(QStringLiteral("You must enter text describing the date - the 'Date Phrase'.  If there is "
                                       "no such text, you should enter the date using the Date tab."),
                        m_phrase);
        }
        if (m_interpreted->isChecked()) {
            if (!DateDlgUtil::ReadDateControls(m_set1, options, &a, failure))
                return false;
            out->SetInterpreted(phrase, &a);
        } else {
            out->SetInterpreted(phrase, nullptr);
        }
        return true;
    }
    case CDateDlg::kTabRange: {
        if (!DateDlgUtil::ReadDateControls(m_set1, options, &a, failure))
            return false;
        if (static_cast<QRadioButton *>(m_between)->isChecked()) {
            if (!DateDlgUtil::ReadDateControls(m_set2, options, &b, failure))
                return false;
            out->SetDates(&a, &b, CDateValue::KindRange, CDateValue::QualBetAnd);
        } else {
            const bool after = static_cast<QRadioButton *>(m_after)->isChecked();
            out->SetDates(&a, nullptr, CDateValue::KindRange, after ? CDateValue::QualAft : CDateValue::QualBef);
        }
        return true;
    }
    case CDateDlg::kTabQuarter: {
        if (m_quarter->currentIndex() < 0)
            return fail(QStringLiteral("Please select a quarter."), m_quarter);
        if (FormYearEmpty(m_quarterYear))
            return fail(kYearMandatory, m_quarterYear);
        out->SetQuarter(m_quarter->currentIndex() + 1, m_quarterYear->text().trimmed().toInt());
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- dialog

CDateDlg::CDateDlg(const QString &, QWidget *parent, int options)
    : CQkDialogEx(kTemplateId, parent), m_options(options)
{
    setWindowTitle(QStringLiteral("Date Entry Assistant"));
    setObjectName(QStringLiteral("CDateDlg"));
    auto *v = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("1312"));
    m_tabs->setDrawBase(true);
    v->addWidget(m_tabs);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("1021"));
    m_stack->setFrameShape(QFrame::StyledPanel);
    v->setSpacing(0);
    v->addWidget(m_stack, 1);

    v->addSpacing(8);
    auto *previewRow = new QHBoxLayout;
    previewRow->setSpacing(6);
    previewRow->addWidget(new QLabel(QStringLiteral("Date text:"), this));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_preview->font();
    bold.setBold(true);
    m_preview->setFont(bold);
    previewRow->addWidget(m_preview, 1);
    v->addLayout(previewRow);

    // The separate sort date.
    auto *sortRow = new QHBoxLayout;
    m_sortCheck = new QCheckBox(QStringLiteral("Separate Sort Date"), this);
    m_sortCheck->setObjectName(QStringLiteral("3082"));
    sortRow->addWidget(m_sortCheck);
    m_sortFields = new QWidget(this);
    auto *sf = new QHBoxLayout(m_sortFields);
    sf->setContentsMargins(0, 0, 0, 0);
    const int digit = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    m_sortDay = MakeNumberEdit(m_sortFields, 1014, 2, digit * 4 + 12);
    m_sortMonth = new QComboBox(m_sortFields);
    m_sortMonth->setObjectName(QStringLiteral("1012"));
    m_sortMonth->setEditable(true);
    m_sortMonth->setInsertPolicy(QComboBox::NoInsert);
    DateDlgUtil::FillMonths(m_sortMonth, 0);
    m_sortMonth->setCurrentIndex(-1);
    m_sortYear = MakeNumberEdit(m_sortFields, 1009, 4, digit * 6 + 12);
    m_sortBc = new QCheckBox(QStringLiteral("B.C."), m_sortFields);
    m_sortBc->setObjectName(QStringLiteral("1010"));
    sf->addWidget(m_sortDay);
    sf->addWidget(m_sortMonth);
    sf->addWidget(m_sortYear);
    sf->addWidget(m_sortBc);
    sortRow->addWidget(m_sortFields);
    sortRow->addStretch(1);
    v->addLayout(sortRow);
    v->addSpacing(8);
    connect(m_sortMonth->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { DateDlgUtil::ResolveMonthText(m_sortMonth); });
    connect(m_sortCheck, &QCheckBox::toggled, this, [this](bool on) { ShowSortFields(on); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    m_apply = buttons->addButton(QDialogButtonBox::Apply);
    m_apply->setObjectName(QStringLiteral("4"));
    m_apply->setEnabled(false);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelpCommandId));
    connect(ok, &QPushButton::clicked, this, &CDateDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CDateDlg::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    v->addWidget(buttons);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < 5 && m_pages[size_t(index)])
            m_stack->setCurrentWidget(m_pages[size_t(index)]);
        RefreshPreview();
    });
}

CDateDlg::~CDateDlg() = default;

void CDateDlg::UpdateDateMode()
{
    switch (inputDate.GetKind()) {
    case CDateValue::KindPeriod:
        initialTab = kTabPeriod;
        break;
    case CDateValue::KindRange:
        initialTab = dateSettings().displayQuarterDates && inputDate.IsQuarterDate() ? kTabQuarter : kTabRange;
        break;
    case CDateValue::KindInterpreted:
    case CDateValue::KindPhrase:
        initialTab = kTabPhrase;
        break;
    default:
        initialTab = kTabDate;
        break;
    }
}

void CDateDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    const bool single = m_options & kSingleDate;
    if (single) {
        initialTab = kTabDate;
        showSortDate = false;
        CDateValue simple;
        if (const DTDate *d = inputDate.IsEmpty() ? nullptr : &inputDate.GetFirstDate()) {
            if (!d->empty)
                simple.SetSimple(d);
        }
        inputDate = simple;
    } else {
        initialTab = std::clamp(initialTab, 0, 4);
    }
    const int tabs = single ? 1 : 5;
    for (int t = 0; t < tabs; ++t) {
        auto *page = new CDatePage(this, t, m_stack);
        m_pages[size_t(t)] = page;
        m_stack->addWidget(page);
        page->Load(inputDate);
        connect(page, &CDatePage::changed, this, &CDateDlg::RefreshPreview);
    }
    {
        const QSignalBlocker block(m_tabs);
        for (int t = 0; t < tabs; ++t)
            m_tabs->addTab(QString::fromLatin1(kDateTabTitles[t]));
    }
    SelectTab(initialTab);

    // The separate sort date.
    sortDateChecked = showSortDate && !inputSortDate.IsEmpty();
    if (showSortDate && !inputSortDate.IsEmpty()) {
        const DTDate *d = inputSortDate.GetSingleDate();
        if (!d)
            d = &inputSortDate.GetFirstDate();
        if (!d->empty) {
            m_sortDay->setText(d->day ? QString::number(d->day) : QString());
            m_sortMonth->setCurrentIndex(d->month >= 1 && d->month <= 12 ? d->month - 1 : -1);
            m_sortYear->setText(d->year ? QString::number(d->year) : QString());
            m_sortBc->setChecked(d->bc);
        }
    }
    m_sortCheck->setChecked(sortDateChecked);
    m_sortCheck->setVisible(showSortDate);
    ShowSortFields(showSortDate && sortDateChecked);
    RefreshPreview();
}

int CDateDlg::DoModal()
{
    Initialise();
    return CQkDialogEx::DoModal();
}

void CDateDlg::showEvent(QShowEvent *event)
{
    Initialise();
    CQkDialogEx::showEvent(event);
}

void CDateDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    CQkDialogEx::keyPressEvent(event);
}

void CDateDlg::ShowHelp()
{
    const int tab = CurrentTab();
    GetModelDialogsSink().ShowHelpContext(0x20000 + kDateTabHelp[tab >= 0 && tab < 5 ? tab : 0]);
}

void CDateDlg::ShowSortFields(bool show)
{
    m_sortFields->setVisible(show);
    m_sortCheck->setText(show ? QStringLiteral("Separate Sort Date (dd MMM yyyy):")
                              : QStringLiteral("Separate Sort Date"));
    if (isVisible())
        adjustSize();
}

int CDateDlg::CurrentTab() const
{
    return m_tabs->currentIndex();
}

void CDateDlg::SelectTab(int tab)
{
    if (tab < 0 || tab >= m_tabs->count())
        tab = 0;
    m_tabs->setCurrentIndex(tab);
    if (m_pages[size_t(tab)])
        m_stack->setCurrentWidget(m_pages[size_t(tab)]);
    RefreshPreview();
}

int CDateDlg::TabCount() const
{
    return m_tabs->count();
}

CDatePage *CDateDlg::Page(int tab) const
{
    return tab >= 0 && tab < 5 ? m_pages[size_t(tab)] : nullptr;
}

bool CDateDlg::ReadForm(CDateValue *date, bool *hasMain, CDateValue *sortDate, bool *sortGiven,
                        CDateFormFailure *failure) const
{
    date->Clear();
    sortDate->Clear();
    *hasMain = false;
    *sortGiven = false;
    const CDatePage *page = Page(CurrentTab());
    if (!page || !page->Read(date, hasMain, failure))
        return false;
    if (showSortDate && m_sortCheck->isChecked()) {
        if (FormYearEmpty(m_sortYear)) {
            if (failure) {
                failure->message = QStringLiteral("If you are supplying a separate sort date, you must enter a sort date year.");
                failure->focus = m_sortYear;
            }
            return false;
        }
        DateDlgUtil::ResolveMonthText(m_sortMonth);
        sortDate->SetSimpleDate(m_sortDay->text().trimmed().toInt(), m_sortMonth->currentIndex() + 1,
                                m_sortYear->text().trimmed().toInt(), m_sortBc->isChecked());
        QString why;
        if (!sortDate->GetFirstDate().IsValid(&why)) {
            if (failure) {
                failure->message = QStringLiteral("The sort date entered is not valid. ") + why;
                failure->focus = m_sortDay;
            }
            return false;
        }
        *sortGiven = true;
    }
    return true;
}

void CDateDlg::RefreshPreview()
{
    if (!m_initialised)
        return;
    m_preview->setText(PreviewText());
}

QString CDateDlg::PreviewText() const
{
    CDateValue date, sort;
    bool hasMain = false, sortGiven = false;
    if (!ReadForm(&date, &hasMain, &sort, &sortGiven, nullptr) || !hasMain)
        return QString();
    return date.GetDisplayText();
}

void CDateDlg::accept()
{
    Initialise();
    CDateValue date, sort;
    bool hasMain = false, sortGiven = false;
    CDateFormFailure failure;
    if (!ReadForm(&date, &hasMain, &sort, &sortGiven, &failure)) {
        UtMessageBox(this, failure.message, QString(), kMbOk | kMbIconWarning);
        if (failure.focus)
            failure.focus->setFocus();
        return;
    }
    if (hasMain) {
        QString message;
        if (!date.Validate(message)) {
            if (UtMessageBox(this, message + QStringLiteral("\n\nKeep anyway?"), QString(),
                             kMbYesNo | kMbIconQuestion) != kIdYes)
                return;
        }
    } else if (sortGiven) {
        if (UtMessageBox(this, QStringLiteral("The only recognised date is the sort date.  Is this all you want to specify?"),
                         QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
            return;
        date.Clear();
    } else {
        if (UtMessageBox(this, QStringLiteral("No date information has been been supplied.  The date will be cleared."),
                         QString(), kMbOkCancel | kMbIconInformation) != kIdOk)
            return;
        date.Clear();
    }
    resultDate = date;
    sortDateChecked = sortGiven;
    resultSortDate = sortGiven ? sort : CDateValue();
    QDialog::accept();
}
