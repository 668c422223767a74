#pragma once

#include <SupportDefs.h>

#include <string>

class BLooper;
class BMessage;

// Something that receives messages on a looper's thread. A handler belongs to at most one
// looper at a time (BLooper::AddHandler).
class BHandler {
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();

	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	BLooper* Looper() const { return fLooper; }
	void SetName(const char* name);
	// Null for a handler without a name.
	const char* Name() const;

	// By default hands the message to the next handler, or drops it at the end of the chain.
	virtual void MessageReceived(BMessage* message);

	void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const { return fNextHandler; }

	// Lock the looper this handler belongs to; false when it has none or it is gone.
	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

private:
	friend class BLooper;
	friend class BMessenger;

	std::string fName;
	bool fHasName = false;
	BLooper* fLooper = nullptr;
	BHandler* fNextHandler = nullptr;
	// Identifies the handler to messengers and queued messages without a pointer that may dangle.
	const int32 fToken;
};
