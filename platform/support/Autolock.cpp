/*
 * Takes a lock on construction and gives it back once, either early through Unlock or in the
 * destructor.
 */
#include "Autolock.h"

#include <Looper.h>

BAutolock::BAutolock(BLocker* locker) : fLocker(locker)
{
	fIsLocked = fLocker != nullptr && fLocker->Lock();
}

BAutolock::BAutolock(BLocker& locker) : BAutolock(&locker) {}

BAutolock::BAutolock(BLooper* looper) : fLooper(looper)
{
	fIsLocked = fLooper != nullptr && fLooper->Lock();
}

BAutolock::~BAutolock()
{
	Unlock();
}

void BAutolock::Unlock()
{
	if (!fIsLocked)
		return;
	// Cleared so that the destructor does not unlock a second time.
	fIsLocked = false;
	if (fLocker != nullptr)
		fLocker->Unlock();
	else
		fLooper->Unlock();
}
