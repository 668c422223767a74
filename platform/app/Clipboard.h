#pragma once

// The system clipboard as the API offers it: Lock() takes the desktop's current text into
// Data() under "text/plain" (B_MIME_TYPE), and Commit() hands Data()'s "text/plain" back to the
// desktop. Only text travels; other data stays in the process.

#include <Locker.h>
#include <Message.h>
#include <SupportDefs.h>

#include <string>

class BClipboard {
public:
	explicit BClipboard(const char* name, bool transient = false);
	~BClipboard();

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Empties Data(); nothing reaches the desktop before Commit().
	status_t Clear();
	status_t Commit();
	// Data() as the desktop holds it again.
	status_t Revert();
	// Only while locked.
	BMessage* Data() const;
	const char* Name() const { return fName.c_str(); }

private:
	std::string fName;
	mutable BMessage fData;
	BLocker fLock;
};

extern BClipboard* be_clipboard;
