// A high-density X screen: with Xft.dpi at 192 or GDK_SCALE=2 a window is twice as wide and high
// as on an ordinary screen, its text is drawn by the font at twice the size (not the ordinary
// drawing enlarged), a click lands where the drawing is, and KIVREL_SCALE wins over both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E2eSupport.h"

using namespace kivrel_test;

namespace {

const char* const kTitle = "E2E Scaled Text";
// The text line's box in the window's units, with room round the ink.
constexpr int kLineLeft = 4, kLineTop = 14, kLineRight = 260, kLineBottom = 38;

struct Geometry {
	int x = 0, y = 0, width = 0, height = 0;
};

// The content window's size as X has it, and its place: where the program put it, (100, 100) in
// units (xdotool reports the window manager's frame offsets there).
Geometry GeometryOf(const XSession& session, const std::string& window, int scale)
{
	Geometry geometry;
	std::stringstream lines(session.Output("xdotool getwindowgeometry --shell " + window));
	std::string line;
	while (std::getline(lines, line)) {
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string name = line.substr(0, equals);
		int value = std::atoi(line.c_str() + equals + 1);
		if (name == "WIDTH")
			geometry.width = value;
		else if (name == "HEIGHT")
			geometry.height = value;
	}
	geometry.x = geometry.y = 100 * scale;
	return geometry;
}

// How much ink (0 white … 255 black) each device pixel of the text line has.
struct InkLine {
	int scale = 1;
	int width = 0, height = 0;
	std::vector<int> ink;

	int At(int x, int y) const { return ink[size_t(y) * width + x]; }
};

InkLine ReadLine(const std::string& screenshot, const Geometry& content, int scale)
{
	ScreenPixels pixels(screenshot);
	InkLine line;
	line.scale = scale;
	line.width = (kLineRight - kLineLeft + 1) * scale;
	line.height = (kLineBottom - kLineTop + 1) * scale;
	for (int y = 0; y < line.height; y++) {
		for (int x = 0; x < line.width; x++) {
			Uint32 pixel =
			    pixels.At(content.x + kLineLeft * scale + x, content.y + kLineTop * scale + y);
			line.ink.push_back(255 - int((pixel >> 8) & 0xff));
		}
	}
	return line;
}

// The share of inked pixels at full strength, and of the two-by-two blocks with ink whose four
// pixels are alike. An ordinary drawing enlarged pixel by pixel has the ordinary share of full
// ink and only blocks alike; smoothed, even less full ink. Text rendered at twice the size has
// stems more pixels wide than their anti-aliased edges: more full ink, and blocks that differ.
struct Sharpness {
	double solid = 0;
	double blocksAlike = 0;
	long ink = 0;
};

Sharpness Measure(const InkLine& line)
{
	Sharpness sharpness;
	long inked = 0, solid = 0, blocks = 0, alike = 0;
	for (int value : line.ink) {
		inked += value > 0;
		solid += value >= 250;
		sharpness.ink += value;
	}
	for (int y = 0; y + 1 < line.height; y += 2) {
		for (int x = 0; x + 1 < line.width; x += 2) {
			int a = line.At(x, y), b = line.At(x + 1, y), c = line.At(x, y + 1),
			    d = line.At(x + 1, y + 1);
			if (a == 0 && b == 0 && c == 0 && d == 0)
				continue;
			blocks++;
			alike += a == b && b == c && c == d;
		}
	}
	sharpness.solid = inked > 0 ? double(solid) / inked : 0;
	sharpness.blocksAlike = blocks > 0 ? double(alike) / blocks : 1;
	return sharpness;
}

// The program started with `environment`, its window found and drawn.
struct Shown {
	pid_t program = -1;
	std::string window;
	std::string output;
	Geometry content;
};

Shown ShowProgram(XSession& session, const std::string& name,
                  const std::vector<std::string>& environment, int scale)
{
	Shown shown;
	shown.output = ArtifactPath("e2e-scale-" + name + "-output.txt");
	std::vector<std::string> command = {TestProgramPath("ScaledText")};
	shown.program = session.Launch(command, shown.output, environment);
	XSession::Poll([&] {
		shown.window = FirstLineOf(
		    session.Output(std::string("xdotool search --onlyvisible --name '") + kTitle + "'"));
		return !shown.window.empty() &&
		       FileContents(shown.output).find("drawn") != std::string::npos;
	});
	if (!shown.window.empty())
		shown.content = GeometryOf(session, shown.window, scale);
	return shown;
}

// Waits until the screen shows the window's text at its place, white round it; the screenshot.
std::string ScreenshotOfText(XSession& session, const Shown& shown, int scale,
                             const std::string& name)
{
	std::string path = ArtifactPath("e2e-scale-" + name + ".png");
	XSession::Poll([&] {
		if (!session.Screenshot(path))
			return false;
		ScreenPixels pixels(path);
		// The window's content starts where it was put, and the line holds ink.
		if (pixels.At(shown.content.x, shown.content.y) != 0xffffff ||
		    pixels.At(shown.content.x - 1, shown.content.y - 1) == 0xffffff)
			return false;
		return Measure(ReadLine(path, shown.content, scale)).ink > 1000;
	});
	return path;
}

} // namespace

