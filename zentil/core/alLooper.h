#pragma once

// A background looper that hands every message it receives to a handler of its own.

#include <Looper.h>

#include "alHandler.h"

class alLooper : public BLooper {
public:
	// Does not run yet: the owner sets Parent, calls Run() and posts messages.
	alLooper(void (*mr)(BMessage*, alHandler*), const char* name, int32 priority);
	virtual ~alLooper();

	virtual void MessageReceived(BMessage* message);
	// Clamped to 1..120, so the kernel never gets a priority outside that range.
	virtual void SetPriority(int32 priority);

	// Its Parent is this looper, so the function reaches the looper and the looper's Parent.
	alHandler* myHandler;
	// For the owner and the handler function; the looper neither reads nor owns it.
	char* Parent;
};
