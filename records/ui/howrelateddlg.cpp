#include "records/ui/howrelateddlg.h"

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"
#include "records/ui/recordtoolsui.h"
#include "records/ui/textsearch.h"

#include "model/records/indrec.h"
#include "model/records/famrec.h"
#include "model/relations/relcache.h"
#include "model/relations/relpathlist.h"
#include "model/relations/relwording.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

HowRelatedPathDisplayer &PathDisplayer()
{
    static HowRelatedPathDisplayer displayer;
    return displayer;
}

// Ids of the persons last shown, per box, kept while the program runs.
QList<int> &History(int box)
{
    static QList<int> histories[2];
    return histories[box];
}

// A relationship by blood only: reached through parents and children, with
// no spouse at either end.
bool IsBlood(const CRType *entry)
{
    const quint32 startSpouse = (entry->flags >> CRType::kStartSpouseKindShift) & 3u;
    const quint32 endSpouse = (entry->flags >> CRType::kEndSpouseKindShift) & 3u;
    return (entry->key == 1 || entry->key == 3) && startSpouse == 0 && endSpouse == 0;
}

bool IsMale(const CIndRec *person)
{
    return person && person->GetSex() != 1;
}

} // namespace

CHowRelatedDlg::CHowRelatedDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("653"));
    setWindowTitle(QStringLiteral("How Related..."));
    setModal(false);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *people = new QGridLayout;
    people->addWidget(new QLabel(QStringLiteral("First Person:"), this), 0, 0);
    m_firstList = new QComboBox(this);
    m_firstList->setObjectName(QStringLiteral("1703"));
    people->addWidget(m_firstList, 0, 1);
    auto *select = new QPushButton(QStringLiteral("Select..."), this);
    select->setObjectName(QStringLiteral("1390"));
    select->setToolTip(QStringLiteral("Choose both persons from one list"));
    connect(select, &QPushButton::clicked, this, [this] { SelectBothPersons(); });
    people->addWidget(select, 0, 2);
    people->addWidget(new QLabel(QStringLiteral("Second Person:"), this), 1, 0);
    m_secondList = new QComboBox(this);
    m_secondList->setObjectName(QStringLiteral("1704"));
    people->addWidget(m_secondList, 1, 1);
    auto *swap = new QPushButton(QStringLiteral("Swap"), this);
    swap->setObjectName(QStringLiteral("1391"));
    people->addWidget(swap, 1, 2);
    people->setColumnStretch(1, 1);
    layout->addLayout(people);
    layout->addWidget(new QLabel(QStringLiteral("Direct or Indirect Relationship Details:"), this));
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("2498"));
    m_details->setReadOnly(true);
    layout->addWidget(m_details, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Max Direct Relationships:"), this));
    m_max = new QComboBox(this);
    m_max->setObjectName(QStringLiteral("1998"));
    for (int i = 1; i <= 9; ++i)
        m_max->addItem(QString::number(i));
    m_max->setCurrentIndex(2);
    options->addWidget(m_max);
    m_blood = new QCheckBox(QStringLiteral("Blood Relationships Only"), this);
    m_blood->setObjectName(QStringLiteral("2499"));
    m_lifeDates = new QCheckBox(QStringLiteral("Show Life Dates"), this);
    m_lifeDates->setObjectName(QStringLiteral("2496"));
    m_ids = new QCheckBox(QStringLiteral("Show Record Ids"), this);
    m_ids->setObjectName(QStringLiteral("2497"));
    options->addWidget(m_blood);
    options->addWidget(m_lifeDates);
    options->addWidget(m_ids);
    options->addStretch(1);
    layout->addLayout(options);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *id, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(id));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_graph = button("1702", QStringLiteral("Display Graphically..."));
    m_graph->setToolTip(QStringLiteral("Shows the relationship in a diagram"));
    m_report = button("1717", QStringLiteral("View Report..."));
    m_report->setToolTip(QStringLiteral("The \"How Related\" report on the two persons"));
    buttons->addStretch(1);
    m_copy = button("32978", QStringLiteral("Copy"));
    m_refresh = button("3", QStringLiteral("Refresh"));
    QPushButton *close = button("2", QStringLiteral("Close"));
    layout->addLayout(buttons);

    auto personChosen = [this](QComboBox *list, bool first) {
        if (m_filling)
            return;
        auto *person = reinterpret_cast<CIndRec *>(list->currentData().value<quintptr>());
        (first ? m_first : m_second) = person;
        FillLists();
        Recompute();
    };
    connect(m_firstList, &QComboBox::activated, this, [this, personChosen] { personChosen(m_firstList, true); });
    connect(m_secondList, &QComboBox::activated, this, [this, personChosen] { personChosen(m_secondList, false); });
    connect(swap, &QPushButton::clicked, this, [this] { Swap(); });
    connect(m_max, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(m_blood, &QCheckBox::toggled, this, [this] { Recompute(); });
    for (QCheckBox *c : {m_lifeDates, m_ids})
        connect(c, &QCheckBox::toggled, this, [this] {
            FillLists();
            Recompute();
        });
    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(DetailsText()); });
    connect(m_report, &QPushButton::clicked, this, [this] { ViewReport(); });
    connect(m_graph, &QPushButton::clicked, this, [this] { DisplayGraphically(); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { Recompute(); });
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    resize(600, 360);
    GetRecordToolsHost().ListenToBroadcasts(this, [this](BroadcastHint hint) { OnHint(hint); });
    UpdateButtons();
}

void CHowRelatedDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown by the command (not the window system bringing it back).
    if (!event->spontaneous())
        PickPersons();
}

bool CHowRelatedDlg::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void CHowRelatedDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CHowRelatedDlg::PickPersons()
{
    CIndRec *previousFirst = m_first, *previousSecond = m_second;
    m_first = m_second = nullptr;
    if (m_selection)
        for (CRecordNode *record : m_selection()) {
            auto *person = dynamic_cast<CIndRec *>(record);
            if (!person)
                continue;
            if (!m_first)
                m_first = person;
            else if (!m_second && person != m_first)
                m_second = person;
        }
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (root && !m_first && root != m_second)
        m_first = root;
    else if (root && !m_second && root != m_first)
        m_second = root;
    if (!m_first && previousFirst != m_second)
        m_first = previousFirst;
    if (!m_second && previousSecond != m_first)
        m_second = previousSecond;
    FillLists();
    Recompute();
}

bool CHowRelatedDlg::SelectBothPersons()
{
    // The two persons chosen at once (the selector insists on exactly two).
    CSelectorDlg selector(0, this, CSelectorDlg::kTwoIndividuals);
    selector.prefillFromActive = false;   // it starts with the two persons
    if (!selector.Prepare())
        return false;
    std::vector<CDataNode *> current;
    for (CIndRec *person : {m_first, m_second})
        if (person)
            current.push_back(person);
    selector.AddRecords(current);
    if (RunRecordDialog(&selector) != QDialog::Accepted)
        return false;
    const std::vector<CDataNode *> rows = selector.Rows();
    if (rows.size() != 2)
        return false;
    SetPersons(dynamic_cast<CIndRec *>(rows[0]), dynamic_cast<CIndRec *>(rows[1]));
    return true;
}

void CHowRelatedDlg::SetPersons(CIndRec *first, CIndRec *second)
{
    m_first = first;
    m_second = second;
    FillLists();
    Recompute();
}

void CHowRelatedDlg::Swap()
{
    std::swap(m_first, m_second);
    FillLists();
    Recompute();
}

QString CHowRelatedDlg::NameOf(const CIndRec *person) const
{
    if (!person)
        return QString();
    DisplayNameOptions options;
    options.lifeDates = m_lifeDates->isChecked();
    options.recordId = m_ids->isChecked();
    return person->GetDisplayName(options);
}

void CHowRelatedDlg::FillLists()
{
    m_filling = true;
    const int boxes = 2;
    for (int box = 0; box < boxes; ++box) {
        QComboBox *list = box == 0 ? m_firstList : m_secondList;
        CIndRec *current = box == 0 ? m_first : m_second;
        QList<int> &history = History(box);
        if (current) {
            history.removeAll(current->GetRecordId());
            history.prepend(current->GetRecordId());
            while (history.size() > 9)
                history.removeLast();
        }
        list->clear();
        QList<CIndRec *> people;
        for (int id : history)
            if (auto *person = dynamic_cast<CIndRec *>(FindRecordById(0, id)); person && !TextSearch::IsGone(person))
                people.append(person);
        if (auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()); root && !people.contains(root))
            people.append(root);
        for (CIndRec *person : people)
            list->addItem(NameOf(person), QVariant::fromValue(quintptr(person)));
        list->setCurrentIndex(current ? 0 : -1);
    }
    m_filling = false;
}

