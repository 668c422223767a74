#pragma once

#include <OS.h>

class BHandler;
class BLooper;
class BMessage;

// Names a looper, and optionally one of its handlers, by id rather than by pointer: once the
// looper has quit, sending fails with B_BAD_PORT_ID and touches nothing.
class BMessenger {
public:
	BMessenger();
	// The handler must belong to a looper (B_BAD_HANDLER), and to the given one if both are given
	// (B_MISMATCHED_VALUES). With only a looper, messages go to its preferred handler.
	BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
	           status_t* result = nullptr);
	BMessenger(const BMessenger& other) = default;
	BMessenger& operator=(const BMessenger& other) = default;
	~BMessenger();

	status_t SetTo(const BHandler* handler, const BLooper* looper = nullptr);

	bool IsValid() const;
	bool IsTargetLocal() const { return true; }
	// The handler (null for the preferred one) and its looper, or nulls when the looper is gone.
	// The pointers are only safe to use with the looper locked.
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;
	status_t LockTargetWithTimeout(bigtime_t timeout) const;

	// Queues a copy; waits up to the timeout for room in a full queue (never on the target's own
	// thread). B_BAD_PORT_ID when the target is gone, B_BAD_HANDLER when its handler has left.
	// Replies are not offered; replyTo is accepted and left unused.
	status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }
	bool operator<(const BMessenger& other) const;

private:
	int32 fLooperId = -1;
	int32 fHandlerToken;
};