TEST(ScaleUnderX, OnAHighDensityScreenTheWindowDoublesAndItsTextIsDrawnAtTwiceTheSize)
{
	XSession ordinary;
	std::string reason;
	ASSERT_TRUE(ordinary.Start(&reason)) << reason;
	Shown single = ShowProgram(ordinary, "1x", {}, 1);
	ASSERT_FALSE(single.window.empty()) << FileContents(single.output);
	EXPECT_EQ(single.content.width, 300);
	EXPECT_EQ(single.content.height, 80);
	InkLine singleLine = ReadLine(ScreenshotOfText(ordinary, single, 1, "1x"), single.content, 1);

	XSession dense;
	ASSERT_TRUE(dense.Start(&reason, "2560x1600x24")) << reason;
	// GDK_SCALE alone, before the display has any resources.
	Shown byGdk = ShowProgram(dense, "gdk", {"GDK_SCALE=2"}, 2);
	ASSERT_FALSE(byGdk.window.empty()) << FileContents(byGdk.output);
	EXPECT_EQ(byGdk.content.width, 600);
	EXPECT_EQ(byGdk.content.height, 160);
	dense.End(byGdk.program);

	std::string resources = ArtifactPath("e2e-scale-resources.txt");
	std::ofstream(resources) << "Xft.dpi: 192\n";
	ASSERT_EQ(dense.Run("xrdb -merge " + resources), 0);
	Shown twice = ShowProgram(dense, "2x", {}, 2);
	ASSERT_FALSE(twice.window.empty()) << FileContents(twice.output);
	EXPECT_EQ(twice.content.width, 600);
	EXPECT_EQ(twice.content.height, 160);
	EXPECT_NE(FileContents(twice.output).find("screen 1280 800"), std::string::npos)
	    << "the program sees the screen in units: " << FileContents(twice.output);
	InkLine twiceLine = ReadLine(ScreenshotOfText(dense, twice, 2, "2x"), twice.content, 2);

	Sharpness one = Measure(singleLine), two = Measure(twiceLine);
	std::printf("text line: full ink %.2f at 1x, %.2f at 2x; 2x blocks alike %.2f; ink %ld, %ld\n",
	            one.solid, two.solid, two.blocksAlike, one.ink, two.ink);
	EXPECT_LT(two.blocksAlike, 0.7) << "the 2× text is not the 1× text enlarged";
	EXPECT_GT(two.solid, one.solid * 1.2) << "the 2× text is sharper than the 1× text";
	// The same line in the same place: about four times the ink of the 1× line.
	EXPECT_GT(two.ink, one.ink * 3);
	EXPECT_LT(two.ink, one.ink * 5);

	// A click at a device pixel reaches the view at the unit under it.
	ASSERT_EQ(dense.Run("xdotool mousemove --window " + twice.window + " 301 81 click 1"), 0);
	EXPECT_TRUE(XSession::Poll([&] {
		return FileContents(twice.output).find("click 150 40") != std::string::npos;
	})) << FileContents(twice.output);
	dense.End(twice.program);

	// The program's own variable wins over the display's dots per inch.
	Shown chosen = ShowProgram(dense, "chosen", {"KIVREL_SCALE=1"}, 1);
	ASSERT_FALSE(chosen.window.empty()) << FileContents(chosen.output);
	EXPECT_EQ(chosen.content.width, 300);
	EXPECT_EQ(chosen.content.height, 80);
	dense.End(chosen.program);
	ordinary.End(single.program);
}

