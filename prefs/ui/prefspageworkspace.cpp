// The "Workspaces" page: per main-window kind, reuse of open windows and the
// Property Box's position and action when the window becomes active.

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

struct WorkspaceRow
{
    const char *caption;
    int reuseId;
    int positionId;
    int actionId;
    int record;
};

const WorkspaceRow kWorkspaceRows[] = {
    {"Focus Window:", 2424, 2419, 2418, 0},
    {"Records Window:", 2425, 2421, 2420, 1},
    {"Diagram Window:", 2426, 2428, 2429, 2},
    {"Media Window:", 2427, 2423, 2422, 3},
    {"Report/Book Window:", 2437, 2435, 2436, 5},
    {"Query Window:", 2440, 2438, 2439, 4},
    {"Map Window:", 2443, 2441, 2442, 6},
    {"Web Search Window:", 2446, 2444, 2445, 7},
};

class CPrefsPageWorkspace final : public CPrefsPage
{
public:
    CPrefsPageWorkspace() : CPrefsPage(788, QStringLiteral("Workspaces")) {}

protected:
    void BuildControls() override
    {
        // The defaults the store derives from the screen: on a small screen no
        // Property Box management at all.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize(1280, 1024);
        const bool small = size.width() <= 860 && size.height() <= 650;
        static const bool kReuse[Prefs::kWorkspaceCount] = {true, true, false, true, false, false, true, true};

        QGroupBox *group = BeginGroup(QStringLiteral("Workspaces"));
        auto *grid = static_cast<QGridLayout *>(group->layout());
        grid->setColumnStretch(1, 0);
        const char *heads[] = {"Re-use of Open Windows Permitted", "Preferred Position for Property Box",
                               "Default Property Box Action When Workspace is Opened"};
        for (int c = 0; c < 3; ++c) {
            auto *head = new QLabel(QString::fromLatin1(heads[c]), group);
            head->setWordWrap(true);
            head->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
            grid->addWidget(head, 0, c + 1);
        }
        int r = 1;
        for (const WorkspaceRow &row : kWorkspaceRows) {
            const int k = row.record;
            auto *label = new QLabel(QString::fromLatin1(row.caption), group);
            grid->addWidget(label, r, 0);
            const int fixedValue = small ? 0 : ((k == 0 || k == Prefs::kWorkspaceCount - 1) ? 1 : 2);
            QComboBox *reuse = addList(grid, r, 1, row.reuseId, {QStringLiteral("Yes"), QStringLiteral("No")},
                                       [k] { return Prefs::workspaceReuse[k] ? 0 : 1; },
                                       [k](int i) { Prefs::workspaceReuse[k] = (k <= 1) || i == 0; },
                                       kReuse[k] ? 0 : 1);
            label->setBuddy(reuse);
            if (k <= 1)
                m_fixedReuse.append(reuse);
            m_positions.append(addList(grid, r, 2, row.positionId,
                                       {QStringLiteral("None"), QStringLiteral("Docked"), QStringLiteral("Floating")},
                                       [k] { return Prefs::workspacePosition[k]; },
                                       [k](int i) { Prefs::workspacePosition[k] = i; }, fixedValue));
            m_actions.append(addList(grid, r, 3, row.actionId,
                                     {QStringLiteral("None"), QStringLiteral("Open it"), QStringLiteral("Close it"),
                                      QStringLiteral("Move it")},
                                     [k] { return Prefs::workspaceAction[k]; },
                                     [k](int i) { Prefs::workspaceAction[k] = i; }, fixedValue));
            ++r;
        }
        EndGroup();

        auto *remember = new QCheckBox(QStringLiteral("Open Workspace Windows Remember Property Box State"), this);
        CPrefsBinding check;
        check.id = QStringLiteral("2824");
        check.kind = PrefCtl::Check;
        check.load = [] { return QVariant(Prefs::pdSwitchOpt == 0); };
        check.store = [](const QVariant &v) { Prefs::pdSwitchOpt = v.toBool() ? 0 : 1; };
        check.restore = true;
        AddBinding(check, remember);
        m_remember = remember;

        AddBottomButton(1705, QStringLiteral("Disable Property Box Management"), [this] { onDisable(); });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        // Reuse is always permitted for the Focus and Records Windows.
        for (QComboBox *combo : m_fixedReuse)
            combo->setEnabled(false);
    }

private:
    QComboBox *addList(QGridLayout *grid, int r, int c, int id, const QStringList &items, std::function<int()> get,
                       std::function<void(int)> set, int restore)
    {
        auto *combo = new QComboBox(this);
        combo->addItems(items);
        const int count = int(items.size());
        CPrefsBinding row;
        row.id = QString::number(id);
        row.kind = PrefCtl::Combo;
        row.load = [get, count] {
            const int v = get();
            return QVariant(v >= 0 && v < count ? v : 0);
        };
        row.store = [set](const QVariant &v) { set(qMax(0, v.toInt())); };
        row.restore = restore;
        row.widget = combo;
        combo->setObjectName(row.id);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SetModified(true); });
        m_bindings.push_back(row);
        grid->addWidget(combo, r, c);
        return combo;
    }

    void onDisable()
    {
        m_loading = true;
        for (QComboBox *combo : m_positions)
            combo->setCurrentIndex(0);
        for (QComboBox *combo : m_actions)
            combo->setCurrentIndex(0);
        m_remember->setChecked(false);
        m_loading = false;
        SetModified(true);
    }

    QList<QComboBox *> m_fixedReuse;   // page's children
    QList<QComboBox *> m_positions;    // page's children
    QList<QComboBox *> m_actions;      // page's children
    QCheckBox *m_remember = nullptr;   // page's child
};

} // namespace

CPrefsPage *NewPrefsPageWorkspace()
{
    return new CPrefsPageWorkspace;
}
