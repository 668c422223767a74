#pragma once

// What controls and menu items share: a message, and the target that Invoke sends a copy of it
// to. Left without a target, an invoker sends to the looper its subclass names as the default
// (a control's window, a menu item's window), or cannot send at all.

#include <memory>

#include <Messenger.h>

class BHandler;
class BLooper;
class BMessage;

class BInvoker {
public:
	BInvoker();
	// Takes the message.
	BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
	BInvoker(BMessage* message, BMessenger target);
	virtual ~BInvoker();

	BInvoker(const BInvoker&) = delete;
	BInvoker& operator=(const BInvoker&) = delete;

	// Takes the message; the previous one is deleted.
	virtual status_t SetMessage(BMessage* message);
	BMessage* Message() const { return fMessage.get(); }
	uint32 Command() const;

	// A null handler and looper clear the target, so the default takes over again; a handler or
	// looper that cannot be targeted leaves the target as it was and says why.
	virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
	virtual status_t SetTarget(BMessenger messenger);
	bool IsTargetLocal() const;
	// The handler the messages go to (a looper's own for a looper), and its looper.
	BHandler* Target(BLooper** looper = nullptr) const;
	BMessenger Messenger() const;

	// Sends a copy of `message`, or of the invoker's own message when null. B_BAD_VALUE when
	// there is none to send or nowhere to send it, an error of the messenger when the target
	// is gone.
	virtual status_t Invoke(BMessage* message = nullptr);

protected:
	// Where the messages go while no target is set; null for nowhere.
	virtual BLooper* DefaultLooper() const { return nullptr; }

private:
	std::unique_ptr<BMessage> fMessage;
	BMessenger fTarget;
	bool fHasTarget = false;
};
