#include <Screen.h>

#include "server/DisplayServer.h"
#include "server/backend/memory/MemoryBackend.h"

BScreen::BScreen(screen_id)
{
}

BScreen::BScreen(BWindow*)
{
}

BRect BScreen::Frame() const
{
	if (DisplayServer* server = DisplayServer::Get())
		return server->ScreenFrame();
	return BRect(0, 0, MemoryBackend::kScreenWidth - 1, MemoryBackend::kScreenHeight - 1);
}
