#pragma once

// Where a calculation sends what it has to say, all through messengers: a post to a window or
// looper that has gone fails without effect, so no part of the calculation keeps an address.

#include <Messenger.h>

struct CalculationLinks {
	// Hears CONST_EXECDone at the end, which names the calculation by its id.
	BMessenger mainWindow;
	// Hears a CONST_EXECDone without a window, to set the cursor back, when the main window may
	// have gone before it could read its notice.
	BMessenger application;
	// Message 67 per progress step, and B_QUIT_REQUESTED at the end.
	BMessenger progressWindow;
	// The looper "Master Matrix Calculator": message 3 per worker, message 2 at the end.
	BMessenger looper;
};
