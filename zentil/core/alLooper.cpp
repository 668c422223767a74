/*
 * Runs a message loop whose messages go first to an owned alHandler and then to BLooper, and
 * limits priority changes to a fixed range.
 */
#include "alLooper.h"

namespace {

const int32 kPortCapacity = 100;
const int32 kLowestPriority = 1;
const int32 kHighestPriority = 120;

} // namespace

alLooper::alLooper(void (*mr)(BMessage*, alHandler*), const char* name, int32 priority)
    : BLooper(name, priority, kPortCapacity), myHandler(new alHandler()), Parent(nullptr)
{
	myHandler->MessageReceived = mr;
	// Stored as char*, so a handler function has to cast it back to alLooper*.
	myHandler->Parent = reinterpret_cast<char*>(this);
}

alLooper::~alLooper()
{
	delete myHandler;
	myHandler = nullptr;
}

void alLooper::MessageReceived(BMessage* message)
{
	if (myHandler != nullptr)
		myHandler->HandInMessage(message);
	BLooper::MessageReceived(message);
}

void alLooper::SetPriority(int32 priority)
{
	// A request for 500 becomes 120, and 0 or less becomes 1.
	if (priority > kHighestPriority)
		priority = kHighestPriority;
	if (priority < kLowestPriority)
		priority = kLowestPriority;
	set_thread_priority(Thread(), priority);
}
