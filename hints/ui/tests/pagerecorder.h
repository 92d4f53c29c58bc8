#pragma once

// Records the hint pages the hint windows open, by the roads they take: the
// Web Search window (the web-search sink's ShowInWebSearch, which asks for the
// window by its kind) and the desktop browser (the desktop's one opener).
// While it lives it is the web-search sink and the desktop's opener.

#include "core/ui/utshell.h"
#include "websearch/ui/websearchuisink.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace HintsTest {

class CPageRecorder final : public CWebSearchUiSink
{
public:
    CPageRecorder() : m_saved(&GetWebSearchUiSink())
    {
        SetWebSearchUiSink(this);
        UtSetDesktopOpener([this](const QUrl &url, QString *) {
            opened.append({url.toString(), true});
            return true;
        });
    }
    ~CPageRecorder() override
    {
        UtSetDesktopOpener({});
        SetWebSearchUiSink(m_saved);
    }
    CPageRecorder(const CPageRecorder &) = delete;
    CPageRecorder &operator=(const CPageRecorder &) = delete;

    void ShowInWebSearch(const QString &address) override { opened.append({address, false}); }

    // Each page: its address, and whether it went to the desktop browser.
    QList<QPair<QString, bool>> opened;

private:
    CWebSearchUiSink *m_saved;   // not owned
};

} // namespace HintsTest
