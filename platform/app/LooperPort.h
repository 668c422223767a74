#pragma once

// What of a looper must outlive it: its message queue, its lock and the state of its loop.
// Private to the app kit. Messengers and threads waiting for the lock hold a reference, so a
// looper that is deleted under them leaves them an error instead of freed memory.

#include <OS.h>
#include <OwnerLock.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class BHandler;
class BMessage;

// Whom a queued message is for: the looper's preferred handler, or one handler by token.
enum { kPreferredHandlerToken = -1 };

struct QueuedMessage {
	std::unique_ptr<BMessage> message;
	int32 handlerToken = kPreferredHandlerToken;
};

class LooperPort {
public:
	LooperPort(const char* name, int32 capacity);

	std::string Name() const;
	void SetName(const char* name);

	// ---- the queue ----
	// Queues the message unless the port is closed (B_BAD_PORT_ID). A full queue makes the
	// sender wait up to the timeout for room (B_WOULD_BLOCK for 0, else B_TIMED_OUT); the loop's
	// own thread never waits, since only it could make room.
	status_t Push(QueuedMessage&& entry, bigtime_t timeout);
	// Blocks the loop's thread until there is a message (true) or the loop must end (false).
	// Taking a message marks the loop busy until FinishDispatch.
	bool TakeNext(QueuedMessage* entry);
	// Like TakeNext for the first queued message that the test accepts; gives up after the
	// timeout. The loop must already be marked busy.
	template <typename Accept>
	bool TakeMatching(QueuedMessage* entry, bigtime_t timeout, Accept accept);
	void FinishDispatch();
	// Counts a message dispatched by a modal loop inside another dispatch.
	void NoteNestedDispatch();
	int32 CountQueued() const;

	// ---- the loop ----
	void SetLoopThread(thread_id thread);
	thread_id LoopThread() const;
	bool LoopRunning() const;
	// Ends the loop after the message in hand; true the first time.
	bool RequestQuit();
	bool QuitRequested() const;
	void MarkLoopEnded();
	void WaitUntilLoopEnded();
	// Busy loops count as idle while they wait in a modal loop of the platform's own.
	void SetWaitingModally(bool waiting);
	// Sets the flag and returns what it was.
	bool ExchangeWaitingModally(bool waiting);
	// Puts back what ExchangeWaitingModally returned, unless the wait was answered meanwhile.
	void RestoreWaitingModally(bool waiting);
	// The modal wait is over although its thread has not resumed yet: the looper is busy again.
	void NoteModalWaitAnswered();
	bool IsIdle() const;

	// The looper's lock; it fails for everyone once the port is closed.
	OwnerLock& LooperLock() { return fLock; }

	// ---- the looper's handlers, by token ----
	void AddHandler(int32 token, BHandler* handler);
	void RemoveHandler(int32 token);
	// Null when no handler of this looper has the token.
	BHandler* HandlerFor(int32 token) const;

	// Messages dispatched by all loopers since the start, for a test driver to see progress.
	static uint64 DispatchedMessageCount();

	// The looper is gone: senders and lock waiters get errors from now on.
	void Close();
	bool IsClosed() const;

private:
	bool TakeFirst(QueuedMessage* entry);

	std::string fName;
	const size_t fCapacity;
	mutable std::mutex fMutex;
	std::condition_variable fQueueChanged;
	std::condition_variable fLoopEnded;
	std::deque<QueuedMessage> fQueue;
	bool fClosed = false;
	bool fDispatching = false;
	bool fWaitingModally = false;
	bool fModalWaitAnswered = false;
	thread_id fLoopThread = -1;
	bool fLoopRunning = false;
	bool fQuitRequested = false;
	OwnerLock fLock;
	std::map<int32, BHandler*> fHandlers;
};

template <typename Accept>
bool LooperPort::TakeMatching(QueuedMessage* entry, bigtime_t timeout, Accept accept)
{
	std::unique_lock<std::mutex> lock(fMutex);
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT ? timeout : system_time() + timeout;
	for (;;) {
		for (auto it = fQueue.begin(); it != fQueue.end(); ++it) {
			if (accept(*it->message)) {
				*entry = std::move(*it);
				fQueue.erase(it);
				fQueueChanged.notify_all();
				return true;
			}
		}
		if (fClosed || fQuitRequested)
			return false;
		bigtime_t now = system_time();
		if (deadline != B_INFINITE_TIMEOUT && now >= deadline)
			return false;
		if (deadline == B_INFINITE_TIMEOUT)
			fQueueChanged.wait(lock);
		else
			fQueueChanged.wait_for(lock, std::chrono::microseconds(deadline - now));
	}
}
