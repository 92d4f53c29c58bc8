// The Language page: which language a diagram's generated text comes out in
// (empty: the "Output Language Id" preference, "0": untranslated, else an
// installed pack's code) and whether untranslated notes are marked.

#include "diagram/ui/options/treepages.h"

#include "language/engine/qklanguage.h"
#include "prefs/prefvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CTreePageLanguage::CTreePageLanguage(CTreeOptsDlg *sheet) : CTreeOptsPage(sheet, CTreeOptsDlg::kPageLanguage)
{
    setObjectName(QStringLiteral("1156"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Project Language:"), this), 0, 0);
    auto *project = new QLineEdit(this);
    project->setObjectName(QString::number(kProject));
    project->setReadOnly(true);
    project->setEnabled(false);
    grid->addWidget(project, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(set in Header record)"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Diagram Language:"), this), 1, 0);
    grid->addWidget(MakeCombo(kLanguage, false), 1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    auto *note = new QLabel(QStringLiteral("The default diagram language is set in Preferences, International tab."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    QLabel *link = MakeLabel(kLink, QStringLiteral("See the <a href=\"#\">Text tab</a> for language variants of "
                                                   "diagram text schemes, for the selected diagram language."));
    link->setWordWrap(true);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    layout->addWidget(link);
    auto *mark = new QHBoxLayout;
    mark->addWidget(MakeCheck(kMark, QStringLiteral("Mark untranslated notes:")));
    QLabel *sample = MakeLabel(kSample, QStringLiteral("highlighted text"));
    sample->setAutoFillBackground(true);
    QPalette p = sample->palette();
    p.setColor(QPalette::Window, QColor(LangColour::kNotesEtc[0], LangColour::kNotesEtc[1], LangColour::kNotesEtc[2]));
    p.setColor(QPalette::WindowText, Qt::black);
    sample->setPalette(p);
    mark->addWidget(sample);
    mark->addStretch(1);
    layout->addLayout(mark);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(kRestore, QStringLiteral("&Restore Defaults")));
    layout->addLayout(buttons);

    connect(link, &QLabel::linkActivated, this, [this] { Sheet()->ShowPage(CTreeOptsDlg::kPageText); });
    connect(Ctl<QPushButton>(kRestore), &QPushButton::clicked, this, [this] { RestoreDefaults(); });

    QList<CQkLangHeader> packs;
    LangListPacks(packs, false);
    QString code;
    LangProjectLanguageDisplayName(&code);
    SetLanguages(packs, code);
}

void CTreePageLanguage::SetLanguages(const QList<CQkLangHeader> &packs, const QString &projectCode)
{
    m_packs = packs;
    m_projectCode = projectCode.isEmpty() ? QStringLiteral("ENG") : projectCode;
    auto *project = Ctl<QLineEdit>(kProject);
    if (projectCode.isEmpty())
        project->setText(QStringLiteral("Default"));
    else if (const CQkLangHeader *language = LangFindLanguage(projectCode.toUpper()))
        project->setText(LangHeaderDisplayName(*language, Prefs::useLanguageEndonyms));
    else
        project->setText(projectCode);

    auto *combo = Ctl<QComboBox>(kLanguage);
    const bool was = m_loading;
    m_loading = true;
    combo->clear();
    combo->addItem(Prefs::outputLanguageId.isEmpty() ? QStringLiteral("Default (untranslated)")
                                                     : QStringLiteral("Default (%1)").arg(Prefs::outputLanguageId));
    combo->addItem(QStringLiteral("Untranslated"));
    for (const CQkLangHeader &pack : std::as_const(m_packs))
        combo->addItem(LangHeaderDisplayName(pack, Prefs::useLanguageEndonyms));
    m_loading = was;
    if (IsShown())
        Load();
}

bool CTreePageLanguage::Exchange(bool save)
{
    CTreeOpts &o = Work();
    auto *combo = Ctl<QComboBox>(kLanguage);
    if (save) {
        const int item = combo->currentIndex();
        if (item == 1)
            o.languageId = QStringLiteral("0");
        else if (item >= 2 && item - 2 < m_packs.size())
            o.languageId = m_packs[item - 2].code;
        else
            o.languageId.clear();   // the default entry, or no choice
    } else {
        int item = -1;
        if (o.languageId.isEmpty())
            item = 0;
        else if (o.languageId == QLatin1String("0"))
            item = 1;
        else
            for (int i = 0; i < m_packs.size(); ++i)
                if (m_packs[i].code.compare(o.languageId, Qt::CaseInsensitive) == 0) {
                    item = i + 2;
                    break;
                }
        combo->setCurrentIndex(item);   // a pack that is not installed: no selection
    }
    DdxCheck(save, kMark, o.markUntransNotesEtc);
    return true;
}

QString CTreePageLanguage::EffectiveLanguage() const
{
    const int item = Ctl<QComboBox>(kLanguage)->currentIndex();
    QString code;
    if (item == 0)
        code = Prefs::outputLanguageId;
    else if (item == 1)
        code = QStringLiteral("0");
    else if (item >= 2 && item - 2 < m_packs.size())
        code = m_packs[item - 2].code;
    return code.left(3);
}

void CTreePageLanguage::UpdateState()
{
    const int item = Ctl<QComboBox>(kLanguage)->currentIndex();
    Ctl<QWidget>(kLink)->setVisible(item >= 2 || (item == 0 && !Prefs::outputLanguageId.isEmpty()));
    const QString language = EffectiveLanguage();
    const bool different = !language.isEmpty() && language != QLatin1String("0") &&
                           language.compare(m_projectCode, Qt::CaseInsensitive) != 0;
    Ctl<QWidget>(kMark)->setVisible(different);
    Ctl<QWidget>(kSample)->setVisible(different && Checked(kMark));
}

void CTreePageLanguage::RestoreDefaults()
{
    Work().SetDefaults(11);
    Load();
    UpdateState();
    SetModified();
}

bool CTreePageLanguage::ApplyPage()
{
    if (!Exchange(true))
        return false;
    CTreeOptsDlg *sheet = Sheet();
    sheet->Target()->CopySection(Work(), 11);
    sheet->Applied().CopySection(Work(), 11);
    sheet->SaveRememberedDefaults(false);
    SetModified(false);
    if (sheet->Sink())
        sheet->Sink()->RefreshDiagram(true, false);
    return true;
}
