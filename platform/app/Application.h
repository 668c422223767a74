#pragma once

// The application object: its message loop runs on the thread that calls Run(). At launch the
// files named on the command line arrive as one B_REFS_RECEIVED with "refs", then ReadyToRun()
// is called once; IsLaunching() is true until then. The program itself reads no command line.

#include <string>

#include <Looper.h>
#include <Roster.h>

class BCursor;
class BMessage;
class BWindow;

class BApplication : public BLooper {
public:
	explicit BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const { return fInitStatus; }
	virtual thread_id Run() override;
	virtual bool QuitRequested() override;
	virtual void ReadyToRun();
	virtual void RefsReceived(BMessage* message);
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void AboutRequested();
	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* target) override;

	bool IsLaunching() const { return fLaunching; }
	int32 CountWindows() const;
	// In the order the windows are stacked, front first.
	BWindow* WindowAt(int32 index) const;

	void SetCursor(const void* cursorData);
	void SetCursor(const BCursor* cursor, bool sync = true);
	void HideCursor() {}
	void ShowCursor() {}

	status_t GetAppInfo(app_info* info) const;
	const char* Signature() const { return fSignature.c_str(); }

private:
	void Init(const char* signature);
	void PostLaunchMessages();

	std::string fSignature;
	status_t fInitStatus = B_OK;
	bool fLaunching = true;
};

extern BApplication* be_app;
