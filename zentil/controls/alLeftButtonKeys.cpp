#include "alLeftButtonKeys.h"

#include <Button.h>
#include <InterfaceDefs.h>

bool alLeftButtonKeys::Sends(const char* bytes, int32 numBytes)
{
	return bytes != nullptr && numBytes > 0 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE);
}

void alLeftButtonKeys::ReplaceMessage(BButton* button, BMessage** actionMessage, BMessage* action)
{
	// Handing the button its own message again must not delete it.
	if (action != button->Message())
		button->SetMessage(action);
	*actionMessage = action;
}
