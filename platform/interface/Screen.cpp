/*
 * Ignores both constructor arguments; Frame asks ServerConnection at each call.
 */
#include <Screen.h>

#include "server/ServerConnection.h"

BScreen::BScreen(screen_id) {}

BScreen::BScreen(BWindow*) {}

BRect BScreen::Frame() const
{
	return ServerConnection::ScreenFrame();
}
