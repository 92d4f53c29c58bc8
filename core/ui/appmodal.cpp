#include "core/ui/appmodal.h"

#include "core/ui/messageservice.h"
#include "core/ui/modalservice.h"
#include "core/ui/utshell.h"

#include <QDialog>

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
    return GetModalService().RunDialog(*dialog, {});
}
