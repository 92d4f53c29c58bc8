// The "Records Window" page: name order, record ids, double-click actions,
// record kinds listed, columns, record colours, and its Advanced dialog on how
// spouse and parent families are shown.

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"
#include "ui/colourchooser.h"
#include "recordlists/ui/recordwindowoptions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <vector>

namespace {

const char *const kRecordKindCaptions[CRecordWindowOptions::kTabCount] = {
    "Individuals:", "Families:", "Notes:", "Sources:", "Repositories:", "Submitters:", "Submissions:",
    "Media:", "Places:", "Research Notes:", "Source Templates:", "Header:"};
const int kRecordKindListIds[CRecordWindowOptions::kTabCount] = {1244, 1250, 1251, 1252, 1253, 1254,
                                                                  1255, 1256, 1258, 1260, 1259, 1257};
const char *const kRecordKindNames[11] = {"Individual", "Family", "Note", "Source", "Repository", "Submitter",
                                          "Submission", "Media Object", "Place", "Research Note", "Source Template"};

// The family display codes: 1 "Don't show", 2 "Only show if", 0 neither.
class CPrefsPageRecWinAdvDlg final : public QDialog
{
public:
    static constexpr int kTemplateId = 674;

    CPrefsPageRecWinAdvDlg(const CRecordWindowOptions &options, QWidget *parent) : QDialog(parent), m_options(options)
    {
        setObjectName(QString::number(kTemplateId));
        setWindowTitle(QStringLiteral("Records Window - Advanced"));
        auto *top = new QVBoxLayout(this);
        m_spouse = addGroup(top, QStringLiteral("When displaying an Individual's Spouse Family"), 1049,
                            QStringLiteral("Don't show the individual as one of the  spouses"), 0, nullptr);
        m_child = addGroup(top, QStringLiteral("When displaying an Individual's Parents' Family"), 1051,
                           QStringLiteral("Don't show the individual as one of the children"), 1052,
                           QStringLiteral("Only show if family has more than one child"));
        m_asSpouse = addGroup(top, QStringLiteral("When displaying a Family's Husband/Wife Details"), 1053,
                              QStringLiteral("Don't show the family as a 'Spouse Family'"), 1054,
                              QStringLiteral("Only show if individual has multiple spouses"));
        m_asChild = addGroup(top, QStringLiteral("When displaying a Family's Child Details"), 1055,
                             QStringLiteral("Don't show the family as a 'Parents Family'"), 1056,
                             QStringLiteral("Only show if child has multiple sets of parents"));
        top->addWidget(PrefsDialogButtons(this, QStringLiteral("Restore Defaults"), 3, [this] {
            CRecordWindowOptions defaults;
            defaults.SetDefaults(CRecordWindowOptions::kPartBackLinks);
            setCodes(defaults);
        }));
        setCodes(m_options);
    }

    const CRecordWindowOptions &Options() const { return m_options; }

    void accept() override
    {
        m_options.showSpouse = code(m_spouse);
        m_options.showChild = code(m_child);
        m_options.showFamilyAsSpouse = code(m_asSpouse);
        m_options.showFamilyAsChild = code(m_asChild);
        QDialog::accept();
    }

private:
    struct Pair
    {
        QCheckBox *dontShow = nullptr;
        QCheckBox *onlyIf = nullptr;
    };

    Pair addGroup(QVBoxLayout *top, const QString &title, int id1, const QString &text1, int id2, const QString &text2)
    {
        auto *group = new QGroupBox(title, this);
        auto *box = new QVBoxLayout(group);
        Pair pair;
        pair.dontShow = new QCheckBox(text1, group);
        pair.dontShow->setObjectName(QString::number(id1));
        box->addWidget(pair.dontShow);
        if (id2) {
            pair.onlyIf = new QCheckBox(text2, group);
            pair.onlyIf->setObjectName(QString::number(id2));
            box->addWidget(pair.onlyIf);
            // Ticking one box of a pair unticks the other.
            QCheckBox *a = pair.dontShow;
            QCheckBox *b = pair.onlyIf;
            connect(a, &QCheckBox::clicked, this, [b](bool on) { if (on) b->setChecked(false); });
            connect(b, &QCheckBox::clicked, this, [a](bool on) { if (on) a->setChecked(false); });
        }
        top->addWidget(group);
        return pair;
    }

    static int code(const Pair &pair)
    {
        if (pair.dontShow->isChecked())
            return 1;
        if (pair.onlyIf && pair.onlyIf->isChecked())
            return 2;
        return 0;
    }

