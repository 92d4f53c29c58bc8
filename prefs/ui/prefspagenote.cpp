// The "Notes" page: spell checking, dictionaries, lookup templates, the note
// font shared with the Property Box, and the engineer mode.

#include "core/textfile.h"
#include "core/appids.h"
#include "core/utstring.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefsdialogs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

bool &PrefsSessionEngineerMode()
{
    static bool engineer = false;
    return engineer;
}

namespace {

// Dictionary names ("*.dic" with its ".aff") of a folder, in folder order.
QStringList DictionaryPairs(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    for (const QFileInfo &dic : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name)) {
        const QString base = dic.completeBaseName();
        if (QFileInfo::exists(dir.filePath(base + QStringLiteral(".aff"))))
            names.append(base);
    }
    return names;
}

class CPrefsPageNote final : public CPrefsPage
{
public:
    CPrefsPageNote() : CPrefsPage(969, QStringLiteral("Notes")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Spellcheck"));
        AddCheck(2944, QStringLiteral("Enable Spellcheck"), &Prefs::spellcheckEnabled, true);
        m_dictionary = new QComboBox(this);
        m_dictionary->setObjectName(QStringLiteral("2765"));
        AddWidgetRow(m_dictionary, QStringLiteral("Dictionary:"));
        m_custom = new QComboBox(this);
        m_custom->setObjectName(QStringLiteral("2766"));
        AddWidgetRow(m_custom, QStringLiteral("Custom Dictionary:"));
        m_edit = AddButtonRow(1713, QStringLiteral("Edit..."), [this] { onEditWords(); });
        connect(m_dictionary, &QComboBox::currentIndexChanged, this, [this] { SetModified(true); });
        connect(m_custom, &QComboBox::currentIndexChanged, this, [this] {
            m_edit->setEnabled(m_custom->currentIndex() >= 0);
            SetModified(true);
        });
        m_engineer = new QCheckBox(QStringLiteral("Engineer Mode"), this);
        m_engineer->setObjectName(QStringLiteral("2945"));
        AddWidgetRow(m_engineer);
        connect(m_engineer, &QCheckBox::toggled, this, [this] { SetModified(true); });
        BeginGroup(QStringLiteral("Default Font (shared with the Property Box)"));
        m_fontText = AddNote(QString(), 1884);
        AddButtonRow(1013, QStringLiteral("&Select..."), [this] {
            if (PrefsChooseFont(this, &m_font, 20)) {
                m_fontChanged = true;
                m_fontText->setText(PrefsFontDescription(m_font, 20));
                SetModified(true);
            }
        });
        AddBottomButton(1012, QStringLiteral("Advanced..."), [this] {
            CPrefsThesaurusDlg dlg(this);
            dlg.SetTemplates(m_lookupDictionary, m_lookupThesaurus);
            if (dlg.exec() == QDialog::Accepted) {
                m_lookupDictionary = dlg.Dictionary();
                m_lookupThesaurus = dlg.Thesaurus();
                SetModified(true);
            }
        });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        m_lookupDictionary = Prefs::lookupDictionary;
        m_lookupThesaurus = Prefs::lookupThesaurus;
        m_engineer->setChecked(PrefsSessionEngineerMode());
        m_engineer->setVisible(IsAdvanced());
        fillDictionaries();
        fillCustom();
        m_font = Prefs::razFont;
        m_fontText->setText(PrefsFontDescription(m_font, 20));
        m_edit->setEnabled(m_custom->currentIndex() >= 0);
    }

    void RestorePageDefaults() override
    {
        m_dictionary->setCurrentIndex(0);
        UtParseLogFont(QStringLiteral("200,0,0,0,400,0,0,0,0,3,2,1,34,Tahoma"), m_font);
        m_fontChanged = true;
        m_fontText->setText(PrefsFontDescription(m_font, 20));
    }

