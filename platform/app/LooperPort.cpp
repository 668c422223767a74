#include "LooperPort.h"

#include <AppDefs.h>
#include <Message.h>

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint64> dispatchedMessages{0};

// Beyond this, a timeout means "never" and the clock arithmetic stays safe.
constexpr bigtime_t kForever = bigtime_t(1) << 52;

template <typename Condition>
bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
             bigtime_t timeout, Condition condition)
{
	if (timeout >= kForever) {
		changed.wait(lock, condition);
		return true;
	}
	return changed.wait_for(lock, std::chrono::microseconds(timeout), condition);
}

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
		if (timeout <= 0 || self == fLoopThread)
			return B_WOULD_BLOCK;
		bool room = WaitFor(fQueueChanged, lock, timeout,
		                    [this] { return fClosed || fQueue.size() < fCapacity; });
		if (fClosed)
			return B_BAD_PORT_ID;
		if (!room)
			return B_TIMED_OUT;
	}
	fQueue.push_back(std::move(entry));
	fQueueChanged.notify_all();
	return B_OK;
}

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
	return fQueue.empty() && (!fDispatching || fWaitingModally);
}

status_t LooperPort::Lock(bigtime_t timeout)
{
	thread_id self = find_thread(nullptr);
	std::unique_lock<std::mutex> lock(fMutex);
	if (fClosed)
		return B_BAD_VALUE;
	if (fOwner == self) {
		fNesting++;
		return B_OK;
	}
	if (fOwner != -1) {
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		bool free =
		    WaitFor(fLockReleased, lock, timeout, [this] { return fClosed || fOwner == -1; });
		if (fClosed)
			return B_BAD_VALUE;
		if (!free)
			return B_TIMED_OUT;
	}
	fOwner = self;
	fNesting = 1;
	return B_OK;
}

void LooperPort::Unlock()
{
	UnlockFor(find_thread(nullptr));
}

void LooperPort::UnlockFor(thread_id thread)
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (fOwner != thread || fNesting == 0)
		return;
	if (--fNesting == 0) {
		fOwner = -1;
		fLockReleased.notify_one();
	}
}

int32 LooperPort::UnlockCompletely()
{
	thread_id self = find_thread(nullptr);
	std::lock_guard<std::mutex> lock(fMutex);
	if (fOwner != self)
		return 0;
	int32 levels = fNesting;
	fNesting = 0;
	fOwner = -1;
	fLockReleased.notify_one();
	return levels;
}

thread_id LooperPort::LockingThread() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner;
}

int32 LooperPort::CountLocks() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fNesting;
}

bool LooperPort::IsLockedByCaller() const
{
	thread_id self = find_thread(nullptr);
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner == self;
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
		fOwner = -1;
		fNesting = 0;
		dropped.swap(fQueue);
		fQueueChanged.notify_all();
		fLockReleased.notify_all();
	}
}

bool LooperPort::IsClosed() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fClosed;
}