    static void setCode(const Pair &pair, int value)
    {
        pair.dontShow->setChecked(value == 1);
        if (pair.onlyIf)
            pair.onlyIf->setChecked(value == 2);
    }

    void setCodes(const CRecordWindowOptions &o)
    {
        setCode(m_spouse, o.showSpouse);
        setCode(m_child, o.showChild);
        setCode(m_asSpouse, o.showFamilyAsSpouse);
        setCode(m_asChild, o.showFamilyAsChild);
    }

    CRecordWindowOptions m_options;
    Pair m_spouse, m_child, m_asSpouse, m_asChild;
};

// Previews record colours into the program's options as they are chosen.
class CPrefsRecColourSink final : public CColSink
{
public:
    void OnColoursChanged(ColourChooserItem *items, int count) override
    {
        CRecordWindowOptions &options = RecordWindowOptions();
        for (int i = 0; i < count && i < CRecordWindowOptions::kColourCount; ++i) {
            options.colours[i].colour = items[i].colour;
            options.colours[i].transparent = items[i].transparent;
        }
        GetPrefsUiSink().Broadcast(BroadcastHint::RecordDisplayChanged);
    }
    void OnRestoreDefaults(ColourChooserItem *items, int count) override
    {
        CRecordWindowOptions defaults;
        defaults.SetDefaults(CRecordWindowOptions::kPartColours);
        for (int i = 0; i < count && i < CRecordWindowOptions::kColourCount; ++i) {
            items[i].colour = defaults.colours[i].colour;
            items[i].transparent = defaults.colours[i].transparent;
        }
    }
};

class CPrefsPageRec final : public CPrefsPage
{
public:
    CPrefsPageRec() : CPrefsPage(673, QStringLiteral("Records Window")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Display"));
        addFlag(1048, QStringLiteral("Display individuals surname first in main list"), &CRecordWindowOptions::surnamesFirst);
        addFlag(1051, QStringLiteral("Show record Ids for all linked records..."), &CRecordWindowOptions::linkedRecordIds);
        addFlag(1052, QStringLiteral("...except Family records"), &CRecordWindowOptions::idsExceptFamilies);
        addFlag(1049, QStringLiteral("Indicate where children are adopted, fostered, etc"), &CRecordWindowOptions::showPedigree);
        addFlag(1050, QStringLiteral("Double-click on record in Record List means 'Open Property Box'"),
                &CRecordWindowOptions::doubleClickOpensPropertyBox);
        addFlag(1053, QStringLiteral("Double-click on record in Named List means 'Go To Record'"),
                &CRecordWindowOptions::doubleClickInNamedListGoesTo);
        AddCheck(1054, QStringLiteral("Use Short Title for Source record names if available"), &Prefs::recPrefSrcShortTitle,
                 true);
        AddEnableRule({1052}, [this] { return static_cast<QCheckBox *>(Control(1051))->isChecked(); });

        QGroupBox *group = BeginGroup(QStringLiteral("Record Lists"));
        auto *grid = static_cast<QGridLayout *>(group->layout());
        grid->setColumnStretch(1, 0);
        grid->setColumnStretch(4, 1);
        const QStringList choices = {QStringLiteral("Always show"), QStringLiteral("Hide if none"), QStringLiteral("Always hide")};
        for (int k = 0; k < CRecordWindowOptions::kTabCount; ++k) {
            auto *combo = new QComboBox(group);
            combo->addItems(choices);
            auto *label = new QLabel(QString::fromLatin1(kRecordKindCaptions[k]), group);
            label->setBuddy(combo);
            const int r = k / 2;
            const int c = (k % 2) * 2;
            grid->addWidget(label, r, c + (c ? 1 : 0));
            grid->addWidget(combo, r, c + 1 + (c ? 1 : 0));
            CPrefsBinding row;
            row.id = QString::number(kRecordKindListIds[k]);
            row.kind = PrefCtl::Combo;
            row.load = [this, k] {
                const int v = m_options.tabSettings[k];
                return QVariant(k == 0 ? 0 : v == 0 ? 0 : v == 1 ? 1 : 2);
            };
            row.store = [this, k](const QVariant &v) {
                const int i = v.toInt();
                m_options.tabSettings[k] = k == 0 ? 0 : (i < 0 ? 2 : i);
            };
            row.widget = combo;
            combo->setObjectName(row.id);
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { changed(); });
            if (k == 0)
                combo->setEnabled(false);
            m_bindings.push_back(row);
        }
        AddBottomButton(1011, QStringLiteral("Columns..."), [this] { onColumns(); });
        AddBottomButton(1013, QStringLiteral("Colours..."), [this] { onColours(); });
        AddBottomButton(1014, QStringLiteral("Advanced..."), [this] {
            CPrefsPageRecWinAdvDlg dlg(m_options, this);
            if (dlg.exec() == QDialog::Accepted) {
                m_options.Assign(dlg.Options(), CRecordWindowOptions::kPartBackLinks);
                m_options.font = m_font;
                changed();
            }
        });
        AddRestoreButton(1010);
    }

