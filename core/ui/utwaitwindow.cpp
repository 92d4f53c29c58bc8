#include "core/ui/utwaitwindow.h"

#include "core/ui/progressdlg.h"
#include "core/utnetwait.h"

#include <QApplication>
#include <QPointer>

namespace {

class UtWaitWindow : public CUtWaitSink
{
public:
    void Show(const QString &text) override
    {
        Hide();
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        m_window = new CUtProgressDlg(nullptr);
        m_window->setWindowTitle(QCoreApplication::applicationName());
        m_window->CreateModeless(nullptr, false, false);
        m_window->SetStepText(text);
        m_window->SetMarquee(true);
    }
    bool IsCancelled() const override { return m_window && m_window->IsCancelled(); }
    void Hide() override
    {
        if (!m_window)
            return;
        m_window->Close();
        delete m_window.data();
        m_window = nullptr;
    }

private:
    QPointer<CUtProgressDlg> m_window;   // owned while shown
};

UtWaitWindow g_utWaitWindow;

} // namespace

void UtInitWaitWindow()
{
    SetUtWaitSink(&g_utWaitWindow);
}

void UtShutdownWaitWindow()
{
    if (&GetUtWaitSink() == &g_utWaitWindow) {
        g_utWaitWindow.Hide();
        SetUtWaitSink(nullptr);
    }
}
