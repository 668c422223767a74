/*
 * Runs a message loop on one thread and settles which thread deletes the looper when it ends.
 * PostMessage queues a copy in the LooperPort; Loop takes it, locks the looper, and DispatchTaken
 * resolves the handler token and calls DispatchMessage. The port holds the queue, the lock and the
 * quit flag and can outlive the looper. Methods during which the looper may be deleted therefore
 * copy the shared pointer first and afterwards touch only the port.
 */
#include "Looper.h"

#include "LooperPort.h"
#include "LooperRegistry.h"

#include <Message.h>

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
    : BHandler(name), fPort(std::make_shared<LooperPort>(name, portCapacity)), fPriority(priority),
      fCreator(find_thread(nullptr))
{
	fHandlers.AddItem(static_cast<BHandler*>(this));
	fLooper = this;
	fPort->AddHandler(fToken, this);
	// The creating thread keeps this lock until the loop is started, so handlers can be added
	// before a message is dispatched.
	fPort->LooperLock().Lock(B_INFINITE_TIMEOUT);
	fRegistryId = LooperRegistry::Add(this, fPort);
}

BLooper::~BLooper()
{
	std::shared_ptr<LooperPort> port = fPort;
	// Deleted without Quit while the loop runs elsewhere: end the loop before the parts go.
	if (port->LoopRunning() && port->LoopThread() != find_thread(nullptr)) {
		port->RequestQuit();
		port->LooperLock().UnlockCompletely();
		port->WaitUntilLoopEnded();
	}
	LooperRegistry::Remove(fRegistryId);
	port->Close();
	// The handlers are not deleted, only cut loose. The looper is in this list too, so its own
	// BHandler destructor finds no looper to leave.
	for (int32 i = 0; i < fHandlers.CountItems(); i++)
		static_cast<BHandler*>(fHandlers.ItemAt(i))->fLooper = nullptr;
	fHandlers.MakeEmpty();
	delete fCurrentMessage;
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler*)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	QueuedMessage entry;
	if (handler != nullptr) {
		if (handler->Looper() != this)
			return B_BAD_HANDLER;
		// The token is queued, not the pointer: if the handler leaves before its turn, the lookup
		// fails and the message is dropped.
		entry.handlerToken = handler->fToken;
	}
	entry.message = std::make_unique<BMessage>(*message);
	return fPort->Push(std::move(entry), 0);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	if (handler != nullptr)
		handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

BMessage* BLooper::DetachCurrentMessage()
{
	// With the field null, DispatchTaken has nothing to delete afterwards, which is how ownership
	// passes to the caller.
	BMessage* message = fCurrentMessage;
	fCurrentMessage = nullptr;
	return message;
}

void BLooper::AddHandler(BHandler* handler)
{
	if (handler == nullptr || handler->fLooper != nullptr)
		return;
	handler->fLooper = this;
	fHandlers.AddItem(handler);
	fPort->AddHandler(handler->fToken, handler);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == nullptr || handler == this || handler->fLooper != this)
		return false;
	fPort->RemoveHandler(handler->fToken);
	fHandlers.RemoveItem(handler);
	handler->fLooper = nullptr;
	// Otherwise messages posted without a handler would still go to one that has left.
	if (fPreferredHandler == handler)
		fPreferredHandler = nullptr;
	return true;
}

int32 BLooper::CountHandlers() const
{
	return fHandlers.CountItems();
}

BHandler* BLooper::HandlerAt(int32 index) const
{
	return static_cast<BHandler*>(fHandlers.ItemAt(index));
}

int32 BLooper::IndexOf(BHandler* handler) const
{
	return fHandlers.IndexOf(handler);
}

void BLooper::SetPreferredHandler(BHandler* handler)
{
	fPreferredHandler = handler != nullptr && handler->fLooper == this ? handler : nullptr;
}

bool BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

void BLooper::Unlock()
{
	fPort->LooperLock().Unlock();
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
	// Held by value: the looper may be deleted while this thread waits.
	std::shared_ptr<LooperPort> port = fPort;
	return port->LooperLock().Lock(timeout);
}

bool BLooper::IsLocked() const
{
	return fPort->LooperLock().HeldByCaller();
}

thread_id BLooper::LockingThread() const
{
	return fPort->LooperLock().Owner();
}

int32 BLooper::CountLocks() const
{
	return fPort->LooperLock().Nesting();
}

thread_id BLooper::Run()
{
	if (fPort->LoopRunning())
		return B_ALREADY_RUNNING;
	thread_id thread =
	    spawn_thread(LoopThreadEntry, Name() != nullptr ? Name() : "looper", fPriority, this);
	if (thread < 0)
		return thread;
	// Set before the new thread is resumed, so the loop never runs without its thread id on
	// record; a second Run is refused from here on.
	fPort->SetLoopThread(thread);
	// Released on the creator's behalf, since Run may be called from another thread. While this
	// lock is held the loop cannot dispatch anything.
	if (fHoldsCreationLock) {
		fHoldsCreationLock = false;
		fPort->LooperLock().UnlockFor(fCreator);
	}
	resume_thread(thread);
	return thread;
}