    void OnInitPage() override
    {
        CRecordWindowOptions &global = RecordWindowOptions();
        if (!global.loaded)
            global.Load();
        m_options = global;
        m_font = global.font;
        m_shortTitle = Prefs::recPrefSrcShortTitle;
        LoadBindings();
        ApplyAmericanSpelling(1013);
        m_changed = false;
    }

    void RestorePageDefaults() override
    {
        const LogFont font = m_options.font;
        m_options.SetDefaults(CRecordWindowOptions::kPartFlags);
        m_options.SetDefaults(CRecordWindowOptions::kPartBackLinks);
        m_options.font = font;
        LoadBindings();
        static_cast<QCheckBox *>(Control(1054))->setChecked(true);
        m_changed = true;
    }

    void OnOK() override
    {
        StoreBindings();
        CRecordWindowOptions &global = RecordWindowOptions();
        const LogFont font = global.font;
        global = m_options;
        global.font = font;
        global.Save();
        if (Prefs::recPrefSrcShortTitle != m_shortTitle)
            m_changed = true;
        m_shortTitle = Prefs::recPrefSrcShortTitle;
        // Saved (and so handed to the records) before the windows redraw, so
        // that they list sources by the new choice of title.
        SaveAll();
        if (m_changed)
            GetPrefsUiSink().Broadcast(BroadcastHint::RecordDisplayChanged);
        m_changed = false;
    }

private:
    void changed()
    {
        if (m_loading)
            return;
        m_changed = true;
        SetModified(true);
    }

    void addFlag(int id, const QString &text, bool CRecordWindowOptions::*flag)
    {
        auto *box = new QCheckBox(text, this);
        CPrefsBinding row;
        row.id = QString::number(id);
        row.kind = PrefCtl::Check;
        row.load = [this, flag] { return QVariant(m_options.*flag); };
        row.store = [this, flag](const QVariant &v) { m_options.*flag = v.toBool(); };
        AddBinding(row, box);
        connect(box, &QCheckBox::toggled, this, [this] { changed(); });
    }

    void onColumns()
    {
        auto *button = static_cast<QPushButton *>(Control(1011));
        QMenu menu(this);
        for (int k = 0; k < 11; ++k)
            menu.addAction(QString::fromLatin1(kRecordKindNames[k]) + QLatin1Char('\t'))->setData(k);
        QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
        if (chosen && GetPrefsUiSink().RunTool(CPrefsTool::ConfigureColumns, this, chosen->data().toInt(), nullptr, QString()))
            GetPrefsUiSink().Broadcast(BroadcastHint::RecordListOptionsChanged);
    }

    void onColours()
    {
        CRecordWindowOptions &global = RecordWindowOptions();
        std::vector<ColourChooserItem> items(CRecordWindowOptions::kColourCount);
        for (int i = 0; i < CRecordWindowOptions::kColourCount; ++i) {
            items[size_t(i)].colour = global.colours[i].colour;
            items[size_t(i)].name = QString::fromLatin1(global.colours[i].key ? global.colours[i].key : "");
            items[size_t(i)].mayBeTransparent = global.colours[i].hasTransparent;
            items[size_t(i)].transparent = global.colours[i].transparent;
        }
        CPrefsRecColourSink sink;
        if (DoChooseColour(this, items.data(), int(items.size()), &sink)) {
            sink.OnColoursChanged(items.data(), int(items.size()));
            for (int i = 0; i < CRecordWindowOptions::kColourCount; ++i)
                m_options.colours[i] = global.colours[i];
        }
    }

    CRecordWindowOptions m_options;
    LogFont m_font;
    bool m_shortTitle = true;
    bool m_changed = false;
};

} // namespace

CPrefsPage *NewPrefsPageRec()
{
    return new CPrefsPageRec;
}
