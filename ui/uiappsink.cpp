#include "ui/uiappsink.h"

namespace {

class CDefaultUiAppSink : public CUiAppSink
{
public:
    QString AppFolder(int) override { return QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

CDefaultUiAppSink g_defaultSink;
CUiAppSink *g_sink = nullptr;   // not owned
QString g_imageFolder;

} // namespace

void SetUiAppSink(CUiAppSink *sink)
{
    g_sink = sink;
}

CUiAppSink &GetUiAppSink()
{
    return g_sink ? *g_sink : g_defaultSink;
}

void UiSetImageFolder(const QString &folder)
{
    g_imageFolder = folder;
}

QString UiImageFolder()
{
    return g_imageFolder;
}
