#include "app/broadcastsink.h"

#include "app/qkapp.h"

CQkBroadcastSink::CQkBroadcastSink()
{
    if (CQkApp *app = QkApp())
        app->AddBroadcastSink(this);
}

CQkBroadcastSink::~CQkBroadcastSink()
{
    if (CQkApp *app = QkApp())
        app->RemoveBroadcastSink(this);
    m_next = nullptr;
}
