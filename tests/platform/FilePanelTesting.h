/*
 * Runs an application on its own thread against the headless display, while the test's thread
 * works a file panel as a user would and then looks at the messages it sent. SetUp starts the
 * application and fills the scratch folder. ShowPanel has to come before the helpers that use
 * `window` or `list`, as it sets both. Those helpers read views under the window lock or turn rows
 * and views into screen points for the mouse. Messages are recorded on the application's thread
 * and copied out under a mutex.
 */
#pragma once

// A headless application that records what file panels send it, a scratch folder of files and
// folders to browse, and input the test driver does not offer: double clicks and clicks with
// modifier keys held.

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <FilePanelListView.h>
#include <FilePanelTextLine.h>
#include <Looper.h>
#include <Message.h>
#include <ScrollBar.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StorageTestFolders.h"
#include "Watchdog.h"
#include "server/ServerConnection.h"
#include "server/ServerProbe.h"
#include "testing/TestDriver.h"

namespace file_panel_testing {

class RecordingApplication : public BApplication {
public:
	RecordingApplication() : BApplication("application/x-vnd.kivrel-file-panel-test") {}

	// Opened files arrive through this hook and not through MessageReceived, so both record into
	// the same list, in order of arrival.
	void RefsReceived(BMessage* message) override { Record(message); }
	void MessageReceived(BMessage* message) override
	{
		// The two panel codes are named outright so that they are recorded whatever IsSystem says
		// of them. Other system messages go on to BApplication.
		if (message->what == B_SAVE_REQUESTED || message->what == B_CANCEL ||
		    !message->IsSystem()) {
			Record(message);
			return;
		}
		BApplication::MessageReceived(message);
	}

	std::vector<BMessage> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		// A copy, so the test can go through it while the application's thread may still be
		// adding.
		return fReceived;
	}

private:
	void Record(BMessage* message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Stores a copy because the looper deletes the message once it has been dispatched.
		fReceived.push_back(*message);
	}

	std::mutex fLock;
	std::vector<BMessage> fReceived;
};

// Counts up until FindRef fails, so a message without the field gives an empty list. A ref without
// a name becomes "".
inline std::vector<std::string> RefNames(const BMessage& message, const char* field = "refs")
{
	std::vector<std::string> names;
	entry_ref ref;
	for (int32 i = 0; message.FindRef(field, i, &ref) == B_OK; i++)
		names.push_back(ref.name() != nullptr ? ref.name() : "");
	return names;
}

class FilePanelTest : public testing::Test {
protected:
	void SetUp() override
	{
		// Chosen before the application exists, since the display has to be settled before the
		// server starts.
		TestDriver::UseHeadlessDisplay();
		application = new RecordingApplication;
		appThread = std::thread([this] { application->Run(); });
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		ASSERT_FALSE(folder.path.empty());
		// create_directory makes one level at a time, so "Alpha" must come before "Alpha/inner",
		// and the folders before the files in them.
		for (const char* name : {"Alpha", "beta", ".secret", "Alpha/inner"})
			std::filesystem::create_directory(folder / name);
		for (const char* name : {"zeta.txt", "apple", "Banana", ".hidden", "Alpha/deep.txt"})
			storage_test::WriteBytes(folder / name, "x");
	}
	void TearDown() override
	{
		// The panel goes while the application still runs; it is null if the test showed none. The
		// join then makes sure Run has returned before the application is deleted.
		delete panel;
		application->PostMessage(B_QUIT_REQUESTED);
		appThread.join();
		delete application;
	}

	// A panel on the scratch folder, shown and settled.
	void ShowPanel(file_panel_mode mode, bool multiple = true, uint32 flavors = B_FILE_NODE,
	               BMessage* message = nullptr)
	{
		entry_ref start;
		BEntry(folder.path.c_str()).GetRef(&start);
		// The null target sends the panel's messages to the application, where they are recorded.
		// The last argument makes the panel hide once it is done.
		panel =
		    new BFilePanel(mode, nullptr, &start, flavors, multiple, message, nullptr, true, true);
		panel->Show();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		window = panel->Window();
		list = dynamic_cast<FilePanelListView*>(TestDriver::FindView(window, "entries"));
		ASSERT_NE(list, nullptr);
	}

