// The "Internet Data Matches" page: record-hint providers (enabled globally or
// for the open project, their order and settings) and how hints are shown;
// with the three provider settings dialogs.

#include "core/geometry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/colbox.h"
#include "ui/treebox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace {

const char kFeatureOnlyInProject[] = "This feature is only available within the context of a Lindorel project.";
const char kDataMatchingAbout[] = "https://www.lindorel.example/aidm";
constexpr int kListedProviders = 2;

// The page's working copy of every provider value.
struct ProviderValues
{
    int ranks[Prefs::kProviderRankingCount] = {1000, 2000, 3000};
    bool project[3] = {true, true, true};
    bool global[3] = {true, true, true};
    int fmpStatus = 1;
    int mhTypes = 3;
    int mhConfidence = 0;
    int mhStatus = 1;
    QString mhEmails;
};

int MatchingIndex(bool project, bool global)
{
    return !project ? 2 : global ? 0 : 1;
}

void MatchingFlags(int index, bool *project, bool *global)
{
    // "Disable for this project only" keeps the global flag as it is.
    *project = index != 2;
    if (index != 2)
        *global = index == 0;
}

QDialogButtonBox *SettingsButtons(QDialog *dlg, std::function<void()> restore)
{
    return PrefsDialogButtons(dlg, QStringLiteral("Restore Defaults"), 1704, std::move(restore));
}

QComboBox *SettingsCombo(QWidget *parent, int id, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->addItems(items);
    return combo;
}

const QStringList &MatchingChoices()
{
    static const QStringList choices = {QStringLiteral("Enable"), QStringLiteral("Disable"),
                                        QStringLiteral("Disable for this project only")};
    return choices;
}

// "FindMyPast Settings".
class CPrefsPageInternetFmpDlg final : public QDialog
{
public:
    CPrefsPageInternetFmpDlg(ProviderValues &v, QWidget *parent) : QDialog(parent), m_v(v)
    {
        setObjectName(QStringLiteral("954"));
        setWindowTitle(QStringLiteral("FindMyPast Settings"));
        auto *top = new QVBoxLayout(this);
        auto *form = new QFormLayout;
        m_matching = SettingsCombo(this, 2921, MatchingChoices());
        m_matching->setCurrentIndex(MatchingIndex(v.project[0], v.global[0]));
        m_filter = SettingsCombo(this, 1953, {QStringLiteral("Default (new)"), QStringLiteral("Accepted"), QStringLiteral("Rejected")});
        m_filter->setCurrentIndex(v.fmpStatus == 2 ? 1 : v.fmpStatus == 4 ? 2 : 0);
        form->addRow(QStringLiteral("Automatic Matching:"), m_matching);
        form->addRow(QStringLiteral("Filter:"), m_filter);
        top->addLayout(form);
        auto refresh = [this, form] {
            const bool on = m_matching->currentIndex() == 0;
            m_filter->setEnabled(on);
            form->labelForField(m_filter)->setEnabled(on);
        };
        connect(m_matching, &QComboBox::currentIndexChanged, this, refresh);
        refresh();
        top->addWidget(SettingsButtons(this, [this] {
            m_matching->setCurrentIndex(0);
            m_filter->setCurrentIndex(0);
        }));
    }
    void accept() override
    {
        MatchingFlags(m_matching->currentIndex(), &m_v.project[0], &m_v.global[0]);
        static const int codes[] = {1, 2, 4};
        m_v.fmpStatus = codes[qBound(0, m_filter->currentIndex(), 2)];
        QDialog::accept();
    }

private:
    ProviderValues &m_v;
    QComboBox *m_matching, *m_filter;   // children
};