void CHowRelatedDlg::Recompute()
{
    QString text;
    CIndRec *linking = nullptr;
    if (m_first && m_second && m_first != m_second) {
        const int limit = m_max->currentIndex() + 1;
        const bool bloodOnly = m_blood->isChecked();
        const QString nameA = NameOf(m_first), nameB = NameOf(m_second);
        // What the first person is to the second: the second person's cache.
        CRTypeListCache *cache = AcquireRelCache(m_second, limit, true, true);
        int lines = 0;
        if (cache) {
            const int paths = qMin(limit, cache->CountPaths(cache->IndexOf(m_first)));
            for (int n = 0; n < paths; ++n) {
                const CRType *entry = cache->GetPath(m_first, n);
                if (!entry || (bloodOnly && !IsBlood(entry)))
                    continue;
                const QString wording = cache->DescribePath(m_first, 512, kRelTextTerm, false, n, false);
                if (wording.isEmpty())
                    continue;
                text += nameA + QStringLiteral(" is ") + wording + QStringLiteral(" of ") + nameB +
                        QStringLiteral("\r\n");
                ++lines;
            }
            ReleaseRelCache(m_second);
        }
        if (lines == 0) {
            bool worded = false;
            if (!bloodOnly) {
                const CRecordNode *link = FindConnectingIndividual(m_first, m_second);
                auto *linkPerson = dynamic_cast<const CIndRec *>(link);
                if (linkPerson) {
                    CRTypeListCache *viaCache = AcquireRelCache(linkPerson, limit, true, true);
                    if (viaCache) {
                        const CRType *toA = viaCache->GetPath(m_first, 0);
                        const CRType *toB = viaCache->GetPath(m_second, 0);
                        const DisplayNameOptions plain;
                        QString indirect;
                        worded = DirectRelationshipText(toA, toB, IsMale(m_first), IsMale(m_second),
                                                        IsMale(linkPerson), nameA, nameB, NameOf(linkPerson),
                                                        linkPerson->GetDisplayName(plain), false, &indirect);
                        if (worded) {
                            text = indirect;
                            linking = const_cast<CIndRec *>(linkPerson);
                        }
                        ReleaseRelCache(linkPerson);
                    }
                }
            }
            if (!worded)
                text = NoRelationshipText(nameA, nameB);
        }
    }
    m_paths.reset();
    m_secondPaths.reset();
    m_linking = nullptr;
    if (m_first && m_second && m_first != m_second) {
        const int limit = m_max->currentIndex() + 1;
        auto paths = std::make_unique<CRelPathList>();
        paths->Reset(m_second);
        if (FindRelationPaths(m_first, *paths, limit) && paths->GetCount(m_blood->isChecked()) > 0) {
            m_paths = std::move(paths);
        } else if (linking) {
            // Indirect: each person's paths to the person who links them.
            auto first = std::make_unique<CRelPathList>();
            auto second = std::make_unique<CRelPathList>();
            first->Reset(linking);
            second->Reset(linking);
            if (FindRelationPaths(m_first, *first, limit) && first->GetCount() > 0 &&
                FindRelationPaths(m_second, *second, limit) && second->GetCount() > 0) {
                m_paths = std::move(first);
                m_secondPaths = std::move(second);
                m_linking = linking;
            }
        }
    }
    m_details->setPlainText(text);
    UpdateButtons();
}

QString CHowRelatedDlg::DetailsText() const
{
    return m_details->toPlainText();
}

void CHowRelatedDlg::UpdateButtons()
{
    const bool two = m_first && m_second && m_first != m_second;
    m_graph->setEnabled(two && m_paths && PathDisplayer());
    m_report->setEnabled(two && m_reportOpener);
    m_copy->setEnabled(two);
    m_refresh->setEnabled(two);
}

