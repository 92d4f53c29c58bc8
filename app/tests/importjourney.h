#pragma once

// What the import journeys share: the user making a project from another
// program's file (Project Window > New Project, the wizard's other-program
// import, the name page, Finish) and the progress window's step titles as
// they were shown.

#include "app/tests/appfixture.h"

#include "core/ui/progressdlg.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>

#include <functional>
#include <memory>
#include <optional>

class ImportJourney : public AppTest
{
protected:
    struct WizardAnswers
    {
        std::optional<QString> mediaFolder;   // typed into the import page when given
        // Called after each Next from the import page (the page it reached is
        // current); a page before the name page is answered here.
        std::function<void(CNewProjectDlg &)> afterNext;
    };

    // The user: New Project in the Project Window, then the wizard with the
    // other-program import of the file under the name; the Project Window's
    // projects folder in *projectsFolder, the messages shown by a Next that
    // did not reach the name page in *refused (empty when it finished).
    void DriveWizard(const QString &file, const QString &name, QString *projectsFolder, QString *refused,
                     WizardAnswers answers = {})
    {
        m_user.reset();   // the driver before is no longer the active one
        m_user = std::make_unique<CProjectModalDriver>([=, this](QDialog &dialog) {
            if (auto *window = dynamic_cast<CProjectDlg *>(&dialog)) {
                *projectsFolder = window->ProjectsFolder();
                window->show();
                window->findChild<QPushButton *>(QStringLiteral("1702"))->click();
                return window->result();
            }
            if (auto *wizard = dynamic_cast<CNewProjectDlg *>(&dialog)) {
                wizard->show();
                auto *import = static_cast<CProjPageImport *>(wizard->page(CNewProjectDlg::PageImport));
                wizard->findChild<QRadioButton *>(QStringLiteral("2517"))->setChecked(true);
                import->PathEdit()->setText(QDir::toNativeSeparators(file));
                if (answers.mediaFolder)
                    import->MediaFolderEdit()->setText(QDir::toNativeSeparators(*answers.mediaFolder));
                const int mark = Script().Count();
                wizard->next();
                if (answers.afterNext)
                    answers.afterNext(*wizard);
                if (wizard->currentId() != int(CNewProjectDlg::PageLoc)) {
                    if (refused)
                        *refused = Script().Texts().mid(mark).join(u'|');
                    wizard->reject();
                    return int(QDialog::Rejected);
                }
                auto *loc = static_cast<CProjPageLoc *>(wizard->page(CNewProjectDlg::PageLoc));
                loc->NameEdit()->setText(name);
                wizard->button(QWizard::FinishButton)->click();
                return wizard->result();
            }
            return int(QDialog::Rejected);
        });
    }

    // The titles of the progress windows shown while it lives, each once, in
    // the order they came.
    class ProgressSteps
    {
    public:
        ProgressSteps()
        {
            m_watch.setInterval(0);
            QObject::connect(&m_watch, &QTimer::timeout, [this] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *dialog = qobject_cast<CUtProgressDlg *>(w); dialog && dialog->isVisible())
                        if (!m_titles.contains(dialog->TitleText()))
                            m_titles << dialog->TitleText();
            });
            m_watch.start();
        }
        void Stop() { m_watch.stop(); }
        const QStringList &Titles() const { return m_titles; }

    private:
        QTimer m_watch;
        QStringList m_titles;
    };

    std::unique_ptr<CProjectModalDriver> m_user;
};
