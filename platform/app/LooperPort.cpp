/*
 * Holds the state a looper shares with other threads: the message queue, the token map, the loop's
 * progress and the looper lock. Push adds at the back and TakeNext takes from the front, both
 * waiting on one condition variable, while a second one reports the end of the loop. fMutex guards
 * these fields and is separate from the looper lock. Once Close has run, Push fails and TakeNext
 * returns false.
 */
#include "LooperPort.h"

#include <AppDefs.h>
#include <Message.h>

#include <TimedWait.h>

#include <atomic>

namespace {

std::atomic<uint64> dispatchedMessages{0};

} // namespace

LooperPort::LooperPort(const char* name, int32 capacity)
    : fName(name != nullptr ? name : ""),
      fCapacity(capacity > 0 ? static_cast<size_t>(capacity) : B_LOOPER_PORT_DEFAULT_CAPACITY)
{
}

std::string LooperPort::Name() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fName;
}

void LooperPort::SetName(const char* name)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fName = name != nullptr ? name : "";
}

uint64 LooperPort::DispatchedMessageCount()
{
	return dispatchedMessages.load();
}

status_t LooperPort::Push(QueuedMessage&& entry, bigtime_t timeout)
{
	thread_id self = find_thread(nullptr);
	std::unique_lock<std::mutex> lock(fMutex);
	if (fClosed)
		return B_BAD_PORT_ID;
	if (fQueue.size() >= fCapacity) {
		// The loop's thread is the one that empties the queue, so if it waited here, room would
		// never come.
		if (timeout <= 0 || self == fLoopThread)
			return B_WOULD_BLOCK;
		bool room = WaitWithTimeout(fQueueChanged, lock, timeout,
		                            [this] { return fClosed || fQueue.size() < fCapacity; });
		// Close also ends the wait, so it is tested before the timeout.
		if (fClosed)
			return B_BAD_PORT_ID;
		if (!room)
			return B_TIMED_OUT;
	}
	fQueue.push_back(std::move(entry));
	fQueueChanged.notify_all();
	return B_OK;
}

// The caller must hold fMutex, as TakeNext does. The notification tells senders waiting on a full
// queue that there is room.
bool LooperPort::TakeFirst(QueuedMessage* entry)
{
	if (fQueue.empty())
		return false;
	*entry = std::move(fQueue.front());
	fQueue.pop_front();
	fQueueChanged.notify_all();
	return true;
}

bool LooperPort::TakeNext(QueuedMessage* entry)
{
	std::unique_lock<std::mutex> lock(fMutex);
	fQueueChanged.wait(lock, [this] { return fClosed || fQuitRequested || !fQueue.empty(); });
	// A quit wins over queued messages: those still waiting are not dispatched.
	if (fClosed || fQuitRequested)
		return false;
	TakeFirst(entry);
	fDispatching = true;
	return true;
}

void LooperPort::FinishDispatch()
{
	std::lock_guard<std::mutex> lock(fMutex);
	dispatchedMessages++;
	fDispatching = false;
}

void LooperPort::NoteNestedDispatch()
{
	// Leaves fDispatching alone, as the outer message is still being handled.
	dispatchedMessages++;
}

int32 LooperPort::CountQueued() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return static_cast<int32>(fQueue.size());
}

void LooperPort::SetLoopThread(thread_id thread)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fLoopThread = thread;
	fLoopRunning = true;
}

thread_id LooperPort::LoopThread() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fLoopThread;
}

bool LooperPort::LoopRunning() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fLoopRunning;
}

bool LooperPort::RequestQuit()
{
	std::lock_guard<std::mutex> lock(fMutex);
	// Only the first caller gets true, so just one thread goes on to wait for the loop and delete
	// the looper.
	bool first = !fQuitRequested;
	fQuitRequested = true;
	fQueueChanged.notify_all();
	return first;
}

bool LooperPort::QuitRequested() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fQuitRequested;
}

void LooperPort::MarkLoopEnded()
{
	std::lock_guard<std::mutex> lock(fMutex);
	fLoopRunning = false;
	fDispatching = false;
	fLoopEnded.notify_all();
}

void LooperPort::WaitUntilLoopEnded()
{
	std::unique_lock<std::mutex> lock(fMutex);
	fLoopEnded.wait(lock, [this] { return !fLoopRunning; });
}

void LooperPort::SetWaitingModally(bool waiting)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fWaitingModally = waiting;
	fModalWaitAnswered = false;
}

void LooperPort::RestoreWaitingModally(bool waiting)
{
	std::lock_guard<std::mutex> lock(fMutex);
	// If the looper was waiting before a nested dispatch and that dispatch answered the wait, true
	// && !true gives false and the mark stays off.
	fWaitingModally = waiting && !fModalWaitAnswered;
}

void LooperPort::NoteModalWaitAnswered()
{
	std::lock_guard<std::mutex> lock(fMutex);
	fWaitingModally = false;
	fModalWaitAnswered = true;
}

bool LooperPort::ExchangeWaitingModally(bool waiting)
{
	std::lock_guard<std::mutex> lock(fMutex);
	bool old = fWaitingModally;
	fWaitingModally = waiting;
	return old;
}

bool LooperPort::IsIdle() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (!fLoopRunning)
		return true;
	// A looper inside a modal wait counts as idle although its message is unfinished, but only
	// while nothing is queued.
	return fQueue.empty() && (!fDispatching || fWaitingModally);
}

void LooperPort::AddHandler(int32 token, BHandler* handler)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fHandlers[token] = handler;
}

void LooperPort::RemoveHandler(int32 token)
{
	std::lock_guard<std::mutex> lock(fMutex);
	fHandlers.erase(token);
}

BHandler* LooperPort::HandlerFor(int32 token) const
{
	std::lock_guard<std::mutex> lock(fMutex);
	auto found = fHandlers.find(token);
	return found == fHandlers.end() ? nullptr : found->second;
}

void LooperPort::Close()
{
	std::deque<QueuedMessage> dropped;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fClosed = true;
		fHandlers.clear();
		// Swapped out so that the dropped messages are destroyed after fMutex is released.
		dropped.swap(fQueue);
		fQueueChanged.notify_all();
	}
	fLock.Close();
}

bool LooperPort::IsClosed() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fClosed;
}
