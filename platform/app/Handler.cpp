/*
 * Gives each message receiver a token of its own, a link to its looper and a next handler to which
 * messages are passed on by default.
 */
#include "Handler.h"

#include <Looper.h>

#include <atomic>

namespace {

std::atomic<int32> nextHandlerToken{1};

} // namespace

BHandler::BHandler(const char* name) : fToken(nextHandlerToken++)
{
	SetName(name);
}

BHandler::~BHandler()
{
	// A looper is its own handler and RemoveHandler refuses it, so it is left out here.
	if (fLooper != nullptr && fLooper != this)
		fLooper->RemoveHandler(this);
}

void BHandler::SetName(const char* name)
{
	fHasName = name != nullptr;
	fName = name != nullptr ? name : "";
}

const char* BHandler::Name() const
{
	return fHasName ? fName.c_str() : nullptr;
}

void BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != nullptr && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}

void BHandler::SetNextHandler(BHandler* handler)
{
	fNextHandler = handler;
}

bool BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	// The copy makes sure that the lock released after a move is the one taken, not the new
	// looper's.
	BLooper* looper = fLooper;
	if (looper == nullptr)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The handler may have moved while the caller waited.
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

void BHandler::UnlockLooper()
{
	if (fLooper != nullptr)
		fLooper->Unlock();
}
