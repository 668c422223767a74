#pragma once

#include <AppDefs.h>
#include <Handler.h>
#include <List.h>
#include <OS.h>

#include <atomic>
#include <memory>

class BMessage;
class LooperPort;

// A thread of its own with a message queue. The thread (started by Run, named after the looper
// and at its priority) takes one message at a time, locks the looper, and passes the message
// through DispatchMessage to its handler.
//
// Locking. The lock nests for its owner. The creating thread holds it from construction until
// Run, as the API has it. Lock returns false once the looper is gone, also for a thread that
// was waiting for it when it went.
//
// The queue holds up to the port capacity. PostMessage never waits: on a full queue it returns
// B_WOULD_BLOCK, queues nothing, and the caller still has its message. BMessenger::SendMessage
// can wait for room with a timeout.
//
// Quit. From the looper's own thread: the loop ends after the current message and the looper is
// deleted on that thread. From another thread (which must hold the lock, or Quit takes it): the
// loop is told to end, the lock is handed over so the loop is never stuck waiting for it, Quit
// waits until the loop has ended and then deletes the looper. On a looper that never ran,
// Quit just deletes it. A loop that runs on a borrowed thread (RunOnCallingThread) is only
// ended, never deleted, by Quit: its owner deletes it.
//
// Hooks for the other kits:
//  * DispatchMessage is virtual; a window overrides it to present its drawing after each message.
//  * RunOnCallingThread runs the loop on the thread that calls it, until Quit (the application).
//  * DispatchQueuedMessage lets a modal loop on the looper's own thread keep chosen messages
//    flowing (an alert shown from a window's thread).
//  * LooperForThread finds the looper whose loop runs on a thread.
class BLooper : public BHandler {
public:
	explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY,
	                 int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual ~BLooper();

	// Queues a copy; the caller keeps its message. With a null handler the message goes to the
	// preferred handler, or the looper itself. B_BAD_HANDLER for a handler of another looper,
	// B_WOULD_BLOCK for a full queue, B_BAD_PORT_ID once the looper is gone. Replies are not
	// offered, so replyTo is accepted and left unused.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message, BHandler* handler = nullptr,
	                     BHandler* replyTo = nullptr);

	// B_QUIT_REQUESTED to the looper itself asks QuitRequested and quits if it agrees; all else
	// goes to the handler's MessageReceived.
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	void MessageReceived(BMessage* message) override;
	// The message being dispatched, on the looper's thread; null otherwise.
	BMessage* CurrentMessage() const { return fCurrentMessage; }
	// The caller takes the current message and must delete it.
	BMessage* DetachCurrentMessage();

	// The looper is handler 0 of its own list.
	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;
	void SetPreferredHandler(BHandler* handler);
	BHandler* PreferredHandler() const { return fPreferredHandler; }

	bool Lock();
	void Unlock();
	// B_OK, B_TIMED_OUT, B_WOULD_BLOCK for a timeout of 0, or B_BAD_VALUE when the looper is gone.
	status_t LockWithTimeout(bigtime_t timeout);
	bool IsLocked() const;
	thread_id LockingThread() const;
	int32 CountLocks() const;

	// Starts the thread and returns its id (or an error code; B_ALREADY_RUNNING the second time).
	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();
	thread_id Thread() const;
	int32 CountQueuedMessages() const;

	static BLooper* LooperForThread(thread_id thread);

	// For the platform's own modal loops, on the looper's thread while it dispatches: waits up to
	// the timeout for the first queued message that accept takes (others keep their order) and
	// dispatches it. Returns whether one was dispatched.
	bool DispatchQueuedMessage(bigtime_t timeout, bool (*accept)(const BMessage*, void*),
	                           void* cookie);

protected:
	// Runs the loop on the calling thread until Quit; the looper is not deleted.
	void RunOnCallingThread();

private:
	friend class BMessenger;
	friend class BAutolock;

	static int32 LoopThreadEntry(void* data);
	void Loop();
	// Dispatches one taken message with the lock held by the loop's thread.
	void DispatchTaken(BMessage* message, int32 handlerToken);
	BHandler* ResolveHandler(int32 token) const;
	void QuitFromAnotherThread();
	int32 RegistryId() const { return fRegistryId; }
	std::shared_ptr<LooperPort> Port() const { return fPort; }

	std::shared_ptr<LooperPort> fPort;
	int32 fRegistryId;
	int32 fPriority;
	BList fHandlers;
	BHandler* fPreferredHandler = nullptr;
	BMessage* fCurrentMessage = nullptr;
	thread_id fCreator;
	bool fHoldsCreationLock = true;
	// Read by a quitting thread while the loop sets it.
	std::atomic<bool> fBorrowedThread{false};
	bool fDeleteWhenLoopEnds = false;
};
