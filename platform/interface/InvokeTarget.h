#pragma once

#include <Messenger.h>

// The target that a control or a menu item sends its message to. Left unset, the sender falls back
// to the window it stands in; a handler or looper that cannot be targeted leaves it unchanged.
inline status_t SetInvokeTarget(const BHandler* handler, const BLooper* looper, BMessenger* target,
	bool* hasTarget)
{
	if (handler == nullptr && looper == nullptr) {
		*hasTarget = false;
		*target = BMessenger();
		return B_OK;
	}
	status_t result = B_OK;
	BMessenger messenger(handler, looper, &result);
	if (result != B_OK)
		return result;
	*target = messenger;
	*hasTarget = true;
	return B_OK;
}