void CHowRelatedDlg::OnHint(BroadcastHint hint)
{
    if (hint == BroadcastHint::DataChanged) {
        bool cleared = false;
        for (CIndRec **person : {&m_first, &m_second})
            if (*person && TextSearch::IsGone(*person)) {
                *person = nullptr;
                cleared = true;
            }
        if ((m_paths && m_paths->InvolvesDeleted()) || (m_secondPaths && m_secondPaths->InvolvesDeleted()) ||
            (m_linking && TextSearch::IsGone(m_linking))) {
            m_paths.reset();
            cleared = true;
        }
        if (cleared) {
            m_paths.reset();
            m_secondPaths.reset();
            m_linking = nullptr;
            m_details->clear();
            FillLists();
            UpdateButtons();
        }
    } else if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded) {
        m_first = m_second = nullptr;
        m_paths.reset();
        m_secondPaths.reset();
        m_linking = nullptr;
        m_firstList->clear();
        m_secondList->clear();
        m_details->clear();
        UpdateButtons();
        if (hint == BroadcastHint::ClearContents)
            close();
    }
}

CHowRelatedDlg::~CHowRelatedDlg() = default;

bool CHowRelatedDlg::ViewReport()
{
    if (!m_reportOpener || !m_first || !m_second || m_first == m_second)
        return false;
    const bool bloodOnly = m_blood->isChecked();
    // Only direct relationships are offered one by one.
    const int count = m_paths && !m_secondPaths ? m_paths->GetCount(bloodOnly) : 0;
    int route = -1;
    if (count > 1) {
        if (reportChooser) {
            route = reportChooser(count);
        } else {
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("howRelatedReportMenu"));
            for (int n = 0; n < count; ++n)
                menu.addAction(QStringLiteral("Relationship %1").arg(n + 1))->setData(n);
            menu.addSeparator();
            menu.addAction(QStringLiteral("All Relationships"))->setData(-1);
            QAction *picked = menu.exec(m_report->mapToGlobal(QPoint(0, m_report->height())));
            route = picked ? picked->data().toInt() : -2;
        }
        if (route < -1 || route >= count)
            return false;
    }
    m_reportOpener(m_first, m_second, bloodOnly, route);
    return true;
}

bool CHowRelatedDlg::DisplayGraphically()
{
    if (!m_paths || !PathDisplayer())
        return false;
    // Indirect: the first person's first path, with the second person's
    // first path as its partner.
    if (m_secondPaths) {
        const CRelPath *first = m_paths->GetFirst();
        const CRelPath *second = m_secondPaths->GetFirst();
        return first && second && PathDisplayer()(this, *first, second, m_linking);
    }
    const bool bloodOnly = m_blood->isChecked();
    const int count = m_paths->GetCount(bloodOnly);
    int chosen = 0;
    if (count > 1) {
        if (pathChooser) {
            chosen = pathChooser(count);
        } else {
            QMenu menu(this);
            for (int n = 0; n < count; ++n)
                menu.addAction(QStringLiteral("Relationship %1").arg(n + 1))->setData(n);
            QAction *picked = menu.exec(m_graph->mapToGlobal(QPoint(0, m_graph->height())));
            chosen = picked ? picked->data().toInt() : -1;
        }
    }
    const CRelPath *path = m_paths->GetAt(chosen, bloodOnly);
    if (!path)
        return false;
    return PathDisplayer()(this, *path, nullptr, nullptr);
}

void SetHowRelatedPathDisplayer(HowRelatedPathDisplayer displayer)
{
    PathDisplayer() = std::move(displayer);
}

