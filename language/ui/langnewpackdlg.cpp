#include "language/ui/langnewpackdlg.h"

#include "language/ui/languagepacksui.h"

#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CQkLangNewPackWizardDlg::CQkLangNewPackWizardDlg(QWidget *parent, const QString &id,
                                                 const CLangPackHeaderInput &header)
    : QDialog(parent), m_id(id), m_header(header)
{
    setObjectName(QStringLiteral("1157"));
    setWindowTitle(QStringLiteral("New Language Pack - Step 2"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral(
        "Please translate the items in the list below. These will be used to setup language variant text schemes "
        "for diagrams.  You can also optionally supply a preposition to be used before place names.  See Help for "
        "more details."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *prepRow = new QFormLayout;
    m_preposition = new QLineEdit(this);
    m_preposition->setObjectName(QStringLiteral("3147"));
    prepRow->addRow(QStringLiteral("&Place Preposition for Diagram Text Schemes:"), m_preposition);
    layout->addLayout(prepRow);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1021"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("English"), QStringLiteral("Translation")});
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(QHeaderView::Stretch);
    for (const QString &word : LangSchemeWords())
        new QTreeWidgetItem(m_list, {word, QString()});
    layout->addWidget(m_list, 1);

    auto *edits = new QFormLayout;
    m_english = new QLineEdit(this);
    m_english->setObjectName(QStringLiteral("3104"));
    m_english->setReadOnly(true);
    edits->addRow(QStringLiteral("English:"), m_english);
    m_translation = new QLineEdit(this);
    m_translation->setObjectName(QStringLiteral("3105"));
    edits->addRow(QStringLiteral("&Translation:"), m_translation);
    layout->addLayout(edits);
    auto *moves = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("&Previous"), this);
    m_previous->setObjectName(QStringLiteral("2139"));
    m_next = new QPushButton(QStringLiteral("Ne&xt (F3)"), this);
    m_next->setObjectName(QStringLiteral("1703"));
    for (QPushButton *b : {m_previous, m_next}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    layout->addLayout(moves);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Create Language Pack"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CQkLangNewPackWizardDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { GetLanguageUiHost().ShowHelpTopic(QStringLiteral("newlanguagepackstep2.html")); });
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::currentItemChanged, this, &CQkLangNewPackWizardDlg::rowChanged);
    connect(m_translation, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QTreeWidgetItem *item = m_list->currentItem())
            item->setText(1, text);
    });
    connect(m_previous, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { move(1); });
    rowChanged();
    m_preposition->setFocus();
    resize(520, 520);
}

void CQkLangNewPackWizardDlg::SetTranslation(int row, const QString &text)
{
    if (QTreeWidgetItem *item = m_list->topLevelItem(row)) {
        item->setText(1, text);
        if (item == m_list->currentItem())
            m_translation->setText(text);
    }
}

void CQkLangNewPackWizardDlg::rowChanged()
{
    QTreeWidgetItem *item = m_list->currentItem();
    const int row = item ? m_list->indexOfTopLevelItem(item) : -1;
    m_english->setText(item ? item->text(0) : QString());
    m_translation->setText(item ? item->text(1) : QString());
    m_translation->setEnabled(item != nullptr);
    m_previous->setEnabled(row > 0);
    m_next->setEnabled(row < m_list->topLevelItemCount() - 1);
}

void CQkLangNewPackWizardDlg::move(int step)
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    const int next = std::clamp(row + step, 0, m_list->topLevelItemCount() - 1);
    m_list->setCurrentItem(m_list->topLevelItem(next));
    m_translation->setFocus();
    m_translation->selectAll();
}

void CQkLangNewPackWizardDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        move(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQkLangNewPackWizardDlg::accept()
{
    QStringList translations;
    bool valid = LangPlaceholderTextValid(m_preposition->text());
    int untranslated = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QString text = m_list->topLevelItem(i)->text(1);
        valid = valid && LangPlaceholderTextValid(text);
        untranslated += text.trimmed().isEmpty() ? 1 : 0;
        translations.append(text);
    }
    if (!valid) {
        UtMessageBox(this, QStringLiteral("One or more fields contain invalid values.  Avoid use of these characters: "
                                          "\"<>~\""));
        return;
    }
    if (untranslated > 0) {
        const QString question = QStringLiteral("%1 item%2 in the list %3 not been translated.  Proceed anyway?")
                                     .arg(untranslated)
                                     .arg(untranslated == 1 ? QString() : QStringLiteral("s"))
                                     .arg(untranslated == 1 ? QStringLiteral("has") : QStringLiteral("have"));
        if (UtMessageBox(this, question, QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
    }
    {
        CAppWaitCursor wait;
        m_creationFailed = !LangCreatePack(m_id, m_header, m_preposition->text(), translations);
    }
    QDialog::accept();
}
