/*
 * Addresses a looper, and optionally one of its handlers, by a pair of numbers, so a messenger can
 * be copied freely and outlive its target. SetTo takes the numbers from live objects; later calls
 * look the looper id up in LooperRegistry afresh and work on the port it returns. The shared
 * pointer keeps that port alive for the length of the call, even if the looper ends meanwhile.
 */
#include "Messenger.h"

#include "LooperPort.h"
#include "LooperRegistry.h"

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <memory>

BMessenger::BMessenger() : fHandlerToken(kPreferredHandlerToken) {}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
    : BMessenger()
{
	status_t status = SetTo(handler, looper);
	if (result != nullptr)
		*result = status;
}

BMessenger::~BMessenger() = default;

status_t BMessenger::SetTo(const BHandler* handler, const BLooper* looper)
{
	// Reset before any check, so a failed call leaves no trace of the previous target.
	fLooperId = -1;
	fHandlerToken = kPreferredHandlerToken;
	if (handler == nullptr && looper == nullptr)
		return B_BAD_VALUE;
	if (handler != nullptr) {
		BLooper* owner = handler->Looper();
		if (owner == nullptr)
			return B_BAD_HANDLER;
		if (looper != nullptr && looper != owner)
			return B_MISMATCHED_VALUES;
		fLooperId = owner->RegistryId();
		fHandlerToken = handler->fToken;
		return B_OK;
	}
	fLooperId = looper->RegistryId();
	return B_OK;
}

bool BMessenger::IsValid() const
{
	std::shared_ptr<LooperPort> port = LooperRegistry::PortOf(fLooperId);
	// The preferred token names no particular handler, so only a specific one is looked up. The
	// answer is a snapshot: the target may go right after.
	return port != nullptr && !port->IsClosed() &&
	       (fHandlerToken == kPreferredHandlerToken || port->HandlerFor(fHandlerToken) != nullptr);
}

BHandler* BMessenger::Target(BLooper** looper) const
{
	std::shared_ptr<LooperPort> port = LooperRegistry::PortOf(fLooperId);
	BLooper* found = port != nullptr ? LooperRegistry::LooperOf(fLooperId) : nullptr;
	if (looper != nullptr)
		*looper = found;
	// With the preferred token the looper is still reported, so a null return alone does not mean
	// that the target is gone.
	if (found == nullptr || fHandlerToken == kPreferredHandlerToken)
		return nullptr;
	return port->HandlerFor(fHandlerToken);
}

bool BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	std::shared_ptr<LooperPort> port = LooperRegistry::PortOf(fLooperId);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	status_t status = port->LooperLock().Lock(timeout);
	// Lock's B_BAD_VALUE becomes the same code as a missing port; other results, such as a
	// timeout, pass through.
	return status == B_BAD_VALUE ? B_BAD_PORT_ID : status;
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler*, bigtime_t timeout) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	std::shared_ptr<LooperPort> port = LooperRegistry::PortOf(fLooperId);
	if (port == nullptr)
		return B_BAD_PORT_ID;
	// A looper that ends meanwhile drops its handlers as its port closes: that is a gone port,
	// not a gone handler.
	if (fHandlerToken != kPreferredHandlerToken && port->HandlerFor(fHandlerToken) == nullptr)
		return port->IsClosed() ? B_BAD_PORT_ID : B_BAD_HANDLER;
	QueuedMessage entry;
	entry.handlerToken = fHandlerToken;
	// The queue owns this copy, so the caller may change or destroy its message at once, as the
	// overload above does with its local one.
	entry.message = std::make_unique<BMessage>(*message);
	return port->Push(std::move(entry), timeout);
}

bool BMessenger::operator==(const BMessenger& other) const
{
	return fLooperId == other.fLooperId && fHandlerToken == other.fHandlerToken;
}

bool BMessenger::operator<(const BMessenger& other) const
{
	// The looper id decides first and the token breaks ties: (3, 9) sorts before (4, 1). Both
	// fields count, which keeps the order consistent with operator==.
	if (fLooperId != other.fLooperId)
		return fLooperId < other.fLooperId;
	return fHandlerToken < other.fHandlerToken;
}
