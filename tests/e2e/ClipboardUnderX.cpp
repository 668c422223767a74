// The clipboard under X11: a text another program copies while one of our windows keeps the
// focus is the one that window pastes, without the focus going anywhere first.
#include <gtest/gtest.h>

#include <fstream>

#include "E2eSupport.h"

namespace {

using namespace kivrel_test;

TEST(ClipboardUnderX, ATextCopiedElsewhereWhileTheWindowKeepsTheFocusIsPasted)
{
	XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string output = ArtifactPath("e2e-clipboard-output.txt");
	pid_t program = session.Launch(TestProgramPath("PasteWindow"), output);
	ASSERT_GT(program, 0);
	unsigned long window = 0;
	ASSERT_TRUE(XSession::Poll([&] {
		std::vector<unsigned long> found = WindowsNamed(session, "Paste window");
		std::vector<unsigned long> active = RootWindowList(session, "_NET_ACTIVE_WINDOW");
		window = found.size() == 1 ? found[0] : 0;
		return window != 0 && !active.empty() && active[0] == window;
	})) << FileContents(output);

	// Another program takes the clipboard; no window of ours gains or loses the focus.
	std::string copied = ArtifactPath("e2e-clipboard-copied.txt");
	std::ofstream(copied) << "copied elsewhere";
	pid_t owner = session.Launch({"xclip", "-quiet", "-selection", "clipboard", copied},
	                             ArtifactPath("e2e-clipboard-xclip.txt"));
	ASSERT_GT(owner, 0);
	ASSERT_TRUE(XSession::Poll([&] {
		return session.Output("xclip -o -selection clipboard 2>/dev/null") == "copied elsewhere";
	}));
	EXPECT_TRUE(XSession::Poll([&] {
		session.Run("xdotool key ctrl+v");
		return FileContents(output).find("text: copied elsewhere") != std::string::npos;
	})) << FileContents(output);
	std::vector<unsigned long> active = RootWindowList(session, "_NET_ACTIVE_WINDOW");
	EXPECT_TRUE(!active.empty() && active[0] == window);
}

} // namespace
