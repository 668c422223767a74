// A small program for the end-to-end tests of stacking, placement and repainting: main windows
// of the window grey, opened at one place like the application's, and keys that open what a
// main window opens. In a main window: "m" a modal keypad (bordered, blocks the others), "a" a
// box, "p" shows the open panel, "n" a new main window. The panel's choice opens a main window
// too. Each window says "drawn <title>" once it has painted.
#include <Alert.h>
#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <View.h>
#include <Window.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<int> sMainWindows{0};
BFilePanel* sPanel = nullptr;
std::string sFolder = "/tmp";

void Say(const std::string& text)
{
	std::printf("%s\n", text.c_str());
	std::fflush(stdout);
}

class KeyView : public BView {
public:
	KeyView(BRect frame) : BView(frame, "keys", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(216, 216, 216);
	}
	void AttachedToWindow() override { MakeFocus(true); }
	void Draw(BRect) override
	{
		if (!fReported) {
			fReported = true;
			Say(std::string("drawn ") + Window()->Title());
		}
	}
	void MouseDown(BPoint) override { MakeFocus(true); }
	void KeyDown(const char* bytes, int32 numBytes) override;

private:
	bool fReported = false;
};

class MainWindow : public BWindow {
public:
	MainWindow()
	    : BWindow(BRect(120, 100, 519, 399), Title(++sMainWindows).c_str(), B_TITLED_WINDOW, 0)
	{
		AddChild(new KeyView(Bounds()));
	}
	static std::string Title(int number) { return "Desk " + std::to_string(number); }
};

class Keypad : public BWindow {
public:
	Keypad(BRect frame)
	    : BWindow(frame, "Desk keypad", B_BORDERED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
	              B_NOT_RESIZABLE | B_NOT_CLOSABLE)
	{
		auto* view = new BView(Bounds(), "pad", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		view->SetViewColor(60, 120, 60);
		AddChild(view);
	}
};

void KeyView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1)
		return;
	BRect frame = Window()->Frame();
	switch (bytes[0]) {
	case 'm':
		(new Keypad(BRect(frame.left + 100, frame.top + 80, frame.left + 299, frame.top + 199)))
		    ->Show();
		break;
	case 'a':
		std::thread([] {
			(new BAlert("Desk box", "A box that opens on top.", "OK"))->Go();
			Say("box closed");
		}).detach();
		break;
	case 'p':
		// Made by the thread that shows it first, which holds a new window's lock.
		if (sPanel == nullptr) {
			entry_ref start;
			BEntry(sFolder.c_str()).GetRef(&start);
			sPanel = new BFilePanel(B_OPEN_PANEL, nullptr, &start);
		}
		sPanel->Show();
		break;
	case 'n':
		(new MainWindow)->Show();
		break;
	default:
		break;
	}
}

class DesktopApplication : public BApplication {
public:
	explicit DesktopApplication(int windows)
	    : BApplication("application/x-vnd.kivrel-desktop"), fWindows(windows)
	{
	}

	void ReadyToRun() override
	{
		for (int i = 0; i < fWindows; i++)
			(new MainWindow)->Show();
	}
	void RefsReceived(BMessage*) override { (new MainWindow)->Show(); }

private:
	int fWindows;
};

} // namespace

int main(int argc, char** argv)
{
	int windows = argc > 1 ? std::atoi(argv[1]) : 1;
	if (argc > 2)
		sFolder = argv[2];
	DesktopApplication application(windows);
	application.Run();
	return 0;
}
