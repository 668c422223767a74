/*
 * The constructors all end in the one that stores the name; the benaphoreStyle argument has no
 * effect there.
 */
#include "Locker.h"

BLocker::BLocker() : BLocker("some BLocker", true) {}

BLocker::BLocker(const char* name) : BLocker(name, true) {}

BLocker::BLocker(bool benaphoreStyle) : BLocker("some BLocker", benaphoreStyle) {}

// A std::string must not be built from a null pointer, hence the fallback.
BLocker::BLocker(const char* name, bool) : fName(name != nullptr ? name : "") {}

BLocker::~BLocker() = default;
