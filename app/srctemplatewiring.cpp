#include "app/srctemplatewiring.h"

#include "app/qkapp.h"
#include "app/servicelist.h"
#include "core/utfile.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "propbox/citationwindow.h"
#include "projects/ui/deffiles.h"
#include "sources/citationtext.h"
#include "sources/srctemplates.h"
#include "sources/srctemplatesinks.h"
#include "propbox/datactlenumquay.h"
#include "sources/ui/citationassessdlg.h"
#include "sources/ui/srctemplateui.h"

#include <QDialog>
#include <QDir>

namespace {

constexpr int kStandardTemplatesFolder = 24;
constexpr int kCustomTemplatesFolder = 25;

// The quality field's "<more options...>": the citation assessment dialog.
class CAppQuayAssess final : public CQuayAssessSink
{
public:
    bool EditAssessment(QWidget *parent, unsigned *mask) override
    {
        CCitationAssessDlg dialog(parent, *mask);
        if (RunSrcTemplateDialog(&dialog) != QDialog::Accepted)
            return false;
        *mask = dialog.Mask();
        return true;
    }
};
CAppQuayAssess g_appQuayAssess;

} // namespace

void RegisterAppSourceTemplates()
{
    CQkApp *app = QkApp();
    QString standard, custom;
    if (app) {
        // The common folder's copy wins; the installed collections stand in for it.
        app->GetAppFolder(kStandardTemplatesFolder, standard, true);
        QStringList files;
        if (!standard.isEmpty())
            UtListFiles(&files, standard + QStringLiteral("*.qkst"), QString(), true);
        QString installed;
        if (files.isEmpty() && app->GetInstallationFolder(installed) && !installed.isEmpty())
            standard = QDir(installed).filePath(QStringLiteral("Source Templates/Standard")) + u'/';
        app->GetAppFolder(kCustomTemplatesFolder, custom, true);
    }
    SetSrcTemplateFolders(standard, custom);
    RegisterSourceTemplateServices();
    RegisterSourceTemplateStart();
    SrcTemplateUiHost host;
    host.isDataOpen = [] { return QkApp() && QkApp()->IsDataOpen(); };
    host.isStandAloneFile = [] {
        return QkApp() && !QkApp()->IsProjectMode() && !QkApp()->GetDocPathName().isEmpty();
    };
    host.importFile = [](QWidget *parent) {
        return QkApp() && ImportDefinitionFile(parent, QkApp(), DefinitionKind::SourceTemplates, false);
    };
    host.exportFiles = [](QWidget *parent) {
        if (QkApp())
            ExportDefinitionItem(parent, QkApp(), DefinitionKind::SourceTemplates);
    };
    host.showHelp = [](const QString &topic) {
        if (QkApp())
            QkApp()->ShowHelpTopic(topic);
    };
    // The new source is the prepared citation's: the Citation Window opens on
    // the prepared citation (with the new-source note for beginners).
    host.showRecord = [](CRecordNode *record) {
        if (!QkApp() || !record)
            return;
        CDataNode *prepared = CDataNode::GetAutoCitation();
        if (prepared && prepared->GetLinkedRecord() == record)
            OpenCitationWindow(prepared, true, false, true, 0, true);
        else
            QkApp()->OpenWindow({.kind = WindowKind::PropertyBox, .verb = WindowVerb::ShowRecord, .record = record});
    };
    SetSrcTemplateUiHost(host);
    SetQuayAssessSink(&g_appQuayAssess);
}

void UnregisterAppSourceTemplates()
{
    if (&GetQuayAssessSink() == &g_appQuayAssess)
        SetQuayAssessSink(nullptr);
    SetSrcTemplateUiHost(SrcTemplateUiHost());
    UnregisterSourceTemplateStart();
    UnregisterSourceTemplateServices();
    SetSrcTemplateFolders(QString(), QString());
}

std::vector<bool> AppSourceTemplatesInPlace()
{
    return {&GetCitationFieldSink() == SourceTemplateCitationFields(),
            &GetSourceTemplateSink() == SourceTemplateRecordSink(), &GetSourceDataSink() == SourceTemplateDataSink(),
            SinkInPlace(GetSrtStartSink, SetSrtStartSink), SinkInPlace(GetQuayAssessSink, SetQuayAssessSink)};
}
