#pragma once

// A message sink: a plain function behind a one-unit semaphore, so that one function can serve
// several windows and threads while it runs only once at a time.

#include <OS.h>

#include <atomic>
#include <mutex>
#include <vector>

class BMessage;

class alHandler {
public:
	alHandler();
	alHandler(const char* name);
	alHandler(void (*mr)(BMessage*, alHandler*), const char* name);
	virtual ~alHandler();

	// Delivers one message to the function; the caller keeps the message.
	void HandInMessage(BMessage* message);

	// Open lets the calling thread's hand-ins call the function directly, so that it may
	// re-enter it (a window closing on the thread that runs the function); every other thread's
	// hand-ins still wait for the semaphore. Protect ends the calling thread's opening; calls
	// pair up, so an opening inside another one lasts until the outer Protect.
	virtual void Open();
	virtual void Protect();

	sem_id HandlerSemaphore;
	// Atomic because hand-ins from several threads clear them and switch modes.
	std::atomic<bool> initialized;
	// False while some thread has the handler open.
	std::atomic<bool> isprotected;
	// For the function's own use; the handler neither reads nor owns it.
	char* Parent;
	const char* HandlerName;
	void (*MessageReceived)(BMessage* message, alHandler* handler);

private:
	void CreateSemaphore();
	bool IsOpenForCaller();

	std::mutex fOpeningsLock;
	// One entry per Open not yet matched by a Protect of the same thread.
	std::vector<thread_id> fOpenings;
};
