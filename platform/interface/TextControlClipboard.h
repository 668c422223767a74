#pragma once

// Where the text fields copy to and paste from: the desktop's clipboard through the display
// server (the headless display keeps the text for the process), or the process alone while no
// server runs.

#include <string>

namespace TextControlClipboard {

void SetText(const std::string& text);
std::string Text();

} // namespace TextControlClipboard