HowRelatedDiagramPlan PlanHowRelatedDiagram(const CRelPath &path)
{
    HowRelatedDiagramPlan plan;
    const int count = path.GetCount();
    if (count == 0)
        return plan;
    CFamRec *couple = path.GetFirstSpouseFamily();
    auto defaultRoot = [&] {
        plan.family = couple;
        plan.person = couple ? nullptr : path.GetStep(0)->individual;
    };
    auto kindOf = [&](int i) { return path.GetStep(i)->kind; };
    for (int i = 1; i < count; ++i)
        if (kindOf(i) < CRTypeStep::kPartner || kindOf(i) > CRTypeStep::kChild) {
            plan.kind = 3;
            defaultRoot();
            return plan;
        }
    // A first spouse step, then the climb (parent steps), then the descent
    // (child steps, a spouse step only right after a child step).
    int i = 1;
    const bool firstSpouse = count > 1 && kindOf(1) == CRTypeStep::kPartner;
    if (firstSpouse)
        ++i;
    const int climbStart = i;
    while (i < count && kindOf(i) == CRTypeStep::kParent)
        ++i;
    const int climbEnd = i;   // first step after the climb
    while (i < count && (kindOf(i) == CRTypeStep::kChild ||
                         (kindOf(i) == CRTypeStep::kPartner && kindOf(i - 1) == CRTypeStep::kChild)))
        ++i;
    if (i < count) {
        plan.kind = 3;
        defaultRoot();
        return plan;
    }
    const bool climbs = climbEnd > climbStart;
    const bool descends = climbEnd < count;
    if (!descends) {
        // Up only (or a single spouse step).
        plan.kind = climbs ? 0 : 1;
        defaultRoot();
        return plan;
    }
    plan.kind = 1;
    if (!climbs) {
        // Down only from the first person, or from the couple of a first
        // spouse step: rooted at the couple or the person.
        defaultRoot();
        return plan;
    }
    // Rooted at the top of the climb.
    const CRTypeStep *lastUp = path.GetStep(climbEnd - 1);
    const CRTypeStep *firstDown = path.GetStep(climbEnd);
    plan.splitAt = climbEnd - 1;
    if (firstDown->family && firstDown->family == lastUp->family) {
        plan.family = lastUp->family;
        plan.person = nullptr;
    } else {
        plan.person = lastUp->individual;
    }
    return plan;
}

HowRelatedDiagramPlan PlanIndirectHowRelatedDiagram(const CRelPath &first, const CRelPath &second,
                                                    CIndRec *linking)
{
    HowRelatedDiagramPlan plan;
    auto startsWithSpouse = [](const CRelPath &path) {
        return path.GetCount() > 1 && path.GetStep(1)->kind == CRTypeStep::kPartner;
    };
    // Up steps only after a first step to a spouse.
    auto onlyClimbs = [&startsWithSpouse](const CRelPath &path) {
        for (int i = startsWithSpouse(path) ? 2 : 1; i < path.GetCount(); ++i)
            if (path.GetStep(i)->kind != CRTypeStep::kParent)
                return false;
        return true;
    };
    CFamRec *firstCouple = first.GetFirstSpouseFamily();
    CFamRec *secondCouple = second.GetFirstSpouseFamily();
    if (startsWithSpouse(first) && startsWithSpouse(second)) {
        plan.kind = 3;
        plan.family = firstCouple;
        plan.person = firstCouple ? nullptr : linking;
        return plan;
    }
    plan.kind = onlyClimbs(first) && onlyClimbs(second) ? 2 : 3;
    plan.family = firstCouple ? firstCouple : secondCouple;
    plan.person = plan.family ? nullptr : linking;
    return plan;
}

// ---------------------------------------------------------------------------

CHowRelatedHelperDlg::CHowRelatedHelperDlg(QWidget *parent, bool currentDiagramAvailable) : QDialog(parent)
{
    setObjectName(QStringLiteral("781"));
    setWindowTitle(QStringLiteral("Display Options"));
    auto *layout = new QVBoxLayout(this);
    m_group = new QButtonGroup(this);
    const char *names[] = {"Default Layout", "Use Current Diagram", "Hide Spouses", "Hide Siblings",
                           "Hide Spouses && Siblings"};
    for (int i = 0; i < 5; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(names[i]), this);
        radio->setObjectName(QString::fromLatin1(names[i]));
        m_group->addButton(radio, i);
        layout->addWidget(radio);
    }
    m_group->button(0)->setChecked(true);
    m_group->button(1)->setEnabled(currentDiagramAvailable);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CHowRelatedHelperDlg::accept()
{
    const int choice = m_group->checkedId();
    useCurrent = choice == 1;
    hideSpouses = choice == 2 || choice == 4;
    hideSiblings = choice == 3 || choice == 4;
    QDialog::accept();
}
