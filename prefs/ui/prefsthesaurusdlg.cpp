#include "prefs/ui/prefsdialogs.h"

#include "core/ui/messageservice.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char kDefaultDictionaryTemplate[] = "https://www.dictionary.com/browse/{word}?s=t";
const char kDefaultThesaurusTemplate[] = "https://www.thesaurus.com/browse/{word}?s=t";
} // namespace

CPrefsThesaurusDlg::CPrefsThesaurusDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Lookup Templates"));
    auto *top = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Templates will be used for dictionary and thesaurus lookups.  The code "
                                            "{word} stands for the search word."), this);
    intro->setWordWrap(true);
    top->addWidget(intro);
    auto *form = new QFormLayout;
    m_dicEdit = new QLineEdit(this);
    m_dicEdit->setObjectName(QStringLiteral("1539"));
    m_dicEdit->setMinimumWidth(380);
    m_thesEdit = new QLineEdit(this);
    m_thesEdit->setObjectName(QStringLiteral("2952"));
    form->addRow(QStringLiteral("Lookup Dictionary:"), m_dicEdit);
    form->addRow(QStringLiteral("Lookup Thesaurus:"), m_thesEdit);
    top->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("3"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] {
        m_dicEdit->setText(QString::fromLatin1(kDefaultDictionaryTemplate));
        m_thesEdit->setText(QString::fromLatin1(kDefaultThesaurusTemplate));
    });
    top->addWidget(buttons);
}

void CPrefsThesaurusDlg::SetTemplates(const QString &dictionary, const QString &thesaurus)
{
    m_dictionary = dictionary;
    m_thesaurus = thesaurus;
    m_dicEdit->setText(dictionary);
    m_thesEdit->setText(thesaurus);
}

void CPrefsThesaurusDlg::accept()
{
    const QString dic = m_dicEdit->text().trimmed();
    const QString thes = m_thesEdit->text().trimmed();
    for (QLineEdit *edit : {m_dicEdit, m_thesEdit}) {
        const QString text = edit->text().trimmed();
        if (!text.isEmpty() && !text.contains(QLatin1String("{word}"))) {
            UtMessageBox(this, QStringLiteral("Templates, if not blank, must contain '{word}' to show where the search "
                                              "word will be inserted."));
            edit->setFocus();
            return;
        }
    }
    m_dictionary = dic;
    m_thesaurus = thes;
    QDialog::accept();
}