void BLooper::RunOnCallingThread()
{
	if (fPort->LoopRunning())
		return;
	fBorrowedThread = true;
	fPort->SetLoopThread(find_thread(nullptr));
	if (fHoldsCreationLock) {
		fHoldsCreationLock = false;
		fPort->LooperLock().UnlockFor(fCreator);
	}
	Loop();
}

int32 BLooper::LoopThreadEntry(void* data)
{
	static_cast<BLooper*>(data)->Loop();
	return 0;
}

void BLooper::Loop()
{
	// Kept by value: the looper may delete itself at the end of a message.
	std::shared_ptr<LooperPort> port = fPort;
	QueuedMessage entry;
	while (port->TakeNext(&entry)) {
		if (port->LooperLock().Lock(B_INFINITE_TIMEOUT) != B_OK) {
			port->FinishDispatch();
			break;
		}
		// Checked again under the lock: a quit may have been requested while this thread waited
		// for it, and the message just taken is then dropped undispatched.
		if (port->QuitRequested()) {
			port->LooperLock().Unlock();
			port->FinishDispatch();
			break;
		}
		DispatchTaken(entry.message.release(), entry.handlerToken);
		port->FinishDispatch();
		if (fDeleteWhenLoopEnds) {
			if (fBorrowedThread) {
				port->LooperLock().Unlock();
			} else {
				delete this;
			}
			// Goes through the local copy, since the looper may be deleted by now.
			port->MarkLoopEnded();
			return;
		}
		port->LooperLock().Unlock();
	}
	// Told to end from another thread, which deletes the looper once the loop has ended.
	port->MarkLoopEnded();
}

void BLooper::DispatchTaken(BMessage* message, int32 handlerToken)
{
	// Saved because DispatchQueuedMessage can nest one dispatch inside the handling of another
	// message.
	BMessage* outer = fCurrentMessage;
	fCurrentMessage = message;
	BHandler* handler = ResolveHandler(handlerToken);
	// A message for a handler that has left the looper is dropped.
	if (handler != nullptr)
		DispatchMessage(message, handler);
	delete fCurrentMessage;
	fCurrentMessage = outer;
}

BHandler* BLooper::ResolveHandler(int32 token) const
{
	if (token == kPreferredHandlerToken)
		return fPreferredHandler != nullptr ? fPreferredHandler : const_cast<BLooper*>(this);
	return fPort->HandlerFor(token);
}

bool BLooper::DispatchQueuedMessage(bigtime_t timeout, bool (*accept)(const BMessage*, void*),
                                    void* cookie)
{
	std::shared_ptr<LooperPort> port = fPort;
	if (port->LoopThread() != find_thread(nullptr) || !port->LooperLock().HeldByCaller())
		return false;
	QueuedMessage entry;
	auto accepts = [&](const BMessage& message) {
		return accept == nullptr || accept(&message, cookie);
	};
	if (!port->TakeMatching(&entry, timeout, accepts))
		return false;
	// Cleared for the nested dispatch so that IsIdle does not report the looper idle while the
	// handler works; restored afterwards unless the modal wait was answered meanwhile.
	bool waitingModally = port->ExchangeWaitingModally(false);
	DispatchTaken(entry.message.release(), entry.handlerToken);
	port->NoteNestedDispatch();
	port->RestoreWaitingModally(waitingModally);
	return true;
}

void BLooper::Quit()
{
	std::shared_ptr<LooperPort> port = fPort;
	if (port->LoopRunning() && port->LoopThread() == find_thread(nullptr)) {
		// Ends after the message in hand; Loop deletes the looper.
		fDeleteWhenLoopEnds = true;
		// Also makes a later quit from another thread back off, since its own RequestQuit then
		// returns false.
		port->RequestQuit();
		return;
	}
	if (!port->LooperLock().HeldByCaller() && port->LooperLock().Lock(B_INFINITE_TIMEOUT) != B_OK)
		return;
	if (!port->LoopRunning()) {
		delete this;
		return;
	}
	QuitFromAnotherThread();
}

void BLooper::QuitFromAnotherThread()
{
	std::shared_ptr<LooperPort> port = fPort;
	if (!port->RequestQuit()) {
		// Someone else is already ending it and waits for the lock to delete it.
		port->LooperLock().UnlockCompletely();
		return;
	}
	thread_id thread = port->LoopThread();
	// Read before the lock is given up; after that the owner may delete the looper.
	bool borrowed = fBorrowedThread;
	// The loop may be waiting for this very lock before it can see that it must end.
	port->LooperLock().UnlockCompletely();
	if (borrowed)
		return;
	// The loop's thread is waited for before the delete, so that no loop code still runs on the
	// object. The lock is then taken again, which fails if the looper is already gone.
	port->WaitUntilLoopEnded();
	wait_for_thread(thread, nullptr);
	if (port->LooperLock().Lock(B_INFINITE_TIMEOUT) == B_OK)
		delete this;
}

bool BLooper::QuitRequested()
{
	return true;
}

thread_id BLooper::Thread() const
{
	return fPort->LoopThread();
}

int32 BLooper::CountQueuedMessages() const
{
	return fPort->CountQueued();
}

BLooper* BLooper::LooperForThread(thread_id thread)
{
	return LooperRegistry::LooperForThread(thread);
}