	std::vector<std::string> ListedNames()
	{
		std::vector<std::string> names;
		Locked([&] {
			for (const FilePanelEntry& entry : list->Entries())
				names.push_back(entry.name);
		});
		return names;
	}
	std::string ShownPath()
	{
		std::string path;
		Locked([&] { path = dynamic_cast<FilePanelTextLine*>(window->FindView("path"))->Text(); });
		return path;
	}
	std::string Note()
	{
		std::string note;
		Locked([&] { note = dynamic_cast<FilePanelTextLine*>(window->FindView("note"))->Text(); });
		return note;
	}
	BView* View(const char* name) { return TestDriver::FindView(window, name); }

	// The middle of a listed row on the screen.
	BPoint RowPoint(const std::string& name)
	{
		// A negative x marks a name that wasn't found, which the check below reports.
		BPoint point(-1, -1);
		Locked([&] {
			const std::vector<FilePanelEntry>& entries = list->Entries();
			for (size_t i = 0; i < entries.size(); i++) {
				if (entries[i].name != name)
					continue;
				// Scrolling comes first, so that the row is in view and the conversion to screen
				// coordinates uses the new scroll position.
				list->ScrollToRow(static_cast<int32>(i));
				// Rows are laid out in the list's scrolled content, as ConvertToScreen takes it.
				BRect row = list->RowFrame(static_cast<int32>(i));
				point = list->ConvertToScreen(BPoint(60, (row.top + row.bottom) / 2));
			}
		});
		EXPECT_GE(point.x, 0) << name << " is not listed";
		return point;
	}
	BPoint Middle(BView* view)
	{
		BRect bounds;
		Locked([&] { bounds = view->Bounds(); });
		return TestDriver::OnScreen(
		    view, BPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
	}

	// Injects the press as a backend event so that it can carry modifiers and a click count. The
	// press is settled before the button is released.
	static bool Press(BPoint point, uint32 modifiers, int32 clicks)
	{
		if (!TestDriver::MoveMouse(point))
			return false;
		BackendEvent event;
		event.kind = BackendEvent::Input;
		event.input.kind = ServerInputKind::PointerPressed;
		event.input.point = ToBackend(ToServer(point));
		event.input.button = event.input.buttons = B_PRIMARY_MOUSE_BUTTON;
		event.input.modifiers = modifiers;
		event.input.clicks = clicks;
		ServerProbe::Get()->Inject(event);
		return TestDriver::WaitUntilIdle() && TestDriver::ReleaseMouse(point);
	}
	static bool ClickWith(BPoint point, uint32 modifiers) { return Press(point, modifiers, 1); }
	// The count is given, not timed: a full click with count 1, then one with count 2. If the
	// first fails the second isn't tried.
	static bool DoubleClick(BPoint point) { return Press(point, 0, 1) && Press(point, 0, 2); }
	static bool TypeSpecial(char key)
	{
		const char bytes[] = {key, '\0'};
		return TestDriver::TypeKey(bytes);
	}

	// ASSERT_TRUE needs a function returning void, so callers bring results out through captured
	// variables. If the lock fails, `work` is skipped and those keep their starting values.
	template <typename Work> void Locked(Work work)
	{
		ASSERT_TRUE(window->Lock());
		work();
		window->Unlock();
	}
	static void Screenshot(BWindow* shown, const char* name)
	{
		std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
		EXPECT_TRUE(TestDriver::SaveWindowPNG(shown, std::string(KIVREL_TEST_ARTIFACTS) + "/" +
		                                                 name + ".png"));
	}

	storage_test::ScratchFolder folder;
	RecordingApplication* application = nullptr;
	std::thread appThread;
	BFilePanel* panel = nullptr;
	// This and `list` belong to the panel, are null until ShowPanel, and end with it in TearDown.
	BWindow* window = nullptr;
	FilePanelListView* list = nullptr;
};

} // namespace file_panel_testing
