// The application's answers to the report factory's questions, and the
// menus' opener.

#include "report/engine/rptopen.h"

#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include <QFileInfo>

namespace {

CRptOpenSink g_noAnswers;
CRptOpenSink *g_openSink = nullptr;

}   // namespace

void SetRptOpenSink(CRptOpenSink *sink)
{
    g_openSink = sink;
}

CRptOpenSink &GetRptOpenSink()
{
    return g_openSink ? *g_openSink : g_noAnswers;
}

bool OpenReportFile(const QString &nameOrPath, int location, bool isPath)
{
    const QString name = isPath ? QFileInfo(nameOrPath).completeBaseName() : nameOrPath;
    QString error;
    CNewReport *report = OpenReport(name, location, error, 2);
    if (!report && !error.isEmpty())
        GetRptOpenSink().Message(error);
    return report != nullptr;
}
