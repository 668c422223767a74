/*
 * Hands messages to a plain function, either through a semaphore or directly for a thread that has
 * opened the handler. Open and Protect keep the list of openings under a mutex, and isprotected
 * tells whether it is empty.
 */
#include "alHandler.h"

#include <algorithm>

alHandler::alHandler() : alHandler(nullptr, "alHandler class") {}

alHandler::alHandler(const char* name) : alHandler(nullptr, name) {}

alHandler::alHandler(void (*mr)(BMessage*, alHandler*), const char* name)
    : HandlerSemaphore(-1), initialized(true), isprotected(true), Parent(nullptr),
      HandlerName(name), MessageReceived(mr)
{
	CreateSemaphore();
}

alHandler::~alHandler()
{
	if (HandlerSemaphore >= 0)
		delete_sem(HandlerSemaphore);
}

void alHandler::CreateSemaphore()
{
	// If creation fails the id is negative, so the acquire in HandInMessage fails and the message
	// is dropped.
	HandlerSemaphore = create_sem(1, "Any Handler");
	if (HandlerSemaphore < 0)
		initialized = false;
}

// A handler without a function drops what it is handed instead of calling through null.
void alHandler::HandInMessage(BMessage* message)
{
	initialized = false;
	void (*function)(BMessage*, alHandler*) = MessageReceived;
	if (function == nullptr)
		return;
	// A thread already inside the function holds the only unit and would wait for itself forever,
	// so it skips the semaphore.
	if (!isprotected && IsOpenForCaller()) {
		function(message, this);
		return;
	}
	if (acquire_sem(HandlerSemaphore) != B_OK)
		return;
	function(message, this);
	release_sem(HandlerSemaphore);
}

bool alHandler::IsOpenForCaller()
{
	thread_id caller = find_thread(nullptr);
	// Released before the function runs, so the function may itself call Open or Protect.
	std::lock_guard<std::mutex> guard(fOpeningsLock);
	return std::find(fOpenings.begin(), fOpenings.end(), caller) != fOpenings.end();
}

void alHandler::Open()
{
	std::lock_guard<std::mutex> guard(fOpeningsLock);
	fOpenings.push_back(find_thread(nullptr));
	isprotected = false;
}

void alHandler::Protect()
{
	std::lock_guard<std::mutex> guard(fOpeningsLock);
	// Removes a single entry, so nested openings end one at a time.
	auto opening = std::find(fOpenings.begin(), fOpenings.end(), find_thread(nullptr));
	if (opening != fOpenings.end())
		fOpenings.erase(opening);
	isprotected = fOpenings.empty();
}