// "MyHeritage Settings".
class CPrefsPageInternetMhDlg final : public QDialog
{
public:
    CPrefsPageInternetMhDlg(ProviderValues &v, QWidget *parent) : QDialog(parent), m_v(v)
    {
        setObjectName(QStringLiteral("955"));
        setWindowTitle(QStringLiteral("MyHeritage Settings"));
        auto *top = new QVBoxLayout(this);
        auto *form = new QFormLayout;
        m_matching = SettingsCombo(this, 2752, MatchingChoices());
        m_matching->setCurrentIndex(MatchingIndex(v.project[1], v.global[1]));
        m_types = SettingsCombo(this, 2745, {QStringLiteral("Record Matches (historical records)"),
                                             QStringLiteral("Smart Matches (family trees)"), QStringLiteral("All Matches")});
        m_types->setCurrentIndex(v.mhTypes >= 1 && v.mhTypes <= 3 ? v.mhTypes - 1 : 2);
        m_filter = SettingsCombo(this, 2747, {QStringLiteral("Default (pending)"), QStringLiteral("Confirmed"),
                                              QStringLiteral("Confirmed or Pending"), QStringLiteral("Rejected"),
                                              QStringLiteral("Any")});
        m_filter->setCurrentIndex(v.mhStatus >= 1 && v.mhStatus <= 5 ? v.mhStatus - 1 : 0);
        QStringList levels = {QStringLiteral("Default")};
        for (int i = 1; i <= 10; ++i)
            levels.append(QStringLiteral("%1%").arg(i * 10));
        // The confidence pictures are drawn as bars of i tenths.
        m_confidence = SettingsCombo(this, 2746, levels);
        for (int i = 1; i <= 10; ++i) {
            QPixmap bar(56, 16);
            bar.fill(Qt::transparent);
            QPainter p(&bar);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(0, 3, 55, 9);
            p.fillRect(1, 4, 55 * i / 10 - 1, 8, QColor(0x3c, 0x9c, 0x3c));
            p.end();
            m_confidence->setItemIcon(i, QIcon(bar));
        }
        m_confidence->setIconSize(QSize(56, 16));
        m_confidence->setCurrentIndex(qBound(0, v.mhConfidence / 10, 10));
        m_emails = new QLineEdit(v.mhEmails, this);
        m_emails->setObjectName(QStringLiteral("2748"));
        form->addRow(QStringLiteral("Automatic Matching:"), m_matching);
        form->addRow(QStringLiteral("Match Types Required:"), m_types);
        form->addRow(QStringLiteral("Filter:"), m_filter);
        form->addRow(QStringLiteral("Minimum Confidence Level:"), m_confidence);
        form->addRow(QStringLiteral("Exclude email list from Smart Matches:"), m_emails);
        top->addLayout(form);
        auto refresh = [this, form] {
            const bool on = m_matching->currentIndex() == 0;
            for (QWidget *w : {static_cast<QWidget *>(m_types), static_cast<QWidget *>(m_filter),
                               static_cast<QWidget *>(m_confidence), static_cast<QWidget *>(m_emails)}) {
                w->setEnabled(on);
                form->labelForField(w)->setEnabled(on);
            }
        };
        connect(m_matching, &QComboBox::currentIndexChanged, this, refresh);
        refresh();
        top->addWidget(SettingsButtons(this, [this] {
            m_matching->setCurrentIndex(0);
            m_types->setCurrentIndex(2);
            m_confidence->setCurrentIndex(0);
            m_filter->setCurrentIndex(0);
        }));
    }
    void accept() override
    {
        MatchingFlags(m_matching->currentIndex(), &m_v.project[1], &m_v.global[1]);
        m_v.mhTypes = qBound(0, m_types->currentIndex(), 2) + 1;
        m_v.mhStatus = qBound(0, m_filter->currentIndex(), 4) + 1;
        m_v.mhConfidence = qMax(0, m_confidence->currentIndex()) * 10;
        m_v.mhEmails = m_emails->text();
        QDialog::accept();
    }

private:
    ProviderValues &m_v;
    QComboBox *m_matching, *m_types, *m_filter, *m_confidence;   // children
    QLineEdit *m_emails;                                         // child
};

