#include "media/ui/renamedlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

CRenameDlg::CRenameDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("306"));
    setWindowTitle(QStringLiteral("Edit"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("1002"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1395"));
    m_name->setMinimumWidth(300);
    layout->addWidget(m_label);
    layout->addWidget(m_name);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDlg::reject);
    layout->addWidget(buttons);
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    UpdateOk();
}

void CRenameDlg::Setup(int kind, const QString &currentName, const QStringList &siblingNames)
{
    m_kind = kind;
    m_current = currentName;
    m_siblings = siblingNames;
    m_label->setText(kind == Drive    ? QStringLiteral("Drive Name:")
                     : kind == Folder ? QStringLiteral("Folder Name:")
                                      : QStringLiteral("File Name:"));
    m_name->setText(currentName);
    m_name->selectAll();
    UpdateOk();
}

void CRenameDlg::UpdateOk()
{
    m_ok->setEnabled(!m_name->text().isEmpty());
}

bool CRenameDlg::IsValidDriveName(const QString &name)
{
    if (name.size() == 2 && name.at(0).isLetter() && name.at(1) == QLatin1Char(':'))
        return true;
    static const QRegularExpression share(QStringLiteral("^\\\\\\\\[^\\\\]+\\\\[^\\\\]+$"));
    return share.match(name).hasMatch();
}

void CRenameDlg::accept()
{
    const QString name = m_name->text().trimmed();
    m_name->setText(name);
    auto refuse = [this](const QString &text, int flags) {
        const int answer = UtMessageBox(this, text, QString(), flags);
        m_name->setFocus();
        return answer;
    };
    if (name.isEmpty()) {
        refuse(QStringLiteral("Please enter a name"), kMbOk);
        return;
    }
    // The root folder of absolute paths keeps its name.
    const bool unchangedRoot = name == m_current && m_current == QLatin1String("/");
    if (m_kind == Drive) {
        if (!IsValidDriveName(name)) {
            refuse(QStringLiteral(
                       "Invalid name.\n\nThere are 2 valid forms for drive names.  A local drive's name will consist "
                       "of a letter followed by a colon.  For example, \"A:\" and \"C:\" (without the quotation "
                       "marks) are both valid names for local drives.  Network drive names can have a similar form, "
                       "or they can use the Universal Naming Convention: \"\\\\server\\share\".  For example, a share "
                       "name 'pics' on server 'Fred' would be written as \"\\\\Fred\\pics\" (again, without the "
                       "quotation marks).  The name supplied does not conform to either of these two forms."),
                   kMbOk | kMbIconError);
            return;
        }
    } else if (!unchangedRoot) {
        static const QString forbidden = QStringLiteral("\\/:*?\"<>");
        for (QChar c : name)
            if (forbidden.contains(c)) {
                refuse(QStringLiteral("A filename cannot contain any of the following characters:\n\\/:*?\"<>"),
                       kMbOk | kMbIconError);
                return;
            }
    }
    if (name == m_current) {
        m_result = name;
        QDialog::accept();
        return;
    }
    bool clash = false;
    for (const QString &sibling : m_siblings)
        clash = clash || sibling.compare(name, Qt::CaseInsensitive) == 0;
    if (clash) {
        if (m_kind == Drive || m_kind == Folder) {
            refuse(QStringLiteral("This name is already in use.\n\nIf you wish to reuse this name, you should remap "
                                  "the contents of the first drive or folder into the second."),
                   kMbOk | kMbIconError);
            return;
        }
        if (refuse(QStringLiteral("This name is already in use.  If you use this name, two or more links will share "
                                  "the same file name.  Proceed anyway?"),
                   kMbOkCancel) != kIdOk)
            return;
    }
    m_result = name;
    QDialog::accept();
}
