#include "import/ui/importmediasubdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "import/genbox/importgdb.h"
#include "ui/dialogsize.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// string 89
constexpr const char kCareful[] =
    "Careful - are you sure?  Remember that you are giving the folder that corresponds to the CODE and NOT the "
    "location of the example file (unless the two happen to be the same).  Using the supplied value as subsitute "
    "for the code would imply that that there should be an example file at this location:\n\n%1\n\nHowever, the "
    "example file does not exist at that location.  Do you wish to proceed anyway?";

} // namespace

CImportMediaSubDlg::CImportMediaSubDlg(const QString &code, const QString &example, const QString &initialFolder,
                                       QWidget *parent)
    : QDialog(parent), m_code(code), m_example(example), m_initialFolder(initialFolder)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Import - Information Needed"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("The import file contains a special code used by Genbox to refer to a "
                                            "particular folder on your hard disk.  The location of one or more "
                                            "multimedia files is given in relation to this folder.  Please select "
                                            "the folder that corresponds to the code:"),
                             this);
    intro->setObjectName(QStringLiteral("2521"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Code:"), this), 0, 0);
    auto *codeLabel = new QLabel(QLatin1Char('"') + code + QLatin1Char('"'), this);
    codeLabel->setObjectName(QStringLiteral("2686"));
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(codeLabel, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Example:"), this), 1, 0);
    auto *exampleLabel = new QLabel(example, this);
    exampleLabel->setObjectName(QStringLiteral("2687"));
    exampleLabel->setWordWrap(true);
    exampleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(exampleLabel, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Folder:"), this), 2, 0);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("2245"));
    grid->addWidget(m_folder, 2, 1);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("2460"));
    browse->setAutoDefault(false);
    grid->addWidget(browse, 2, 2);
    layout->addLayout(grid);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    auto *skip = new QPushButton(QStringLiteral("Skip"), this);
    skip->setObjectName(QStringLiteral("3"));
    skip->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(skip);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_folder, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(skip, &QPushButton::clicked, this, [this] { OnSkip(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateOkButton();
    // Made narrow, the wrapped texts keep their room; as tall as its contents
    // at first: nothing to gain from more height.
    resize(560, UiSetDialogMinimumSize(this, 520, 560));
}

void CImportMediaSubDlg::UpdateOkButton() { m_ok->setEnabled(!m_folder->text().isEmpty()); }

void CImportMediaSubDlg::OnSkip() { done(kSkip); }

void CImportMediaSubDlg::OnBrowse()
{
    const QString typed = m_folder->text().trimmed();
    QString chosen;
    if (!UtBrowseForFolder(this, QStringLiteral("Select Folder"), &chosen, typed.isEmpty() ? m_initialFolder : typed,
                           QString()))
        return;
    m_initialFolder = chosen;
    m_folder->setText(chosen);
    UpdateOkButton();
}

void CImportMediaSubDlg::OnOK()
{
    const QString folder = m_folder->text().trimmed();
    if (folder.isEmpty() || !UtFolderExists(UtToSlashes(folder))) {
        UtMessageBox(this, QStringLiteral("Folder not found"));
        return;
    }
    int pos = 0;
    QString exampleCode;
    if (UtParseQuotedString(m_example, pos, exampleCode) && exampleCode.compare(m_code, Qt::CaseInsensitive) == 0) {
        const QString candidate = folder + m_example.mid(pos);
        if (!UtFileExists(UtToSlashes(candidate)) &&
            UtMessageBox(this, QString::fromLatin1(kCareful).arg(candidate), QString(),
                         kMbOkCancel | kMbIconWarning) != kIdOk)
            return;
    }
    m_chosen = folder;
    accept();
}

int RunImportMediaSubDialog(const QString &code, const QString &example, const QString &initialFolder,
                            QString *folder, QWidget *parent)
{
    CImportMediaSubDlg dialog(code, example, initialFolder, parent);
    int result = QDialog::Rejected;
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        while (script->Answer(dialog.objectName() + QLatin1Char(' ') + initialFolder, &answer)) {
            if (answer.compare(QLatin1String("skip"), Qt::CaseInsensitive) == 0) {
                dialog.OnSkip();
            } else if (answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0) {
                dialog.reject();
            } else {
                dialog.FolderEdit()->setText(answer);
                dialog.OnOK();
            }
            // The dialog stays (folder not found, or the warning cancelled):
            // the next answer is the user's next try.
            if (dialog.result() != QDialog::Rejected || answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0)
                break;
        }
        result = dialog.result();
    } else if (UtCanShowModalBoxes()) {
        result = dialog.exec();
    }
    if (result == QDialog::Accepted) {
        *folder = dialog.ChosenFolder();
        return CGdbImportHooks::kOk;
    }
    return result == CImportMediaSubDlg::kSkip ? CGdbImportHooks::kSkip : CGdbImportHooks::kCancel;
}

namespace {

class CGdbHooks final : public CGdbImportHooks
{
public:
    int AskMediaFolder(const QString &code, const QString &example, const QString &initialFolder,
                       QString *folder) override
    {
        return RunImportMediaSubDialog(code, example, initialFolder, folder, QApplication::activeWindow());
    }
};

CGdbHooks g_gdbHooks;

} // namespace

void RegisterGdbImportHooks() { SetGdbImportHooks(&g_gdbHooks); }
