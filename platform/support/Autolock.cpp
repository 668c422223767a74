#include "Autolock.h"

BAutolock::BAutolock(BLocker* locker) : fLocker(locker)
{
	fIsLocked = fLocker != nullptr && fLocker->Lock();
}

BAutolock::BAutolock(BLocker& locker) : BAutolock(&locker) {}

BAutolock::~BAutolock()
{
	Unlock();
}

void BAutolock::Unlock()
{
	if (!fIsLocked)
		return;
	fIsLocked = false;
	if (fLocker != nullptr)
		fLocker->Unlock();
}
