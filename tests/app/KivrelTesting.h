#pragma once

// Kivrel started on the headless display exactly as main starts it, on a thread of its own, and
// the few ways a test reaches its windows, boxes and files.

#include <Alert.h>
#include <AlertView.h>
#include <AppDefs.h>
#include <Button.h>
#include <EntryRef.h>
#include <FilePanel.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Slider.h>
#include <Window.h>

#include <KivrelDefs.h>

#include "KivrelAppGlobals.h"
#include "KivrelCommandCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "IntegerInput.h"
#include "KivrelEntry.h"
#include "KivrelWin.h"
#include "MainWindowRegistry.h"
#include "MatrixFunctionality.h"
#include "Watchdog.h"
#include "alBitmapButton.h"
#include "alHandler.h"
#include "alQuickApp.h"
#include "alScrollControl.h"
#include "alSwitchButton.h"
#include "testing/TestDriver.h"

namespace kivrel_app_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class Scratch {
public:
	Scratch()
	{
		std::string pattern =
		    (std::filesystem::temp_directory_path() / "kivrel-app-XXXXXX").string();
		if (mkdtemp(pattern.data()) != nullptr)
			path = pattern;
	}
	~Scratch()
	{
		std::error_code ignored;
		if (!path.empty())
			std::filesystem::remove_all(path, ignored);
	}
	std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
	std::vector<std::string> Names() const
	{
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(path))
			names.push_back(entry.path().filename().string());
		return names;
	}
	std::string path;
};

inline std::string ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFloats(const std::string& path, const std::vector<float>& values)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(values.data()),
	          static_cast<std::streamsize>(values.size() * sizeof(float)));
}

inline entry_ref RefTo(const std::string& path)
{
	std::filesystem::path full(path);
	return entry_ref(full.parent_path().c_str(), full.filename().c_str());
}

class KivrelApp : public testing::Test {
protected:
	// Files given here arrive as the refs message of a launch, before the application is ready.
	// The first `errorBoxes` boxes that the start-up shows for them are answered, and their
	// texts kept in startUpBoxes.
	void Launch(const std::vector<std::string>& files = {}, size_t errorBoxes = 0)
	{
		TestDriver::UseHeadlessDisplay();
		KivrelEntry();
		if (!files.empty()) {
			BMessage refs(B_REFS_RECEIVED);
			for (const std::string& file : files) {
				entry_ref ref = RefTo(file);
				refs.AddRef("refs", &ref);
			}
			prog->PostMessage(&refs);
		}
		appThread = std::thread([this] {
			prog->Run();
			ended = true;
		});
		while (startUpBoxes.size() < errorBoxes) {
			BAlert* box = WaitForBox("ErrorBox");
			ASSERT_NE(box, nullptr);
			startUpBoxes.push_back(BoxText(box));
			ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
		}
		// The first main window is shown in the middle of the start-up, which then runs on.
		// A start-up under a sanitizer on a busy machine takes many seconds: wait for it as long.
		const auto startUp = std::chrono::seconds(30 * kivrel_test::kSlowdown);
		ASSERT_TRUE(kivrel_test::WaitUntil([] { return !MainWindows().empty(); }, startUp));
		ASSERT_TRUE(TestDriver::WaitUntilIdle(startUp));
		ASSERT_NE(SavePanel, nullptr);
	}

	void TearDown() override
	{
		if (appThread.joinable()) {
			if (!ended)
				prog->PostMessage(B_QUIT_REQUESTED);
			appThread.join();
		}
		// Every main window leaves the registry as it is destroyed, on its own thread.
		EXPECT_TRUE(kivrel_test::WaitUntil([] { return MainWindowRegistry::Count() == 0; }));
		delete OpenPanel;
		delete SavePanel;
		OpenPanel = SavePanel = nullptr;
		delete prog;
		prog = nullptr;
		delete anyH;
		anyH = nullptr;
		masterinput = nullptr;
	}

	bool WaitUntilEnded()
	{
		bool done = kivrel_test::WaitUntil([this] { return ended.load(); });
		if (done)
			appThread.join();
		return done;
	}

	static std::vector<KivrelWin*> MainWindows()
	{
		std::vector<KivrelWin*> windows;
		for (int32 i = 0; i < prog->CountWindows(); i++) {
			if (auto* window = dynamic_cast<KivrelWin*>(prog->WindowAt(i)))
				windows.push_back(window);
		}
		return windows;
	}

	static KivrelWin* Front() { return dynamic_cast<KivrelWin*>(prog->GetActiveWindow()); }

	static bool Press(BView* control)
	{
		BRect bounds = control->Bounds();
		return TestDriver::Click(
		    TestDriver::OnScreen(control, BPoint(bounds.Width() / 2, bounds.Height() / 2)));
	}

	// The box with this title once it is up and active, or null.
	static BAlert* WaitForBox(const char* title)
	{
		BAlert* box = nullptr;
		kivrel_test::WaitUntil([&] {
			box = dynamic_cast<BAlert*>(TestDriver::FindWindow(title));
			return box != nullptr && box->IsActive();
		});
		TestDriver::WaitUntilIdle();
		return box;
	}

	static std::string BoxText(BAlert* box)
	{
		std::string text;
		for (int32 i = 0; i < box->CountChildren(); i++) {
			if (auto* body = dynamic_cast<AlertView*>(box->ChildAt(i))) {
				for (const std::string& line : body->Lines())
					text += (text.empty() ? "" : " ") + line;
			}
		}
		return text;
	}

	// The box's lines as it lays them out, read under its lock: the result box changes its own.
	static std::vector<std::string> BoxLines(BAlert* box)
	{
		std::vector<std::string> lines;
		if (!box->Lock())
			return lines;
		for (int32 i = 0; i < box->CountChildren(); i++) {
			if (auto* body = dynamic_cast<AlertView*>(box->ChildAt(i)))
				lines = body->Lines();
		}
		box->Unlock();
		return lines;
	}

	// Presses the box's button with this label and waits until the box is gone.
	static bool Answer(BAlert* box, const char* label, const char* title)
	{
		for (int32 i = 0; i < box->CountButtons(); i++) {
			if (std::string(box->ButtonAt(i)->Label()) == label) {
				if (!Press(box->ButtonAt(i)))
					return false;
				return kivrel_test::WaitUntil(
				           [&] { return TestDriver::FindWindow(title) == nullptr; }) &&
				       TestDriver::WaitUntilIdle();
			}
		}
		return false;
	}

	static void Screenshot(BWindow* window, const std::string& name)
	{
		std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
		TestDriver::SaveWindowPNG(window, std::string(KIVREL_TEST_ARTIFACTS) + "/" + name + ".png");
	}

	std::thread appThread;
	std::atomic<bool> ended{false};
	std::vector<std::string> startUpBoxes;
};

} // namespace kivrel_app_test
