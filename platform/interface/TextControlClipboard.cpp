#include "TextControlClipboard.h"

#include <mutex>

namespace TextControlClipboard {

namespace {

std::mutex sLock;
std::string sText;

}  // namespace

void SetText(const std::string& text)
{
	std::lock_guard<std::mutex> guard(sLock);
	sText = text;
}

std::string Text()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sText;
}

}  // namespace TextControlClipboard
