#include "alHandler.h"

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
	if (!isprotected) {
		function(message, this);
		return;
	}
	if (acquire_sem(HandlerSemaphore) != B_OK)
		return;
	function(message, this);
	release_sem(HandlerSemaphore);
}

void alHandler::Open()
{
	isprotected = false;
}

void alHandler::Protect()
{
	isprotected = true;
}