// "FamilySearch Settings".
class CPrefsPageInternetFsHintsDlg final : public QDialog
{
public:
    CPrefsPageInternetFsHintsDlg(ProviderValues &v, QWidget *parent) : QDialog(parent), m_v(v)
    {
        setObjectName(QStringLiteral("983"));
        setWindowTitle(QStringLiteral("FamilySearch Settings"));
        auto *top = new QVBoxLayout(this);
        auto *form = new QFormLayout;
        m_matching = SettingsCombo(this, 2921, MatchingChoices());
        m_matching->setCurrentIndex(MatchingIndex(v.project[2], v.global[2]));
        form->addRow(QStringLiteral("Hints:"), m_matching);
        top->addLayout(form);
        auto *note = new QLabel(QStringLiteral("A free FamilySearch account is needed to access FamilySearch hints.  Enter "
                                               "your account details, or create a new account, on the 'FamilySearch' tab."),
                                this);
        note->setWordWrap(true);
        top->addWidget(note);
        top->addWidget(SettingsButtons(this, [this] { m_matching->setCurrentIndex(0); }));
    }
    void accept() override
    {
        MatchingFlags(m_matching->currentIndex(), &m_v.project[2], &m_v.global[2]);
        QDialog::accept();
    }

private:
    ProviderValues &m_v;
    QComboBox *m_matching;   // child
};

class CPrefsPageInternet final : public CPrefsPage, public CColBoxSink
{
public:
    CPrefsPageInternet() : CPrefsPage(763, QStringLiteral("Internet Data Matches")) {}

