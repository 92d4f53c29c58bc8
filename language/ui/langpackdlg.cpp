#include "language/ui/langpackdlg.h"

#include "language/packs/langfiles.h"
#include "language/ui/languagepacksui.h"

#include "core/profile.h"
#include "core/ui/messageservice.h"
#include "core/uterror.h"
#include "plugins/host/pluginfiles.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *Edit(QWidget *parent, int id, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

CQkLangPackDlg::CQkLangPackDlg(QWidget *parent, bool newMode, const QString &id)
    : QDialog(parent), m_newMode(newMode), m_initialId(id), m_id(id)
{
    setObjectName(QStringLiteral("1127"));
    setWindowTitle(newMode ? QStringLiteral("New Language Pack - Step 1") : QStringLiteral("Language Pack Header"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("1998"));
    m_language->addItem(QString(), -1);
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    for (int i = 0; i < table.size(); ++i) {
        if (!table[i].IsEmpty())
            m_language->addItem(table[i].englishName + u'/' + table[i].ownName, i);
    }
    form->addRow(QStringLiteral("&Language:"), m_language);
    m_name = Edit(this, 1395);
    form->addRow(QStringLiteral("&Name:"), m_name);
    m_internal = Edit(this, 1537);
    form->addRow(QStringLiteral("&Internal Name:"), m_internal);
    m_code = Edit(this, 1396, true);
    form->addRow(QStringLiteral("3-Letter Code:"), m_code);
    m_variant = Edit(this, 3095);
    m_variant->setMaxLength(60);
    form->addRow(QStringLiteral("&Variant (optional):"), m_variant);
    if (!newMode) {
        PluginHeaderInfo header;
        ReadPluginHeader(LangPackFile(id, QStringLiteral("lang.qk_lua")), header);
        auto *author = Edit(this, 1391, true);
        author->setText(header.author.trimmed());
        form->addRow(QStringLiteral("Author:"), author);
        auto *version = Edit(this, 3096, true);
        version->setText(header.version.trimmed());
        form->addRow(QStringLiteral("Version:"), version);
        auto *contributors = Edit(this, 1392, true);
        contributors->setText(header.contributors.trimmed());
        form->addRow(QStringLiteral("Contributors:"), contributors);
        if (!header.licence.trimmed().isEmpty()) {
            auto *licence = new QLabel(header.licence.trimmed().toHtmlEscaped(), this);
            licence->setObjectName(QStringLiteral("3034"));
            licence->setWordWrap(true);
            form->addRow(QString(), licence);
        }
    }
    auto *descriptionLabel = new QLabel(QStringLiteral("&Description"), this);
    layout->addWidget(descriptionLabel);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("1333"));
    descriptionLabel->setBuddy(m_description);
    layout->addWidget(m_description, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(newMode ? QStringLiteral("&Next") : QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CQkLangPackDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        GetLanguageUiHost().ShowHelpTopic(m_newMode ? QStringLiteral("newlanguagepackstep1.html")
                                                    : QStringLiteral("languagepackheaderdialog.html"));
    });
    layout->addWidget(buttons);

    if (!newMode) {
        const QString code = id.left(3);
        SelectLanguage(code);
        m_code->setText(code.toUpper());
        QString variant = id.mid(3);
        if (variant.startsWith(u' '))
            variant.remove(0, 1);
        m_variant->setText(variant.trimmed());
        const QString langMain = LangPackFile(id, QStringLiteral("lang_main.qka"));
        m_name->setText(UtGetProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("name"), QString()));
        m_internal->setText(
            UtGetProfileString(nullptr, langMain, QStringLiteral("lang"), QStringLiteral("endonym"), QString()));
        QFile readMe(LangPackFile(id, QStringLiteral("ReadMe.txt")));
        if (readMe.open(QIODevice::ReadOnly))
            m_description->setPlainText(QString::fromUtf8(readMe.read(1024 * 1024)));
    }
    connect(m_language, &QComboBox::currentIndexChanged, this, &CQkLangPackDlg::languageChosen);
    connect(m_name, &QLineEdit::textChanged, this, &CQkLangPackDlg::updateOk);
    connect(m_internal, &QLineEdit::textChanged, this, &CQkLangPackDlg::updateOk);
    resize(460, newMode ? 380 : 480);
    updateOk();
}

QLineEdit *CQkLangPackDlg::Field(int id) const
{
    return findChild<QLineEdit *>(QString::number(id));
}

void CQkLangPackDlg::SelectLanguage(const QString &code)
{
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    for (int i = 1; i < m_language->count(); ++i) {
        const int position = m_language->itemData(i).toInt();
        if (position >= 0 && position < table.size() && table[position].code.compare(code, Qt::CaseInsensitive) == 0) {
            m_language->setCurrentIndex(i);
            return;
        }
    }
}

void CQkLangPackDlg::languageChosen()
{
    const QList<CQkLangHeader> &table = LangGetLanguageTable();
    const int position = m_language->currentData().toInt();
    if (position >= 0 && position < table.size()) {
        m_name->setText(table[position].englishName);
        m_internal->setText(table[position].ownName);
        m_code->setText(table[position].code);
    } else {
        m_name->clear();
        m_internal->clear();
        m_code->clear();
    }
    updateOk();
}

void CQkLangPackDlg::updateOk()
{
    m_ok->setEnabled(!m_name->text().trimmed().isEmpty() && !m_internal->text().trimmed().isEmpty() &&
                     !m_code->text().isEmpty());
}

CLangPackHeaderInput CQkLangPackDlg::Input() const
{
    CLangPackHeaderInput input;
    input.code = m_code->text().trimmed();
    input.name = m_name->text().trimmed();
    input.internalName = m_internal->text().trimmed();
    input.variant = m_variant->text().trimmed();
    input.description = m_description->toPlainText();
    return input;
}

void CQkLangPackDlg::accept()
{
    const CLangPackHeaderInput input = Input();
    QString id;
    const QString error = LangValidatePackHeader(input, m_newMode, m_initialId, &id);
    if (!error.isEmpty()) {
        UtMessageBox(this, error);
        return;
    }
    if (!m_newMode) {
        bool moveFailed = false;
        if (!LangSavePackHeader(m_initialId, id, input, &moveFailed)) {
            UtMessageBox(this, moveFailed ? QStringLiteral("Language Pack Id cannot be changed.  If any files in this "
                                                           "language pack are open in a window or another "
                                                           "application, please close them and retry. If that still "
                                                           "doesn't work, try restarting your PC and trying again.")
                                          : UtProblemText());
            return;
        }
    }
    m_id = id;
    QDialog::accept();
}
