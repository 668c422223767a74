#pragma once

// What the three text buttons (left, right and stretching) share: which keys send their message,
// and the hand-over of a replacing message.

#include <SupportDefs.h>

class BButton;
class BMessage;

namespace alLeftButtonKeys {

bool Sends(const char* bytes, int32 numBytes);
void ReplaceMessage(BButton* button, BMessage** actionMessage, BMessage* action);

} // namespace alLeftButtonKeys