    // ---- the provider list ----
    QString GetCellText(CColBox *, CTreeBoxItem *, QString &out, quintptr userValue, int column, int, QPainter *,
                        Size *) override
    {
        out = cellText(int(userValue), column);
        return out;
    }
    void SelChanged(CColBox *) override { RefreshEnabled(); }
    bool LButtonDblClk(CColBox *, CTreeBoxItem *row, int) override
    {
        if (row)
            onSettings();
        return true;
    }
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int, int x, int y, int) override
    {
        if (row && GetPrefsUiSink().IsProjectOpen())
            contextMenu(box, row, x);
        return true;
    }

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Data Providers"));
        m_box = new CColBox;
        m_box->Create(CTreeBox::kStyleSinkText | CTreeBox::kStyleFullRowSelect, true, Rect(0, 0, 360, 80), this, 1279, this);
        m_box->setMinimumHeight(70);
        AddWidgetRow(m_box);
        m_settings = AddButtonRow(1702, QStringLiteral("Settings..."), [this] { onSettings(); });
        m_hints = BeginGroup(QStringLiteral("Hints"));
        m_hints->setObjectName(QStringLiteral("2301"));
        AddCombo(2755, QStringLiteral("Hint Click Action:"), {QStringLiteral("Activate Link"), QStringLiteral("Open Popup")},
                 &Prefs::wdFwClickAction, {}, 0, 0);
        AddBoolCombo(2753, QStringLiteral("Location to Display Matches:"),
                     {QStringLiteral("Web Browser Window"), QStringLiteral("External Web Browser")},
                     &Prefs::wdLinksInExternalBrowser, 1, 1);
        auto *progress = new QCheckBox(QStringLiteral("Display match progress indicators"), this);
        CPrefsBinding row;
        row.id = QStringLiteral("2892");
        row.kind = PrefCtl::Check;
        row.load = [] { return QVariant(Prefs::wdFwProminence != 0); };
        row.store = [](const QVariant &v) { Prefs::wdFwProminence = v.toBool() ? 1 : 0; };
        row.restore = true;
        AddBinding(row, progress);
        CPrefsBinding &logging = AddBinding(CPrefsBinding{}, new QCheckBox(QStringLiteral("Enable Logging"), this));
        logging.id = QStringLiteral("2920");
        logging.widget->setObjectName(logging.id);
        logging.kind = PrefCtl::Check;
        logging.load = [] { return QVariant(Prefs::wdLoggingEnabled); };
        logging.store = [](const QVariant &v) { Prefs::wdLoggingEnabled = v.toBool(); };
        logging.restore = false;
        logging.advancedOnly = true;
        EndGroup();
        AddLinkNote(2826,
                    QStringLiteral("Lindorel can automatically look for records and profiles on the Internet that match "
                                   "individuals in your project, using the data providers above.  <a href=\"aidm\">Learn "
                                   "more about automatic internet data matching</a>."),
                    [this](const QString &) { UtOpenUrl(this, QString::fromLatin1(kDataMatchingAbout)); });
        AddRestoreButton();
        AddEnableRule({1702}, [this] { return GetPrefsUiSink().IsProjectOpen() && selectedProvider() >= 0; });
        AddEnableRule({2755, 2753, 2892, 2920}, [this] { return hintsEnabled(); });
    }

    void OnInitPage() override
    {
        for (int i = 0; i < Prefs::kProviderRankingCount; ++i)
            m_v.ranks[i] = Prefs::wdProviderRankings[i];
        m_v.project[0] = CPrefs::GetFindmypastSearch();
        m_v.project[1] = CPrefs::GetMyHeritageSearch();
        m_v.project[2] = CPrefs::GetFamilySearchHints();
        m_v.global[0] = Prefs::wdFmpMatching;
        m_v.global[1] = Prefs::wdMhMatching;
        m_v.global[2] = Prefs::wdFsHintsEnabled;
        m_v.fmpStatus = Prefs::wdFmpMatchStatus;
        m_v.mhTypes = Prefs::wdMhMatchTypes;
        m_v.mhConfidence = Prefs::wdMhMinConfidence;
        m_v.mhStatus = Prefs::wdMhMatchStatus;
        m_v.mhEmails = Prefs::wdMhExcludeEmails;
        setColumns();
        m_box->installEventFilter(this);
        fillList();
    }

    // The hint settings belong to a project: without one nothing is reset.
    bool CanRestoreDefaults() const override { return GetPrefsUiSink().IsProjectOpen(); }

    void RestorePageDefaults() override
    {
        for (int i = 0; i < 3; ++i)
            m_v.project[i] = m_v.global[i] = true;
        m_v.fmpStatus = 1;
        m_v.mhTypes = 3;
        m_v.mhConfidence = 0;
        m_v.mhStatus = 1;
        m_box->Tree()->Refresh();
        m_box->update();
    }

    void OnOK() override
    {
        CPrefsUiSink &app = GetPrefsUiSink();
        if (!app.IsProjectOpen())
            return;
        const int prominence = Prefs::wdFwProminence;
        const bool projects[3] = {CPrefs::GetFindmypastSearch(), CPrefs::GetMyHeritageSearch(),
                                  CPrefs::GetFamilySearchHints()};
        bool reapply = false;
        for (int i = 0; i < 3; ++i)
            reapply = reapply || projects[i] != m_v.project[i];
        reapply = reapply || Prefs::wdFmpMatching != m_v.global[0] || Prefs::wdFmpMatchStatus != m_v.fmpStatus ||
                  Prefs::wdMhMatching != m_v.global[1] || Prefs::wdMhMatchTypes != m_v.mhTypes ||
                  Prefs::wdMhMinConfidence != m_v.mhConfidence || Prefs::wdMhMatchStatus != m_v.mhStatus ||
                  Prefs::wdMhExcludeEmails != m_v.mhEmails || Prefs::wdFsHintsEnabled != m_v.global[2];
        StoreBindings();
        const bool redraw = prominence != Prefs::wdFwProminence || reapply;
        for (int i = 0; i < kListedProviders; ++i)
            Prefs::wdProviderRankings[i] = m_v.ranks[i];
        bool *globals[3] = {&Prefs::wdFmpMatching, &Prefs::wdMhMatching, &Prefs::wdFsHintsEnabled};
        void (*setProject[3])(bool) = {&CPrefs::SetFindmypastSearch, &CPrefs::SetMyHeritageSearch,
                                       &CPrefs::SetFamilySearchHints};
        for (int i = 0; i < 3; ++i) {
            if (m_v.project[i]) {
                if (!projects[i])
                    setProject[i](true);
                *globals[i] = m_v.global[i];
            } else if (projects[i]) {
                setProject[i](false);
            }
        }
        Prefs::wdFmpMatchStatus = m_v.fmpStatus;
        Prefs::wdMhMatchTypes = m_v.mhTypes;
        Prefs::wdMhMinConfidence = m_v.mhConfidence;
        Prefs::wdMhMatchStatus = m_v.mhStatus;
        Prefs::wdMhExcludeEmails = m_v.mhEmails;
        SaveAll();
        if (redraw)
            app.RedrawAllWindows();
        if (reapply)
            app.ApplyWebServiceSettings();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::Resize)
            setColumns();
        return CPrefsPage::eventFilter(watched, event);
    }

