// The features' window libraries in their fixed order: each adds its own
// commands and tool windows to the main frame's registry. A new feature adds
// its Register<Feature>Ui here, and nowhere else in the shell.

#include "app/appcommandregistry.h"

#include "diagram/ui/diagramui.h"
#include "familysearch/ui/familysearchui.h"
#include "import/ui/importui.h"
#include "map/ui/mapui.h"
#include "media/ui/mediaui.h"
#include "model/ui/modelui.h"
#include "query/ui/queryui.h"
#include "report/ui/reportui.h"
#include "websearch/ui/websearchui.h"

void RegisterFeatureUis(CAppCommandRegistry &registry)
{
    const struct
    {
        const char *owner;
        void (*add)(CCommandRegistry &);
    } features[] = {{"import", RegisterImportUi},      {"familysearch", RegisterFamilySearchUi},
                    {"model", RegisterModelUi},        {"diagram", RegisterDiagramUi},
                    {"media", RegisterMediaUi},        {"query", RegisterQueryUi},
                    {"report", RegisterReportUi},      {"map", RegisterMapUi},
                    {"websearch", RegisterWebSearchUi}};
    for (const auto &feature : features) {
        registry.SetOwner(QString::fromLatin1(feature.owner));
        feature.add(registry);
    }
}
