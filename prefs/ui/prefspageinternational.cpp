// The "International" page: display language spelling, language names and the
// default output language of reports.

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCollator>
#include <QComboBox>
#include <QLineEdit>

namespace {

class CPrefsPageInternational final : public CPrefsPage
{
public:
    CPrefsPageInternational() : CPrefsPage(555, QStringLiteral("International")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Program"));
        m_display = AddCombo(1998, QStringLiteral("Display Language (menus, labels, etc):"),
                             {QStringLiteral("English - United Kingdom"), QStringLiteral("English - United States")},
                             &Prefs::language, {0, 1}, 0);
        m_bindings.back().load = [] { return QVariant(Prefs::language == 1 ? 1 : 0); };
        m_bindings.back().store = [](const QVariant &v) { Prefs::language = v.toInt() == 1 ? 1 : 0; };
        m_names = AddBoolCombo(2001, QStringLiteral("How to Display Language Names:"),
                               {QStringLiteral("Default"), QStringLiteral("Untranslated")}, &Prefs::useLanguageEndonyms,
                               1, 0);
        BeginGroup(QStringLiteral("Reports"));
        m_project = new QLineEdit(this);
        m_project->setObjectName(QStringLiteral("3109"));
        m_project->setReadOnly(true);
        AddWidgetRow(m_project, QStringLiteral("Current Project Language:"));
        m_output = new QComboBox(this);
        m_output->setObjectName(QStringLiteral("1999"));
        AddWidgetRow(m_output, QStringLiteral("Default Output Language:"));
        m_pane = new QLineEdit(this);
        m_pane->setObjectName(QStringLiteral("3110"));
        m_pane->setReadOnly(true);
        AddWidgetRow(m_pane, QStringLiteral("Status Bar Language Pane:"));
        connect(m_output, &QComboBox::currentIndexChanged, this, [this] {
            refreshPane();
            SetModified(true);
        });
        connect(m_names, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_loading)
                fillOutputList(m_output->currentIndex());
        });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        m_packs = GetPrefsUiSink().LanguagePacks();
        const QString project = GetPrefsUiSink().ProjectLanguage();
        m_project->setText(project.isEmpty() ? QStringLiteral("Default (English)") : project);
        int selected = 0;
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (int i = 0; i < m_packs.size(); ++i) {
            if (!Prefs::outputLanguageId.isEmpty() && collator.compare(m_packs[i].folder, Prefs::outputLanguageId) == 0) {
                selected = i + 1;
                break;
            }
        }
        fillOutputList(selected);
    }

    void RestorePageDefaults() override
    {
        m_names->setCurrentIndex(0);
        fillOutputList(0);
    }

    void OnOK() override
    {
        const int language = Prefs::language;
        StoreBindings();
        CPrefsUiSink &app = GetPrefsUiSink();
        if (language != Prefs::language)
            app.SetMarriageLicenceTemplate(Prefs::language == 1);
        const int index = m_output->currentIndex();
        const QString code = index >= 1 && index <= m_packs.size() ? m_packs[index - 1].folder : QString();
        const bool outputChanged = code != Prefs::outputLanguageId;
        if (outputChanged) {
            Prefs::outputLanguageId = code;
            SaveAll();
            app.UnloadLanguageEngine();
            app.Broadcast(BroadcastHint::OutputLanguageChanged);
        } else {
            SaveAll();
        }
        if (language != Prefs::language || outputChanged)
            app.RedrawAllWindows();
    }

private:
    void fillOutputList(int selected)
    {
        const bool was = m_loading;
        m_loading = true;
        m_output->clear();
        m_output->addItem(QStringLiteral("Default"));
        const bool untranslated = m_names->currentIndex() == 1;
        for (const CPrefsLangPack &pack : m_packs)
            m_output->addItem(untranslated && !pack.endonym.isEmpty() ? pack.endonym : pack.displayName);
        m_output->setCurrentIndex(selected >= 0 && selected < m_output->count() ? selected : 0);
        m_loading = was;
        refreshPane();
    }

    void refreshPane()
    {
        const int index = m_output->currentIndex();
        const QString code = index >= 1 && index <= m_packs.size() ? m_packs[index - 1].folder : QString();
        const QString text = GetPrefsUiSink().LanguagePaneText(code);
        m_pane->setText(text.isEmpty() ? QStringLiteral("(blank)") : text);
    }

    QComboBox *m_display = nullptr;  // page's child
    QComboBox *m_names = nullptr;    // page's child
    QComboBox *m_output = nullptr;   // page's child
    QLineEdit *m_project = nullptr;  // page's child
    QLineEdit *m_pane = nullptr;     // page's child
    QList<CPrefsLangPack> m_packs;
};

} // namespace

CPrefsPage *NewPrefsPageInternational()
{
    return new CPrefsPageInternational;
}
