#include "model/ui/modeldlgsink.h"

#include <QDir>

namespace {

class CDefaultModelDialogsSink final : public CModelDialogsSink
{
public:
    void ShowHelpTopic(const QString &) override {}
    void ShowHelpContext(int) override {}
    void Broadcast(BroadcastHint) override {}
    void PostInstanceBroadcast(int) override {}
    QString LanguagePacksFolder() override { return QString(); }
    QString LanguageDisplayName(const QString &code) override { return code; }
    bool CanOpenFactSetsDialog() override { return false; }
    void OpenFactSetsDialog(QWidget *) override {}
    bool ChooseFamily(QWidget *, CRecordNode *, CRecordNode **family) override
    {
        if (family)
            *family = nullptr;
        return false;
    }
};

CDefaultModelDialogsSink g_defaultModelDialogsSink;
CModelDialogsSink *g_modelDialogsSink = nullptr;   // not owned

} // namespace

void SetModelDialogsSink(CModelDialogsSink *sink)
{
    g_modelDialogsSink = sink;
}

CModelDialogsSink &GetModelDialogsSink()
{
    return g_modelDialogsSink ? *g_modelDialogsSink : g_defaultModelDialogsSink;
}

QStringList ListLanguagePacks()
{
    const QString folder = GetModelDialogsSink().LanguagePacksFolder();
    if (folder.isEmpty())
        return {};
    QStringList out;
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : names) {
        if (n.size() > 2)
            out.append(n);
    }
    return out;
}
