#pragma once

// The helpers of the shell's own command registration (appcommands.cpp): a
// short form of adding a command and the two rules most commands follow.

#include "app/appcommandregistry.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"

#include <functional>
#include <utility>

struct AppCommandAdder
{
    CAppCommandRegistry *registry;   // not owned

    void operator()(int id, CCommandRegistry::Handler handler, CCommandRegistry::UpdateHandler update = {}) const
    {
        registry->AddCommand(id, std::move(handler), std::move(update));
    }
};

// Enabled while a file or project is open.
inline CCommandRegistry::UpdateHandler AppDataOpenRule(CQkApp *app)
{
    return [app](CCmdUI &ui) { ui.enabled = app && app->IsDataOpen(); };
}

// Wraps a handler so that it does nothing without an open file.
inline auto AppDataOpenGuard(CQkApp *app)
{
    return [app](std::function<void()> fn) {
        return [app, fn] {
            if (app && app->IsDataOpen())
                fn();
        };
    };
}

// The answer of the commands that only work inside a project.
inline auto AppProjectOnlyNotice(QWidget *frame)
{
    return [frame] {
        UtMessageBox(frame, QStringLiteral("This feature is only available within the context of a Lindorel project."));
    };
}