namespace {

// Where `picture` appears pixel for pixel in `screen` within the box, or (-1, -1); its last
// `hidden` rows and columns are left out of the comparison.
std::pair<int, int> Find(const ScreenPixels& screen, const ScreenPixels& picture, int left, int top,
                         int right, int bottom, int hidden)
{
	for (int y = top; y + picture.Height() <= bottom; y++) {
		for (int x = left; x + picture.Width() <= right; x++) {
			bool same = true;
			for (int py = 0; py < picture.Height() - hidden && same; py++) {
				for (int px = 0; px < picture.Width() - hidden && same; px++)
					same = screen.At(x + px, y + py) == picture.At(px, py);
			}
			if (same)
				return {x, y};
		}
	}
	return {-1, -1};
}

std::string KivrelMainWindow(XSession& session)
{
	std::string main;
	XSession::Poll([&] {
		main = FirstLineOf(session.Output("xdotool search --onlyvisible --name '^Kivrel$'"));
		return !main.empty() &&
		       FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	});
	return main;
}

} // namespace

TEST(ScaleUnderX, KivrelDoublesOnAHighDensityScreenWithItsToolbarPicturesDrawnForIt)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	std::string reason;
	XSession ordinary;
	ASSERT_TRUE(ordinary.Start(&reason)) << reason;
	std::string singleOutput = ArtifactPath("e2e-scale-kivrel-1x-output.txt");
	pid_t single = ordinary.Launch(KivrelProgramPath(), singleOutput);
	std::string singleWindow = KivrelMainWindow(ordinary);
	ASSERT_FALSE(singleWindow.empty()) << FileContents(singleOutput);
	Geometry singleSize = GeometryOf(ordinary, singleWindow, 1);

	XSession dense;
	ASSERT_TRUE(dense.Start(&reason, "2560x1600x24")) << reason;
	std::string resources = ArtifactPath("e2e-scale-resources.txt");
	std::ofstream(resources) << "Xft.dpi: 192\n";
	ASSERT_EQ(dense.Run("xrdb -merge " + resources), 0);
	std::string output = ArtifactPath("e2e-scale-kivrel-2x-output.txt");
	pid_t kivrel = dense.Launch(KivrelProgramPath(), output);
	std::string main = KivrelMainWindow(dense);
	ASSERT_FALSE(main.empty()) << FileContents(output);
	Geometry size = GeometryOf(dense, main, 2);
	EXPECT_EQ(size.width, 2 * singleSize.width);
	EXPECT_EQ(size.height, 2 * singleSize.height);

	// The toolbar shows the quit picture drawn at 80 × 80, as the build drew it, not the 40 × 40
	// one enlarged (which differs from it in most pixels).
	ScreenPixels detailed(std::string(KIVREL_BINARY_DIR) + "/resources/quit@2x.png");
	ASSERT_TRUE(detailed.Valid());
	std::string screenshot = ArtifactPath("e2e-scale-kivrel-2x.png");
	std::pair<int, int> found{-1, -1};
	XSession::Poll([&] {
		if (!dense.Screenshot(screenshot))
			return false;
		ScreenPixels screen(screenshot);
		// The button's outline covers the picture's last unit of rows and columns.
		found = Find(screen, detailed, 0, 0, screen.Width(), screen.Height(), 2);
		return found.first >= 0;
	});
	EXPECT_GE(found.first, 0) << "the quit picture for scale 2 is not on the screen";

	// The exec button, the sixth of the toolbar, answers a click at its device pixels.
	ASSERT_EQ(dense.Run("xdotool mousemove --window " + main + " 534 104 click 1"), 0);
	EXPECT_TRUE(XSession::Poll(
	    [&] {
		    return !dense.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null")
		                .empty();
	    },
	    std::chrono::seconds(40)))
	    << FileContents(output);
	dense.Screenshot(ArtifactPath("e2e-scale-kivrel-2x-result.png"));
	dense.End(kivrel);
	ordinary.End(single);
}
