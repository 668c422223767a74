/*
 * Keeps a message and a target, and delivers a copy of the message on request. Target, Messenger
 * and Invoke follow one order: a set target wins, and without one DefaultLooper() is asked at each
 * call, so the answer follows the subclass's current state.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message)
{
	SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target) : fMessage(message)
{
	SetTarget(target);
}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* message)
{
	// Passing the message already held must change nothing: reset with the same pointer would
	// delete it and keep a dangling one.
	if (message != fMessage.get())
		fMessage.reset(message);
	return B_OK;
}

uint32 BInvoker::Command() const
{
	return fMessage != nullptr ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	if (handler == nullptr && looper == nullptr) {
		fHasTarget = false;
		fTarget = BMessenger();
		return B_OK;
	}
	status_t result = B_OK;
	// Built in a local first, so a failure returns before the old target is touched.
	BMessenger messenger(handler, looper, &result);
	if (result != B_OK)
		return result;
	fTarget = messenger;
	fHasTarget = true;
	return B_OK;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
	// Even an empty messenger counts as a target here and shuts out the default looper.
	fTarget = messenger;
	fHasTarget = true;
	return B_OK;
}

bool BInvoker::IsTargetLocal() const
{
	return Messenger().IsTargetLocal();
}

BHandler* BInvoker::Target(BLooper** looper) const
{
	if (fHasTarget)
		return fTarget.Target(looper);
	BLooper* fallback = DefaultLooper();
	if (looper != nullptr)
		*looper = fallback;
	return fallback;
}

BMessenger BInvoker::Messenger() const
{
	if (fHasTarget)
		return fTarget;
	BLooper* fallback = DefaultLooper();
	return fallback != nullptr ? BMessenger(nullptr, fallback) : BMessenger();
}

status_t BInvoker::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fMessage.get();
	if (message == nullptr)
		return B_BAD_VALUE;
	BMessage copy(*message);
	if (fHasTarget)
		return fTarget.SendMessage(&copy, nullptr, 0);
	BLooper* fallback = DefaultLooper();
	if (fallback == nullptr)
		return B_BAD_VALUE;
	return fallback->PostMessage(&copy);
}
