#include "propbox/panels/pedigreedlg.h"

#include "propbox/propboxhost.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "recordlists/ui/recdlgbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The codes of the combined list and of the father's and mother's lists, in
// list order; the entry after them is "<unspecified>".
const QString kBothCodes = QStringLiteral("abdfils");
const QString kParentCodes = QStringLiteral("abdfs");

void SelectCode(QComboBox *combo, const QString &codes, QChar code)
{
    const int at = code.isNull() ? -1 : int(codes.indexOf(code));
    combo->setCurrentIndex(at >= 0 ? at : int(codes.size()));
}

} // namespace

CPedigreeDlg::CPedigreeDlg(QWidget *parent, QChar first, QChar second)
    : QDialog(parent), m_first(first), m_second(second)
{
    setObjectName(QStringLiteral("pedigreeDialog"));
    setWindowTitle(tr("Select Relationship Type"));
    m_separate = new QCheckBox(tr("Specify relationship to each parent separately"), this);
    const QString unspecified = tr("<unspecified>");
    m_both = new QComboBox(this);
    m_both->addItems({tr("Adopted"), tr("Birth"), tr("De Facto"), tr("Foster"), tr("Illegitimate"), tr("LDS Sealing"),
                      tr("Step"), unspecified});
    m_father = new QComboBox(this);
    m_mother = new QComboBox(this);
    for (QComboBox *c : {m_father, m_mother})
        c->addItems({tr("Adopted"), tr("Birth"), tr("De Facto"), tr("Foster"), tr("Step"), unspecified});
    m_bothLabel = new QLabel(tr("Relationship to Parents:"), this);
    m_fatherLabel = new QLabel(tr("Relationship to Father:"), this);
    m_motherLabel = new QLabel(tr("Relationship to Mother:"), this);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("relationshipCode"));
    m_code->setTextFormat(Qt::PlainText);

    auto *grid = new QGridLayout;
    grid->addWidget(m_bothLabel, 0, 0);
    grid->addWidget(m_both, 0, 1);
    grid->addWidget(m_separate, 1, 0, 1, 2);
    grid->addWidget(m_fatherLabel, 2, 0);
    grid->addWidget(m_father, 2, 1);
    grid->addWidget(m_motherLabel, 3, 0);
    grid->addWidget(m_mother, 3, 1);
    auto *group = new QGroupBox(tr("Relationship Code"), this);
    (new QVBoxLayout(group))->addWidget(m_code);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton *clear = buttons->addButton(tr("Clear"), QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QPushButton::clicked, this,
            [] { GetPropBoxHost().ShowHelpTopic(QStringLiteral("relationshiptypedialog.html")); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, [this] { Clear(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // The form the codes ask for.
    const bool two = !m_first.isNull() && !m_second.isNull();
    m_separate->setChecked(two);
    if (two) {
        m_both->setCurrentIndex(-1);
        SelectCode(m_father, kParentCodes, m_first);
        SelectCode(m_mother, kParentCodes, m_second);
    } else {
        SelectCode(m_both, kBothCodes, m_first);
        m_father->setCurrentIndex(-1);
        m_mother->setCurrentIndex(-1);
    }
    OnCheck();
    connect(m_separate, &QCheckBox::toggled, this, [this] { OnCheck(); });
    for (QComboBox *c : {m_both, m_father, m_mother})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateCodeText(); });
}

void CPedigreeDlg::OnCheck()
{
    const bool two = m_separate->isChecked();
    if (two) {
        for (QComboBox *c : {m_father, m_mother})
            if (c->currentIndex() < 0)
                c->setCurrentIndex(int(kParentCodes.size()));
    } else if (m_both->currentIndex() < 0) {
        m_both->setCurrentIndex(int(kBothCodes.size()));
    }
    m_both->setEnabled(!two);
    m_bothLabel->setEnabled(!two);
    for (QWidget *w : {static_cast<QWidget *>(m_father), static_cast<QWidget *>(m_mother),
                       static_cast<QWidget *>(m_fatherLabel), static_cast<QWidget *>(m_motherLabel)})
        w->setEnabled(two);
    UpdateCodeText();
}

void CPedigreeDlg::Clear()
{
    m_separate->blockSignals(true);
    m_separate->setChecked(false);
    m_separate->blockSignals(false);
    m_both->setCurrentIndex(int(kBothCodes.size()));
    m_father->setCurrentIndex(-1);
    m_mother->setCurrentIndex(-1);
    OnCheck();
}

void CPedigreeDlg::ReadSelections(QChar *first, QChar *second) const
{
    if (m_separate->isChecked()) {
        auto code = [](const QComboBox *c) {
            const int i = c->currentIndex();
            return i >= 0 && i < kParentCodes.size() ? kParentCodes[i] : QChar(u'-');
        };
        *first = code(m_father);
        *second = code(m_mother);
        if (*first == u'-' && *second == u'-')
            *first = *second = QChar();
        return;
    }
    const int i = m_both->currentIndex();
    *first = i >= 0 && i < kBothCodes.size() ? kBothCodes[i] : QChar();
    *second = QChar();
}

QString CPedigreeDlg::CodeWord(QChar code)
{
    switch (code.unicode()) {
    case u'a': return tr("adopted");
    case u'd': return tr("de facto");
    case u'f': return tr("foster");
    case u'i': return tr("illegitimate");
    case u'l': return tr("lds sealing");
    case u's': return tr("step");
    default: return tr("birth");
    }
}

QString CPedigreeDlg::CodeText(QChar first, QChar second)
{
    if (first.isNull() || (first == u'b' && second.isNull()))
        return tr("(none = birth)");
    if (second.isNull())
        return QString(first) + u'=' + CodeWord(first);
    return QString(first) + second + QStringLiteral(" = ") + CodeWord(first) + QStringLiteral(" & ") + CodeWord(second);
}

void CPedigreeDlg::UpdateCodeText()
{
    QChar first, second;
    ReadSelections(&first, &second);
    m_code->setText(CodeText(first, second));
}

QString CPedigreeDlg::Letters() const
{
    QString out;
    if (!m_first.isNull())
        out += m_first;
    if (!m_first.isNull() && !m_second.isNull())
        out += m_second;
    return out;
}

void CPedigreeDlg::accept()
{
    ReadSelections(&m_first, &m_second);
    QDialog::accept();
}

// ---------------------------------------------------------------- Add Parent

CPdAddParentDlg::CPdAddParentDlg(QWidget *parent, const QString &text) : QDialog(parent)
{
    setObjectName(QStringLiteral("addParentDialog"));
    setWindowTitle(tr("Add Parent"));
    auto *question = new QLabel(text, this);
    question->setObjectName(QStringLiteral("addParentText"));
    question->setWordWrap(true);
    auto button = [this](const QString &label, int id, int choice) {
        auto *b = new QPushButton(label, this);
        b->setProperty("commandId", id);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, choice] { Choose(choice); });
        return b;
    };
    m_father = button(tr("Add Father (new record)"), kFatherId, ChoiceFather);
    m_mother = button(tr("Add Mother (new record)"), kMotherId, ChoiceMother);
    m_link = button(tr("Link Existing Person as Parent"), kLinkId, ChoiceLinkExisting);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    for (QPushButton *b : {m_father, m_mother, m_link})
        layout->addWidget(b);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    layout->addLayout(row);
}

void CPdAddParentDlg::Choose(int choice)
{
    m_choice = choice;
    accept();
}

QPushButton *CPdAddParentDlg::Button(int id) const
{
    for (QPushButton *b : {m_father, m_mother, m_link})
        if (b->property("commandId").toInt() == id)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------- editing a child's codes

bool EditChildRelationship(QWidget *parent, CIndRec *child, const CFamRec *family)
{
    if (!child || !family || !child->FindParentFamilyLink(family))
        return false;
    QString before;
    child->GetChildRelationship(family, &before);
    CPedigreeDlg dialog(parent, before.isEmpty() ? QChar() : before[0], before.size() > 1 ? before[1] : QChar());
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    const QString letters = dialog.Letters();
    const auto birth = [](const QString &code) { return code.isEmpty() || code == QStringLiteral("b"); };
    if (letters == before || (birth(letters) && birth(before)))
        return false;
    return child->SetChildRelationship(family, letters, true);
}
