/*
 * Passes clipboard text to and from the display server, falling back to a string guarded by a
 * mutex, since threads of several windows may copy and paste at once.
 */
#include "TextControlClipboard.h"

#include <mutex>

#include "server/ServerConnection.h"

namespace TextControlClipboard {

namespace {

// Used only while no display server runs.
std::mutex sLock;
std::string sText;

} // namespace

void SetText(const std::string& text)
{
	if (ServerConnection::SetClipboardText(text))
		return;
	std::lock_guard<std::mutex> guard(sLock);
	sText = text;
}

std::string Text()
{
	std::string text;
	if (ServerConnection::GetClipboardText(&text))
		return text;
	std::lock_guard<std::mutex> guard(sLock);
	return sText;
}

} // namespace TextControlClipboard
