#include "prefs/ui/prefsdialogs.h"

#include "core/textfile.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefsuisink.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const char kTmgCodeMapFile[] = "tmg_code_map.qkdata";
// String resource 246: the language list, ";"-separated.
const char kTmgLanguages[] = "(no language);All English (U.K. preferred);All English (U.S. preferred);Dutch;"
                             "English (U.K.);English (U.S.);English2;French;German;Italian;Norwegian;Norwegian2;Swedish";
const char kTmgNoLanguageQuestion[] =
    "No language has been selected.  Sentences will be imported in all languages and with unresolved language codes "
    "- that is, not ready for correct output in reports.  Are you sure this is what you want?";

QString TmgCodeMapPath(int folder)
{
    const QString dir = GetPrefsUiSink().AppFolder(folder);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QString::fromLatin1(kTmgCodeMapFile));
}

QComboBox *TmgCombo(QWidget *parent, int id, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->addItems(items);
    return combo;
}

} // namespace

CProjPageTmg::CProjPageTmg(CTmgImportOptions *options, QWidget *parent) : QWidget(parent), m_options(options)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("TMG Import Options"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *language = TmgCombo(this, 1998, QString::fromLatin1(kTmgLanguages).split(QLatin1Char(';')));
    language->setEditable(true);
    language->setInsertPolicy(QComboBox::NoInsert);
    language->setCurrentText(Prefs::language == 0 ? QStringLiteral("All English (U.K. preferred)")
                                                  : QStringLiteral("All English (U.S. preferred)"));
    form->addRow(QStringLiteral("Language:*"), language);
    const QStringList conversions = {QStringLiteral("Import, Convert & Log Conversions"),
                                     QStringLiteral("Import & Convert"), QStringLiteral("Import Only"),
                                     QStringLiteral("No Import")};
    form->addRow(QStringLiteral("Event/Witness Sentences:"), TmgCombo(this, 3129, conversions));
    form->addRow(QStringLiteral("Tag Type Details:"), TmgCombo(this, 1703, conversions));
    auto *attrValues = TmgCombo(this, 1704, {QStringLiteral("First sentence of memo"),
                                             QStringLiteral("First paragraph of memo"), QStringLiteral("Leave blank")});
    form->addRow(QStringLiteral("Attribute Text Values:"), attrValues);
    auto *attrNotes = TmgCombo(this, 1705, {QStringLiteral("Memo (always)"), QStringLiteral("Memo (unless duplicates value)")});
    attrNotes->setCurrentIndex(1);
    form->addRow(QStringLiteral("Attribute Notes:"), attrNotes);
    top->addLayout(form);
    auto *commas = new QCheckBox(QStringLiteral("Use Commas to Demarcate Place Parts"), this);
    commas->setObjectName(QStringLiteral("3156"));
    commas->setChecked(m_options->placeCommas);
    top->addWidget(commas);
    auto *roles = new QCheckBox(QStringLiteral("Import Principal Roles as Witness Roles"), this);
    roles->setObjectName(QStringLiteral("1733"));
    roles->setChecked(m_options->principalRoles);
    roles->hide();
    top->addWidget(roles);
    auto *group = new QGroupBox(QStringLiteral("Code Conversion"), this);
    auto *gbox = new QHBoxLayout(group);
    auto *edit = new QPushButton(QStringLiteral("Code Replacements..."), group);
    edit->setObjectName(QStringLiteral("3040"));
    auto *reset = new QPushButton(QStringLiteral("Reset"), group);
    reset->setObjectName(QStringLiteral("3041"));
    connect(edit, &QPushButton::clicked, this, [this] { EditCodeReplacements(); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetCodeReplacements(); });
    gbox->addWidget(edit);
    gbox->addWidget(reset);
    gbox->addStretch(1);
    top->addWidget(group);
    auto *note = new QLabel(QStringLiteral("* If your required language is not listed, please type it in.  Language "
                                           "choice is important (even the variant of English)!  Please choose "
                                           "carefully.  See Help for more details."), this);
    note->setWordWrap(true);
    top->addWidget(note);
    top->addStretch(1);
}

bool CProjPageTmg::OnWizardNext()
{
    auto combo = [this](int id) { return findChild<QComboBox *>(QString::number(id)); };
    auto option = [&](int id) {
        const int i = combo(id)->currentIndex();
        return i >= 0 && i <= 3 ? i : 3;
    };
    CTmgImportOptions next = *m_options;
    next.sentenceOption = option(3129);
    next.tagTypeOption = option(1703);
    QString language = combo(1998)->currentText().trimmed();
    int mode = 1;
    if (language == QLatin1String("(no language)")) {
        language.clear();
    } else if (language == QLatin1String("All English (U.K. preferred)")) {
        language = QStringLiteral("ENGLISHUK");
        mode = 2;
    } else if (language == QLatin1String("All English (U.S. preferred)")) {
        language = QStringLiteral("ENGLISH");
        mode = 3;
    } else if (language == QLatin1String("English (U.K.)")) {
        language = QStringLiteral("ENGLISHUK");
    } else if (language == QLatin1String("English (U.S.)")) {
        language = QStringLiteral("ENGLISH");
    }
    language = language.toUpper();
    if (language.isEmpty()) {
        if (UtMessageBox(this, QString::fromLatin1(kTmgNoLanguageQuestion), QString(),
                         kMbOkCancel | kMbIconQuestion) != kIdOk)
            return false;
        mode = 0;
    }
    next.language = language;
    next.languageMode = mode;
    const int value = combo(1704)->currentIndex();
    next.attributeValueOption = value == 1 || value == 2 ? value : 0;
    next.attributeNoteOption = combo(1705)->currentIndex() == 1 ? 1 : 0;
    next.placeCommas = findChild<QCheckBox *>(QStringLiteral("3156"))->isChecked();
    next.principalRoles = findChild<QCheckBox *>(QStringLiteral("1733"))->isChecked();
    *m_options = next;
    return true;
}

void CProjPageTmg::EditCodeReplacements()
{
    const QString own = TmgCodeMapPath(36);
    QString text;
    if (!UtLoadTextFile(own, &text, 1))
        UtLoadTextFile(TmgCodeMapPath(37), &text, 1);
    const QString before = text;
    if (!GetPrefsUiSink().RunTool(CPrefsTool::EditText, this, 0, &text, QStringLiteral("TMG Replacement Codes")))
        return;
    if (text == before || own.isEmpty())
        return;
    UtNormaliseToLf(text);
    QDir().mkpath(QFileInfo(own).absolutePath());
    UtSaveTextFile(own, text, 1);
}

void CProjPageTmg::ResetCodeReplacements()
{
    if (UtMessageBox(this, QStringLiteral("Reset Code Replacements?"), QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    const QString own = TmgCodeMapPath(36);
    if (!own.isEmpty() && QFile::exists(own))
        QFile::remove(own);
    if (!own.isEmpty() && QFile::exists(own))
        UtMessageBox(this, QStringLiteral("Reset failed (file permissions problem?)"));
    else
        UtMessageBox(this, QStringLiteral("Code replacements have been reset"));
}
