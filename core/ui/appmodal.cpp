#include "core/ui/appmodal.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include <QDialog>

namespace {
std::function<void(QDialog *)> &DialogPreparer()
{
    static std::function<void(QDialog *)> preparer;
    return preparer;
}
} // namespace

void AppSetDialogPreparer(std::function<void(QDialog *)> preparer)
{
    DialogPreparer() = std::move(preparer);
}

bool AppPromptOpenFile(QWidget *parent, const QString &title, const QString &filter, const QString &start,
                       QString *out, QFileDialog::Options options)
{
    if (CUtDialogScript *script = CUtDialogScript::Active())
        return script->Answer(start, out) && !out->isEmpty();
    if (!UtCanShowModalBoxes())
        return false;
    const QString file = QFileDialog::getOpenFileName(parent, title, start, UtQtFileFilter(filter), nullptr, options);
    if (file.isEmpty())
        return false;
    *out = file;
    return true;
}

bool AppPromptOpenFiles(QWidget *parent, const QString &title, const QString &filter, const QString &start,
                        QStringList *out)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(start, &answer))
            return false;
        const QStringList files = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (files.isEmpty())
            return false;
        *out = files;
        return true;
    }
    if (!UtCanShowModalBoxes())
        return false;
    const QStringList files = QFileDialog::getOpenFileNames(parent, title, start, UtQtFileFilter(filter));
    if (files.isEmpty())
        return false;
    *out = files;
    return true;
}

int AppExecDialog(QDialog *dialog)
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        if (DialogPreparer())
            DialogPreparer()(dialog);
        QString answer;
        const bool ok = script->Answer(dialog->objectName(), &answer) &&
                        answer.compare(QLatin1String("cancel"), Qt::CaseInsensitive) != 0;
        if (ok) {
            dialog->accept();
            return dialog->result();
        }
        dialog->reject();
        return QDialog::Rejected;
    }
    if (!UtCanShowModalBoxes())
        return QDialog::Rejected;
    return dialog->exec();
}