private:
    // Column boundaries at 6/24 and 13/24 of the list's width, the last to the edge.
    void setColumns()
    {
        const int width = qMax(200, m_box->width());
        if (width == m_columnsWidth)
            return;
        m_columnsWidth = width;
        // The service texts are kept whole: the middle column is widened when
        // they would not fit.
        const int first = width * 6 / 24;
        const int needed = first + m_box->fontMetrics().horizontalAdvance(QStringLiteral("Disabled (this project only)")) + 14;
        const int edges[] = {first, qMin(qMax(width * 13 / 24, needed), width - 60), -1};
        m_box->SetColumns(QStringLiteral("Provider\tHinting Service\tFilter\t"), 0, 3, edges);
    }

    QString cellText(int provider, int column) const
    {
        static const char *const names[3] = {"FindMyPast", "MyHeritage", "FamilySearch"};
        if (column == 0)
            return QString::fromLatin1(names[provider]);
        if (column == 1) {
            if (!GetPrefsUiSink().IsProjectOpen())
                return QStringLiteral("Disabled (requires project)");
            if (!m_v.project[provider])
                return provider == 0 ? QStringLiteral("Disabled (this project)") : QStringLiteral("Disabled (this project only)");
            return m_v.global[provider] ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
        }
        if (provider == 0) {
            static const char *const fmp[] = {"", "New", "Accepted", "New & Accepted", "Rejected", "Any"};
            return m_v.fmpStatus >= 1 && m_v.fmpStatus <= 5 ? QString::fromLatin1(fmp[m_v.fmpStatus]) : QString();
        }
        if (provider == 1) {
            static const char *const mh[] = {"", "Pending", "Confirmed", "Pending & Confirmed", "Rejected", "Any"};
            QString text = m_v.mhStatus >= 1 && m_v.mhStatus <= 5 ? QString::fromLatin1(mh[m_v.mhStatus]) : QString();
            const int types = m_v.mhTypes >= 1 && m_v.mhTypes <= 3 ? m_v.mhTypes : 3;
            text += types == 1 ? QStringLiteral(" (record matches)")
                    : types == 2 ? QStringLiteral(" (smart matches)") : QStringLiteral(" (all matches)");
            return text;
        }
        return QStringLiteral("Standard");
    }

    void fillList()
    {
        // Ascending rank; equal ranks keep index order.
        std::vector<int> order;
        for (int p = 0; p < kListedProviders; ++p) {
            auto at = order.begin();
            while (at != order.end() && m_v.ranks[*at] <= m_v.ranks[p])
                ++at;
            order.insert(at, p);
        }
        CTreeBox *tree = m_box->Tree();
        tree->DeleteAllItems();
        for (int p : order)
            tree->InsertItem(nullptr, 1, 0, false, QString(), 0, 0, quintptr(p), 0, true);
        tree->Refresh();
    }

    int selectedProvider() const
    {
        CTreeBoxItem *row = m_box ? m_box->Tree()->GetNextSelectedItem() : nullptr;
        return row ? int(row->data) : -1;
    }

    bool hintsEnabled() const
    {
        if (!GetPrefsUiSink().IsProjectOpen())
            return false;
        for (int p = 0; p < 3; ++p) {
            if (m_v.project[p] && m_v.global[p])
                return true;
        }
        return false;
    }

    void changed()
    {
        m_box->Tree()->Refresh();
        m_box->update();
        SetModified(true);
    }

    void onSettings()
    {
        const int provider = selectedProvider();
        if (provider < 0)
            return;
        if (!GetPrefsUiSink().IsProjectOpen()) {
            UtMessageBox(this, QString::fromLatin1(kFeatureOnlyInProject));
            return;
        }
        ProviderValues copy = m_v;
        std::unique_ptr<QDialog> dlg;
        if (provider == 0)
            dlg = std::make_unique<CPrefsPageInternetFmpDlg>(copy, this);
        else if (provider == 1)
            dlg = std::make_unique<CPrefsPageInternetMhDlg>(copy, this);
        else
            dlg = std::make_unique<CPrefsPageInternetFsHintsDlg>(copy, this);
        if (dlg->exec() == QDialog::Accepted) {
            m_v = copy;
            changed();
        }
    }

    void contextMenu(CColBox *box, CTreeBoxItem *row, int x)
    {
        const int p = int(row->data);
        QMenu menu(this);
        QAction *enable = menu.addAction(QStringLiteral("Enable"));
        enable->setCheckable(true);
        enable->setChecked(m_v.project[p] && m_v.global[p]);
        QAction *disable = menu.addAction(QStringLiteral("Disable"));
        disable->setCheckable(true);
        disable->setChecked(m_v.project[p] && !m_v.global[p]);
        QAction *projectOnly = menu.addAction(QStringLiteral("Disable for this Project Only"));
        projectOnly->setCheckable(true);
        projectOnly->setChecked(!m_v.project[p]);
        menu.addSeparator();
        QAction *up = menu.addAction(QStringLiteral("Move Up"));
        up->setEnabled(row->displayIndex > 0);
        QAction *down = menu.addAction(QStringLiteral("Move Down"));
        down->setEnabled(row->displayIndex < box->Tree()->ShownRowCount() - 1);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Settings..."));
        Rect rect;
        box->Tree()->GetItemRect(row, &rect, 3);
        QAction *chosen = menu.exec(box->Tree()->mapToGlobal(QPoint(x, rect.bottom)));
        if (chosen)
            OnPageCommand(chosen->text());
    }

