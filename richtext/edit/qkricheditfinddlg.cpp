// The Note Window's find dialog.

#include "richtext/edit/qkricheditfinddlg.h"

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

const char *const CQkRichEditFindDlg::kFinished = "Lindorel has finished searching the text";

CQkRichEditFindDlg::CQkRichEditFindDlg(CQkRichEditDlg *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("1019"));
    setWindowTitle(QStringLiteral("Find"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_what = new QLineEdit(this);
    m_what->setObjectName(QString::number(kIdWhat));
    // Room for a usual search phrase at any text size.
    m_what->setMinimumWidth(m_what->fontMetrics().averageCharWidth() * 24);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QString::number(kIdMatchCase));
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_wholeWord->setObjectName(QString::number(kIdWholeWord));
    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setObjectName(QString::number(kIdFindNext));
    m_findNext->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(kIdCancel));
    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_what);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_what, 0, 1);
    grid->addWidget(m_findNext, 0, 2);
    grid->addWidget(m_matchCase, 1, 0, 1, 2);
    grid->addWidget(cancel, 1, 2);
    grid->addWidget(m_wholeWord, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    m_findNext->setEnabled(false);
    connect(m_what, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &CQkRichEditFindDlg::FindNext);
    connect(cancel, &QPushButton::clicked, this, &CQkRichEditFindDlg::reject);
}

CQkRichEditFindDlg::~CQkRichEditFindDlg() = default;

void CQkRichEditFindDlg::SetFindWhat(const QString &text)
{
    m_what->setText(text);
}

void CQkRichEditFindDlg::SetMatchCase(bool on)
{
    m_matchCase->setChecked(on);
}

void CQkRichEditFindDlg::SetWholeWord(bool on)
{
    m_wholeWord->setChecked(on);
}

bool CQkRichEditFindDlg::FindNext()
{
    const QString what = m_what->text();
    if (what.isEmpty())
        return false;
    CQkRichEditCtrl *rich = m_owner->RichEdit();
    const int from = qMax(0, rich->textCursor().selectionEnd());
    QTextDocument::FindFlags flags;
    if (m_matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_wholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = rich->document()->find(what, from, flags);
    if (!found.isNull()) {
        rich->setTextCursor(found);
        rich->ensureCursorVisible();
        return true;
    }
    ShowRichEditMessage(this, QString::fromLatin1(kFinished));
    QTextCursor start(rich->document());
    rich->setTextCursor(start);
    rich->setFocus(Qt::OtherFocusReason);
    return false;
}

void CQkRichEditFindDlg::accept()
{
    FindNext();
}

void CQkRichEditFindDlg::reject()
{
    close();
}
