// qkupgrade: run by an installation step as
//   qkupgrade -p<program folder> -d<data base> -s<shared base>
// No window, no event loop, no output; the exit code is always 0.

#include "upgrade/qkupgrade.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>

namespace {

// Nothing is reported to the user, not even a library's warning.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv); // for the arguments' decoding; no event loop runs
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    CQkUpgradeApp upgrade;
    return upgrade.Run(arguments);
}