public:
    // The commands of the provider list's menu, on the selected row.
    bool OnPageCommand(const QString &command) override
    {
        CTreeBoxItem *row = m_box->Tree()->GetNextSelectedItem();
        if (!row || !GetPrefsUiSink().IsProjectOpen())
            return false;
        const int p = int(row->data);
        if (command == QLatin1String("Enable")) {
            m_v.project[p] = m_v.global[p] = true;
        } else if (command == QLatin1String("Disable")) {
            m_v.project[p] = true;
            m_v.global[p] = false;
        } else if (command == QLatin1String("Disable for this Project Only")) {
            m_v.project[p] = false;
        } else if (command == QLatin1String("Move Up") || command == QLatin1String("Move Down")) {
            // Swaps the ranks of the two listed providers and moves the row.
            const bool up = command == QLatin1String("Move Up");
            if (up ? row->displayIndex <= 0 : row->displayIndex >= m_box->Tree()->ShownRowCount() - 1)
                return false;
            std::swap(m_v.ranks[0], m_v.ranks[1]);
            if (up)
                m_box->MoveRowUp(row->displayIndex);
            else
                m_box->MoveRowDown(row->displayIndex);
        } else if (command == QLatin1String("Settings...")) {
            onSettings();
            return true;
        } else {
            return false;
        }
        changed();
        return true;
    }

private:
    CColBox *m_box = nullptr;        // page's child
    QPushButton *m_settings = nullptr;
    QGroupBox *m_hints = nullptr;
    ProviderValues m_v;
    int m_columnsWidth = -1;
};

} // namespace

CPrefsPage *NewPrefsPageInternet()
{
    return new CPrefsPageInternet;
}
