// The real display backend under a private Xvfb: a click made with xdotool reaches the program's
// view, its window's pixels change on the screen, and typed keys follow. Without any display the
// program stops with one line saying what is missing.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "XSession.h"

namespace {

std::string ProgramPath(const char* name)
{
	char executable[4096];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	executable[length > 0 ? length : 0] = '\0';
	std::string path = executable;
	return path.substr(0, path.rfind('/') + 1) + name;
}

std::string Contents(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// The colour of a screen point in a PNG screenshot, as 0xRRGGBB.
Uint32 PixelOf(const std::string& png, int x, int y)
{
	SDL_Surface* loaded = IMG_Load(png.c_str());
	if (loaded == nullptr)
		return 0xffffffff;
	SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
	SDL_FreeSurface(loaded);
	if (surface == nullptr)
		return 0xffffffff;
	Uint32 pixel = 0xffffffff;
	if (x >= 0 && y >= 0 && x < surface->w && y < surface->h) {
		auto row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
		pixel = reinterpret_cast<const Uint32*>(row)[x] & 0xffffff;
	}
	SDL_FreeSurface(surface);
	return pixel;
}

TEST(ClickUnderX, AClickByXdotoolReachesTheViewAndChangesTheWindowsPixels)
{
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string output = artifacts + "/e2e-click-output.txt";
	pid_t program = session.Launch(ProgramPath("ClickWindow"), output);
	ASSERT_GT(program, 0);

	std::string window;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		window = session.Output("xdotool search --name 'E2E Click' 2>/dev/null");
		return !window.empty() && Contents(output).find("drawn") != std::string::npos;
	})) << Contents(output);
	window = window.substr(0, window.find('\n'));

	// The content's left-top on the screen is where the program put it: (100, 100).
	std::string before = artifacts + "/e2e-click-before.png";
	// Waiting for the content's corner also waits out the window manager's first placement.
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Screenshot(before) && PixelOf(before, 100, 100) == 0x1414dc &&
		       PixelOf(before, 100, 99) != 0x1414dc && PixelOf(before, 99, 100) != 0x1414dc &&
		       PixelOf(before, 399, 299) == 0x1414dc;
	})) << std::hex
	    << PixelOf(before, 100, 100) << "; the program said:\n"
	    << Contents(output);

	ASSERT_EQ(session.Run("xdotool mousemove --window " + window + " 150 100 click 1"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return Contents(output).find("click 150 100") != std::string::npos;
	})) << Contents(output);
	std::string after = artifacts + "/e2e-click-after.png";
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Screenshot(after) && PixelOf(after, 250, 200) == 0xdc1414;
	})) << std::hex
	    << PixelOf(after, 250, 200);

	// The click gave the view the focus: typed text and Enter reach it as their bytes.
	ASSERT_EQ(session.Run("xdotool type --window " + window + " '4.'"), 0);
	ASSERT_EQ(session.Run("xdotool key --window " + window + " Return BackSpace"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return Contents(output).find("key 52\nkey 46\nkey 10\nkey 8\n") != std::string::npos;
	})) << Contents(output);

	// The program's own move and resize are told once each; the display's echo of them is not.
	ASSERT_EQ(session.Run("xdotool type --window " + window + " r"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		std::string printed = Contents(output);
		return printed.find("resized") != std::string::npos &&
		       printed.find("moved") != std::string::npos;
	})) << Contents(output);
	// A key typed after the echo was sent arrives after it: once it is seen, the echo was too.
	ASSERT_EQ(session.Run("xdotool type --window " + window + " 9"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return Contents(output).find("key 57") != std::string::npos;
	})) << Contents(output);
	std::string printed = Contents(output);
	auto count = [&printed](const std::string& line) {
		size_t found = 0;
		for (size_t at = printed.find(line); at != std::string::npos;
		     at = printed.find(line, at + 1))
			found++;
		return found;
	};
	EXPECT_EQ(count("moved"), 1u) << printed;
	EXPECT_EQ(count("moved 150 120"), 1u) << printed;
	EXPECT_EQ(count("resized"), 1u) << printed;
	EXPECT_EQ(count("resized 349 249"), 1u) << printed;
	std::string moved = artifacts + "/e2e-click-moved.png";
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Screenshot(moved) && PixelOf(moved, 150, 120) == 0xdc1414 &&
		       PixelOf(moved, 499, 369) == 0xdc1414 && PixelOf(moved, 149, 120) != 0xdc1414;
	})) << std::hex
	    << PixelOf(moved, 150, 120);
	session.End(program);
}

TEST(ClickUnderX, WithoutADisplayTheProgramStopsWithOneLineNamingWhatIsMissing)
{
	kivrel_test::XSession noDisplay; // never started: its programs see no DISPLAY at all
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	std::string output = std::string(KIVREL_TEST_ARTIFACTS) + "/e2e-no-display-output.txt";
	pid_t program = noDisplay.Launch(ProgramPath("ClickWindow"), output);
	ASSERT_GT(program, 0);
	int status = 0;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] { return noDisplay.HasExited(program, &status); }));
	EXPECT_NE(status, 0);
	EXPECT_NE(status, -1) << "ended by a signal";
	std::string printed = Contents(output);
	EXPECT_EQ(printed, "ClickWindow: no display: cannot open a window (X11 or Wayland) — is "
	                   "DISPLAY or WAYLAND_DISPLAY set?\n");
}

} // namespace
