#include "app/appfiledlg_p.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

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
