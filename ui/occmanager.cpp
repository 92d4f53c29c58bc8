#include "ui/occmanager.h"

#include "prefs/prefvalues.h"

#include <QFont>
#include <QWidget>

#include <cstdlib>

bool CQkOccManager::PrepareDialog(QWidget *dialog)
{
    if (!m_request || !dialog)
        return false;
    m_request = false;
    dialog->setFont(PropertyBoxFont());
    return true;
}

QFont CQkOccManager::PropertyBoxFont()
{
    QFont font;
    const LogFont &lf = Prefs::razFont;
    if (!lf.lfFaceName.isEmpty())
        font.setFamily(lf.lfFaceName);
    // The preference keeps the height in twentieths of a point.
    const int points = std::abs(lf.lfHeight) / 20;
    if (points > 0)
        font.setPointSize(points);
    return font;
}

CQkOccManager &GetOccManager()
{
    static CQkOccManager manager;
    return manager;
}
