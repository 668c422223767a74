#pragma once

// The open main windows of the process, in the order they were made. A main window enters when
// it is made and leaves when it is destroyed, so the count never misses one that can still close.
// Addresses handed in are only compared, never used: any thread may ask about any window.

#include <Messenger.h>
#include <SupportDefs.h>

#include <vector>

class KivrelWin;

class MainWindowRegistry {
public:
	static void Add(KivrelWin* window);
	static void Remove(const KivrelWin* window);

	static int32 Count();
	// Whether a main window with this address is open; senders may hand it over as any of its
	// classes.
	static bool IsOpen(const void* window);
	// One messenger per open main window, to lock or to send to: each fails safely once its
	// window is gone.
	static std::vector<BMessenger> Messengers();

	// Whether the window's matrix changed since it was opened, saved or made, as the window last
	// said; any thread may ask, without locking a window.
	static void SetChanged(const KivrelWin* window, bool changed);
	// The windows with changes, in the order they were made.
	static std::vector<BMessenger> ChangedWindows();
};
