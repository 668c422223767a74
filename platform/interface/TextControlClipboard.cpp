#include "TextControlClipboard.h"

#include <mutex>

#include "server/DisplayServer.h"

namespace TextControlClipboard {

namespace {

// Used only while no display server runs.
std::mutex sLock;
std::string sText;

} // namespace

void SetText(const std::string& text)
{
	if (DisplayServer* server = DisplayServer::Get()) {
		server->SetClipboardText(text);
		return;
	}
	std::lock_guard<std::mutex> guard(sLock);
	sText = text;
}

std::string Text()
{
	if (DisplayServer* server = DisplayServer::Get())
		return server->ClipboardText();
	std::lock_guard<std::mutex> guard(sLock);
	return sText;
}

} // namespace TextControlClipboard
