#include "ui/sglcolourdlg.h"

#include "core/profile.h"
#include "core/ui/messageservice.h"

#include <QColorDialog>

namespace {
const QString kCustomColoursSection = QStringLiteral("Custom Colours");
QString key(int i)
{
    return QStringLiteral("Custom Colour %1").arg(i);
}
} // namespace

void CQkSglColourDlg::LoadCustomColours()
{
    for (int i = 1; i <= 16; ++i) {
        const QString v = UtGetProfileString(UtTheAppProfile(), QString(), kCustomColoursSection, key(i), QString());
        if (v.isEmpty())
            continue; // keeps the chooser's own colour for the slot
        const ColorRef c = ParseRgbString(v, Rgb(255, 255, 255));
        QColorDialog::setCustomColor(i - 1, ColorRefToQColor(c));
    }
}

void CQkSglColourDlg::SaveCustomColours()
{
    for (int i = 1; i <= 16; ++i) {
        const QColor c = QColorDialog::customColor(i - 1);
        UtWriteProfileString(UtTheAppProfile(), QString(), kCustomColoursSection, key(i),
                             QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()));
    }
}

bool CQkSglColourDlg::DoModal(QWidget *parent, ColorRef *colour)
{
    LoadCustomColours();
    QColor chosen;
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QStringLiteral("%1,%2,%3").arg(GetRValue(*colour)).arg(GetGValue(*colour)).arg(GetBValue(*colour)), &answer))
            return false;
        chosen = ColorRefToQColor(ParseRgbString(answer, *colour));
    } else {
        if (!UtCanShowModalBoxes())
            return false;
        QColorDialog dlg(ColorRefToQColor(*colour), parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        chosen = dlg.selectedColor();
    }
    *colour = ColorRefFromQColor(chosen);
    SaveCustomColours();
    return true;
}
