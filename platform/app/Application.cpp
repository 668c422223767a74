/*
 * Ties the application's message loop to its windows and to the display server connection.
 * Construction opens that connection or ends the process. Run posts the launch messages to the
 * application's own queue, then loops on the calling thread, where DispatchMessage turns system
 * messages into hook calls. Quitting reaches the windows through messengers that lock each one
 * first, and the destructor ends the remaining windows before it closes the connection.
 */
#include <Application.h>

#include <AppDefs.h>
#include <Cursor.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "LaunchArguments.h"
#include "server/ServerConnection.h"

BApplication* be_app = nullptr;

namespace {

// The platform hands the program its launch files; it reads them where Linux keeps them.
std::vector<std::string> CommandLineArguments()
{
	std::ifstream file("/proc/self/cmdline", std::ios::binary);
	std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::vector<std::string> arguments;
	std::string current;
	// Each argument ends in a NUL byte, so "app\0-v\0a.txt\0" becomes app, -v and a.txt; an empty
	// argument is kept as an empty string.
	for (char c : all) {
		if (c == '\0') {
			arguments.push_back(current);
			current.clear();
		} else {
			current += c;
		}
	}
	return arguments;
}

bool RefFor(const std::string& path, entry_ref* ref)
{
	char resolved[PATH_MAX];
	if (realpath(path.c_str(), resolved) == nullptr)
		return false;
	std::string full = resolved;
	// /tmp/a.txt splits at 4 into /tmp and a.txt. /a.txt splits at 0, where the substring would be
	// empty, so the directory is spelled out. The root itself has no leaf name and fails.
	size_t slash = full.rfind('/');
	if (slash == std::string::npos || slash + 1 >= full.size())
		return false;
	*ref = entry_ref(slash == 0 ? "/" : full.substr(0, slash).c_str(), full.c_str() + slash + 1);
	return true;
}

const char* ProgramName()
{
	return program_invocation_short_name;
}

} // namespace

BApplication::BApplication(const char* signature) : BLooper(signature)
{
	Init(signature);
}

BApplication::BApplication(const char* signature, status_t* error) : BLooper(signature)
{
	Init(signature);
	if (error != nullptr)
		*error = fInitStatus;
}

void BApplication::Init(const char* signature)
{
	fSignature = signature != nullptr ? signature : "";
	be_app = this;
	std::string missing;
	if (!ServerConnection::Open(&missing)) {
		// Without a display there is nothing this program can do: say what is missing, once.
		std::fprintf(stderr, "%s: %s\n", ProgramName(), missing.c_str());
		std::exit(1);
	}
}

BApplication::~BApplication()
{
	for (const BMessenger& messenger : BWindow::AllWindowMessengers()) {
		BLooper* looper = nullptr;
		if (messenger.LockTarget() && messenger.Target(&looper) != nullptr)
			static_cast<BWindow*>(looper)->Quit();
	}
	ServerConnection::Close();
	if (be_app == this)
		be_app = nullptr;
}

void BApplication::PostLaunchMessages()
{
	std::vector<std::string> files = LaunchFileArguments(CommandLineArguments());
	BMessage refs(B_REFS_RECEIVED);
	bool anyRef = false;
	for (const std::string& file : files) {
		entry_ref ref;
		struct stat info;
		// An argument that names nothing on disk is skipped silently. RefFor resolves symbolic
		// links, so the ref names the real file.
		if (stat(file.c_str(), &info) == 0 && RefFor(file, &ref)) {
			refs.AddRef("refs", &ref);
			anyRef = true;
		}
	}
	// Posted ahead of B_READY_TO_RUN, and the queue keeps order, so RefsReceived() sees the launch
	// files before ReadyToRun() is called.
	if (anyRef)
		PostMessage(&refs);
	PostMessage(B_READY_TO_RUN);
}

thread_id BApplication::Run()
{
	thread_id caller = find_thread(nullptr);
	PostLaunchMessages();
	// Returns once the loop has ended. The wait after it sleeps at most 200 times 10000 µs, two
	// seconds in all, then goes on regardless.
	RunOnCallingThread();
	// Windows told to quit end on their own threads; give them a moment to finish before the
	// caller goes on to end the process.
	for (int wait = 0; wait < 200 && BWindow::AnyWindowEnding(); wait++)
		snooze(10000);
	return caller;
}

bool BApplication::QuitRequested()
{
	// Through messengers: a window that quits on its own meanwhile is skipped, never touched.
	for (const BMessenger& messenger : BWindow::AllWindowMessengers()) {
		if (!messenger.LockTarget())
			continue;
		BLooper* looper = nullptr;
		messenger.Target(&looper);
		auto* window = static_cast<BWindow*>(looper);
		// Asked with the window's lock held. Windows are asked and quit one at a time: if the
		// second of three refuses, the first has already been told to quit and the third is not
		// asked.
		if (!window->QuitRequested()) {
			window->Unlock();
			return false;
		}
		window->Quit();
	}
	return true;
}

void BApplication::DispatchMessage(BMessage* message, BHandler* target)
{
	if (target != nullptr && target != this) {
		BLooper::DispatchMessage(message, target);
		return;
	}
	switch (message->what) {
	case B_READY_TO_RUN:
		ReadyToRun();
		// Cleared after the hook, so IsLaunching() is still true inside ReadyToRun().
		fLaunching = false;
		break;
	case B_REFS_RECEIVED:
		RefsReceived(message);
		break;
	case B_ABOUT_REQUESTED:
		AboutRequested();
		break;
	case B_QUIT_REQUESTED:
		// On the loop's own thread Quit only marks the loop to end after this message; the object
		// stays for its owner to delete.
		if (QuitRequested())
			Quit();
		break;
	default:
		BLooper::DispatchMessage(message, target);
		break;
	}
}

void BApplication::ReadyToRun() {}
void BApplication::RefsReceived(BMessage*) {}
void BApplication::ArgvReceived(int32, char**) {}
void BApplication::AboutRequested() {}

void BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

int32 BApplication::CountWindows() const
{
	return static_cast<int32>(BWindow::AllWindows().size());
}

BWindow* BApplication::WindowAt(int32 index) const
{
	// A fresh snapshot on each call: an index based on an earlier CountWindows() may be out of
	// range by now and then gives null.
	std::vector<BWindow*> windows = BWindow::AllWindows();
	if (index < 0 || index >= static_cast<int32>(windows.size()))
		return nullptr;
	return windows[index];
}

void BApplication::SetCursor(const void* cursorData)
{
	BCursor cursor(cursorData);
	SetCursor(&cursor, true);
}

void BApplication::SetCursor(const BCursor* cursor, bool sync)
{
	ServerConnection::SetAppCursor(cursor != nullptr ? cursor->Shape() : nullptr);
	// Synchronous: the cursor is on screen when this returns, or the server is stuck anyway.
	if (sync)
		ServerConnection::WaitUntilIdle(std::chrono::seconds(1));
}

status_t BApplication::GetAppInfo(app_info* info) const
{
	if (info == nullptr)
		return B_BAD_VALUE;
	char path[PATH_MAX];
	// readlink adds no terminator, so one byte is kept back for it.
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return B_ENTRY_NOT_FOUND;
	path[length] = '\0';
	if (!RefFor(path, &info->ref))
		return B_ENTRY_NOT_FOUND;
	info->thread = Thread();
	info->team = getpid();
	info->flags = B_MULTIPLE_LAUNCH;
	std::strncpy(info->signature, fSignature.c_str(), sizeof(info->signature) - 1);
	return B_OK;
}
