#pragma once

// A message sink: a plain function behind a one-unit semaphore, so that one function can serve
// several windows and threads while it runs only once at a time.

#include <OS.h>

#include <atomic>

class BMessage;

class alHandler
{
public:
	alHandler();
	alHandler(const char* name);
	alHandler(void (*mr)(BMessage*, alHandler*), const char* name);
	virtual ~alHandler();

	// Delivers one message to the function; the caller keeps the message.
	void HandInMessage(BMessage* message);

	// While open, hand-ins call the function directly, so it may be re-entered on one thread.
	virtual void Open();
	virtual void Protect();

	sem_id HandlerSemaphore;
	// Atomic because hand-ins from several threads clear them and switch modes.
	std::atomic<bool> initialized;
	std::atomic<bool> isprotected;
	// For the function's own use; the handler neither reads nor owns it.
	char* Parent;
	const char* HandlerName;
	void (*MessageReceived)(BMessage* message, alHandler* handler);

private:
	void CreateSemaphore();
};
