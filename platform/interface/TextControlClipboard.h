#pragma once

// Where the text fields copy to and paste from. The display backends offer no clipboard yet, so
// the text is kept for the process; fields of all windows share it.

#include <string>

namespace TextControlClipboard {

void SetText(const std::string& text);
std::string Text();

}  // namespace TextControlClipboard