    void OnOK() override
    {
        CPrefsUiSink &app = GetPrefsUiSink();
        const bool enabled = Prefs::spellcheckEnabled;
        StoreBindings();
        bool changed = enabled != Prefs::spellcheckEnabled;
        Prefs::lookupDictionary = m_lookupDictionary;
        Prefs::lookupThesaurus = m_lookupThesaurus;

        QString dic;
        QString lang;
        const int index = m_dictionary->currentIndex();
        const uint data = m_dictionary->itemData(index).toUInt();
        if (index == 1) {
            dic = QStringLiteral("en_GB-large");
        } else if (index == 2) {
            dic = QStringLiteral("en_US");
        } else if (data != 0) {
            const int pack = int(data & 0xFFFF) - 1;
            const int name = int(data >> 16) - 1;
            lang = pack >= 0 && pack < m_packs.size() ? m_packs[pack].folder : QString();
            dic = name >= 0 && name < m_packDictionaries.size() ? m_packDictionaries[name] : QString();
        } else if (index > 2) {
            dic = m_dictionary->itemText(index);
        }
        if (index >= 0 && (dic.compare(Prefs::spellcheckDic, Qt::CaseInsensitive) != 0 ||
                           lang.compare(Prefs::spellcheckLangId, Qt::CaseInsensitive) != 0)) {
            Prefs::spellcheckDic = dic;
            Prefs::spellcheckLangId = lang;
            changed = true;
        }
        const QString custom = m_custom->currentText().trimmed();
        if (!custom.isEmpty() && custom.compare(Prefs::spellcheckCustomDic, Qt::CaseInsensitive) != 0) {
            Prefs::spellcheckCustomDic = custom;
            app.ReloadSpellChecker();
        } else if (changed) {
            app.ReloadSpellChecker();
        }
        if (IsAdvanced() && m_engineer->isChecked() != PrefsSessionEngineerMode()) {
            PrefsSessionEngineerMode() = m_engineer->isChecked();
            app.ShowNoteSubfields(PrefsSessionEngineerMode());
            app.RefreshPropertyBox(true);
        }
        if (m_fontChanged) {
            Prefs::razFont = m_font;
            app.Broadcast(BroadcastHint::PropertyBoxFontsChanged);
        }
        SaveAll();
    }

private:
    void fillDictionaries()
    {
        CPrefsUiSink &app = GetPrefsUiSink();
        m_dictionary->clear();
        m_dictionary->addItems({QStringLiteral("Default"), QStringLiteral("English (U.K.)"), QStringLiteral("English (U.S.)")});
        for (const QString &name : DictionaryPairs(app.AppFolder(AppFolder::Spellcheck))) {
            if (name.compare(QLatin1String("en_GB-large"), Qt::CaseInsensitive) != 0 &&
                name.compare(QLatin1String("en_US"), Qt::CaseInsensitive) != 0)
                m_dictionary->addItem(name);
        }
        m_packs = app.LanguagePacks();
        m_packDictionaries.clear();
        const QString packsFolder = app.AppFolder(AppFolder::Lang);
        for (int p = 0; p < m_packs.size() && !packsFolder.isEmpty(); ++p) {
            const QStringList names =
                DictionaryPairs(QDir(packsFolder).filePath(m_packs[p].folder + QStringLiteral("/spellcheck")));
            for (int position = 0; position < names.size(); ++position) {
                int d = -1;
                for (int k = 0; k < m_packDictionaries.size(); ++k) {
                    if (m_packDictionaries[k].compare(names[position], Qt::CaseInsensitive) == 0)
                        d = k;
                }
                if (d < 0) {
                    m_packDictionaries.append(names[position]);
                    d = int(m_packDictionaries.size()) - 1;
                }
                QString text = Prefs::useLanguageEndonyms && !m_packs[p].endonym.isEmpty() ? m_packs[p].endonym
                                                                                           : m_packs[p].displayName;
                if (position >= 1)
                    text += QStringLiteral(" (%1)").arg(position + 1);
                m_dictionary->addItem(text, uint(0x10000 * (d + 1) + (p + 1)));
            }
        }
        int select = -1;
        for (int i = 3; i < m_dictionary->count() && !Prefs::spellcheckLangId.isEmpty(); ++i) {
            const uint data = m_dictionary->itemData(i).toUInt();
            if (data == 0)
                continue;
            const QString folder = m_packs[int(data & 0xFFFF) - 1].folder;
            const QString name = m_packDictionaries[int(data >> 16) - 1];
            if (folder.compare(Prefs::spellcheckLangId, Qt::CaseInsensitive) == 0 &&
                name.compare(Prefs::spellcheckDic, Qt::CaseInsensitive) == 0) {
                select = i;
                break;
            }
        }
        if (select < 0 && Prefs::spellcheckLangId.isEmpty()) {
            const QString dic = Prefs::spellcheckDic;
            if (dic.isEmpty())
                select = 0;
            else if (dic == QLatin1String("en_GB-large"))
                select = 1;
            else if (dic == QLatin1String("en_US"))
                select = 2;
            else {
                for (int i = 3; i < m_dictionary->count() && select < 0; ++i) {
                    if (m_dictionary->itemText(i) == dic && !m_dictionary->itemData(i).isValid())
                        select = i;
                }
            }
        }
        m_dictionary->setCurrentIndex(select);
    }

    void fillCustom()
    {
        m_custom->clear();
        m_custom->addItem(QStringLiteral("Custom"));
        const QString folder = GetPrefsUiSink().AppFolder(AppFolder::Spellcheck);
        if (!folder.isEmpty()) {
            for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.qkdic")}, QDir::Files, QDir::Name)) {
                if (f.completeBaseName().compare(QLatin1String("Custom"), Qt::CaseInsensitive) != 0)
                    m_custom->addItem(f.completeBaseName());
            }
        }
        int select = 0;
        if (!Prefs::spellcheckCustomDic.isEmpty()) {
            const int at = m_custom->findText(Prefs::spellcheckCustomDic, Qt::MatchExactly);
            if (at >= 0)
                select = at;
        }
        m_custom->setCurrentIndex(select);
    }

    void onEditWords()
    {
        const QString name = m_custom->currentText().trimmed();
        const QString folder = GetPrefsUiSink().AppFolder(AppFolder::Spellcheck);
        if (name.isEmpty() || folder.isEmpty())
            return;
        const QString path = QDir(folder).filePath(name + QStringLiteral(".qkdic"));
        QString text;
        UtLoadTextFile(path, &text, 1);
        const QString before = text;
        if (!GetPrefsUiSink().RunTool(CPrefsTool::EditText, this, 0, &text, name) || text == before)
            return;
        UtNormaliseToLf(text);
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        QDir().mkpath(folder);
        // In the user dictionary's own encoding, the one its words are
        // added in and read back with.
        UtSaveTextFile(path, text, CUtTextFile::Utf16Le);
        GetPrefsUiSink().ReloadSpellChecker();
    }

    QComboBox *m_dictionary = nullptr;   // page's child
    QComboBox *m_custom = nullptr;       // page's child
    QPushButton *m_edit = nullptr;       // page's child
    QCheckBox *m_engineer = nullptr;     // page's child
    QLabel *m_fontText = nullptr;        // page's child
    QString m_lookupDictionary;
    QString m_lookupThesaurus;
    LogFont m_font;
    bool m_fontChanged = false;
    QList<CPrefsLangPack> m_packs;
    QStringList m_packDictionaries;
};

} // namespace

CPrefsPage *NewPrefsPageNote()
{
    return new CPrefsPageNote;
}
