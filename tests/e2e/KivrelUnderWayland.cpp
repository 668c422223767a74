// Kivrel on a real Wayland compositor, sway on its headless backend, driven as a person would:
// the pointer through sway's seat, the keys through the virtual keyboard (wtype), the screen read
// back by grim and the windows from sway's tree. The same checks as on X11: a file opened at
// launch shows its own first entry, the menus open and choose by the mouse and by F10, the size
// keypad floats above the main window it blocks, the result box shows the value, a window
// dragged across another leaves both painted, the wheel scrolls the grid, idle windows take no
// processor time, the open panel opens from the menu, a resized window is drawn anew, and the
// last window closed ends the program with status 0. Besides: the keypad's decimal key enters a
// decimal point whatever the layout, a lost compositor ends the program with one line and status 1,
// a desktop session that sets both DISPLAY and WAYLAND_DISPLAY gets a window, and at an output
// scale of 2 the window is drawn at twice the size in device pixels, crisp. And: the menus on the
// X11 path through Xwayland, the clipboard both ways, the quit alert, the progress window with
// the busy cursor, and a file dragged from another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "E2eSupport.h"
#include "ProgramRun.h"
#include "WaylandSession.h"

namespace {

using namespace kivrel_test;

// A rectangle of a window's content in logical units, inclusive edges.
struct Area {
	int left, top, right, bottom;
};

// The main window's content: the menu bar's grey at its left end, the grid at (10, 80) whose
// cells read from a file are 70 wide, element (r, c) written from ((c + 1)·70, (r + 1)·70) of it;
// the toolbar's buttons at y 30 to 75.
constexpr Uint32 kMenuBarGrey = 0xececec;
constexpr Uint32 kElementText = 0xff327f;
constexpr Uint32 kColumnBar = 0xff2828;
constexpr int kGridLeft = 10, kGridTop = 80, kCell = 70;
constexpr Area kGrid = {10, 80, 480, 370};
constexpr int kToolbarY = 52;
constexpr int kSizeButtonX = 127, kExecButtonX = 267, kMoveButtonX = 312;
// The menu bar's titles, the first menu's items below them, and "1 digit" of "Precision".
constexpr int kMenuTitleY = 11, kMatrixTitleX = 27, kPrecisionTitleX = 90;
constexpr Area kMatrixMenu = {2, 26, 168, 212};
// The part of it that the narrower "Precision" menu leaves alone.
constexpr Area kMatrixMenuOnly = {136, 26, 168, 212};
constexpr int kOneDigitX = 94, kOneDigitY = 35;
// "Open" of "Matrix", the fifth item (after New, Undo, Redo and Clear), and the title of the
// panel it shows.
constexpr int kOpenItemX = 40, kOpenItemY = 119;
// Further items of "Matrix", one every 21 units: "Save As", "Copy", "Paste".
constexpr int kSaveAsItemY = 161, kCopyItemY = 182, kPasteItemY = 203;
const char kOpenPanelTitle[] = "Open";
// The colour of the chosen item of an open menu.
constexpr Uint32 kMenuHighlight = 0x4078d8;
// The size keypad: its content's size (as on X11: 271 × 151 within a border of its own), its
// display line, and the keys "3" and "OK".
constexpr int kKeypadWidth = 273, kKeypadHeight = 153;
constexpr Area kKeypadDisplay = {4, 4, 200, 26};
constexpr int kKeyThreeX = 35, kKeyThreeY = 73, kKeyOkX = 156, kKeyOkY = 133;
// The result box's value beside its icon: its first line only, as the line of the exact
// reference below it reads "being worked out" until the reference is done.
constexpr Area kResultText = {56, 8, 300, 27};
constexpr Uint32 kBoxGrey = 0xd8d8d8;
// A line of text: the menu bar's titles.
constexpr Area kMenuBarText = {2, 2, 140, 20};

const char kKeypadTitle[] = "Eine Ganzzahl bitte:";
const char kResultTitle[] = "OKBox";

std::string TestName()
{
	return testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The title of the window a file opened in.
std::string TitleOf(const std::string& file)
{
	return std::filesystem::path(file).filename().string() + " \u2014 Kivrel";
}

// The band of the text of element (r, c).
Area TextOf(int row, int column, int width = 60)
{
	int x = kGridLeft + (column + 1) * kCell;
	int y = kGridTop + (row + 1) * kCell;
	return {x - 2, y - 12, x + width, y + 3};
}

// How many pixels of an area differ between two pictures, each with its own origin, both in
// device pixels of the same scale.
long Differing(const ScreenPixels& a, int ax, int ay, const ScreenPixels& b, int bx, int by,
               Area area, int scale = 1)
{
	long count = 0;
	for (int y = area.top * scale; y <= area.bottom * scale + scale - 1; y++)
		for (int x = area.left * scale; x <= area.right * scale + scale - 1; x++)
			count += a.At(ax + x, ay + y) != b.At(bx + x, by + y) ? 1 : 0;
	return count;
}

long Counting(const ScreenPixels& shot, int left, int top, Area area, Uint32 colour, int scale = 1)
{
	long count = 0;
	for (int y = area.top * scale; y <= area.bottom * scale + scale - 1; y++)
		for (int x = area.left * scale; x <= area.right * scale + scale - 1; x++)
			count += shot.At(left + x, top + y) == colour ? 1 : 0;
	return count;
}

// How many pixels of an area are not of the background's colour.
long Inked(const ScreenPixels& shot, int left, int top, Area area, Uint32 background, int scale = 1)
{
	long all = static_cast<long>(area.right - area.left + 1) * (area.bottom - area.top + 1) *
	           scale * scale;
	return all - Counting(shot, left, top, area, background, scale);
}

class KivrelUnderWayland : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
		std::string missing = WaylandSession::MissingTools(true);
		if (!missing.empty())
			GTEST_SKIP() << "not installed: " << missing << " (scripts/setup installs them)";
	}

	// Starts sway; the test fails when it does not come up.
	void StartDesktop(WaylandSession& desktop, const WaylandSession::Options& options = {},
	                  const std::string& name = "sway")
	{
		std::string reason;
		ASSERT_TRUE(desktop.Start(Artifact(name + ".txt"), options, &reason)) << reason;
	}

	std::string Artifact(const std::string& name) const
	{
		return ArtifactPath("e2e-wayland-" + TestName() + "-" + name);
	}

	pid_t LaunchKivrel(WaylandSession& desktop, const std::vector<std::string>& files,
	                   bool withX = false, const std::string& name = "kivrel",
	                   const std::vector<std::string>& environment = {})
	{
		std::vector<std::string> command = {KivrelProgramPath()};
		command.insert(command.end(), files.begin(), files.end());
		output = Artifact(name + "-output.txt");
		return desktop.Launch(command, output, withX, environment);
	}

	// Waits for the one window of this title and for its first frame on the screen; a failure
	// names what the tree holds.
	::testing::AssertionResult WaitForWindow(WaylandSession& desktop, const std::string& title,
	                                         WaylandView* view, bool painted = true)
	{
		bool found = WaylandSession::Poll(
		    [&] {
			    std::vector<WaylandView> views = desktop.ViewsNamed(title);
			    if (views.size() != 1)
				    return false;
			    *view = views[0];
			    if (!painted)
				    return true;
			    ScreenPixels shot = Shoot(desktop, "waiting.png");
			    int scale = desktop.Scale();
			    return shot.At((view->x + 3) * scale, (view->y + 3) * scale) == kMenuBarGrey;
		    },
		    std::chrono::seconds(40));
		if (found)
			return ::testing::AssertionSuccess();
		std::string windows;
		for (const WaylandView& each : desktop.Views())
			windows += " \"" + each.name + "\" (" + each.shell + ")";
		return ::testing::AssertionFailure()
		       << "no window \"" << title
		       << "\" drawn; the windows:" << (windows.empty() ? " none" : windows) << "\n"
		       << FileContents(output);
	}

	ScreenPixels Shoot(const WaylandSession& desktop, const std::string& name) const
	{
		std::string path = Artifact(name);
		if (!desktop.Screenshot(path))
			return ScreenPixels("");
		return ScreenPixels(path);
	}

	// Waits until two screenshots in a row agree on an area of a window: its drawing is done.
	bool WaitForStill(WaylandSession& desktop, const WaylandView& view, Area area,
	                  ScreenPixels* still, const std::string& name)
	{
		return WaylandSession::Poll([&] {
			ScreenPixels first = Shoot(desktop, name);
			ScreenPixels second = Shoot(desktop, name);
			if (!first.Valid() || !second.Valid() ||
			    Differing(first, view.x, view.y, second, view.x, view.y, area) != 0)
				return false;
			*still = second;
			return true;
		});
	}

	// Closes a window as its frame's close button does.
	bool Close(WaylandSession& desktop, const WaylandView& view)
	{
		return desktop.Sway("[con_id=" + std::to_string(view.id) + "] kill");
	}

	int WaitForExit(WaylandSession& desktop, pid_t program)
	{
		int status = -1;
		if (!WaylandSession::Poll([&] { return desktop.HasExited(program, &status); }))
			return -1;
		return status;
	}

	std::string output;
};

// A 4 × 4 matrix file: the entries 1 … 16 with `first` in place of the 1.
void WriteGridMatrix(const std::string& path, float first)
{
	std::vector<float> entries;
	for (int i = 0; i < 16; i++)
		entries.push_back(i == 0 ? first : static_cast<float>(i + 1));
	WriteMatrixFile(path, 4, 1, entries);
}

struct Seen {
	ScreenPixels opened{""}; // as the grid was first drawn
	ScreenPixels typed{""};  // after a key in move mode drew the cursor cell alone
	int left = 0, top = 0;
};

TEST_F(KivrelUnderWayland, AFileOpenedAtLaunchShowsItsOwnFirstEntryInTheCursorCell)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	std::string eight = Artifact("eight.mat"), zero = Artifact("zero.mat");
	WriteGridMatrix(eight, 8);
	WriteGridMatrix(zero, 0);

	std::map<std::string, Seen> seen;
	for (const std::string& name : {std::string("eight"), std::string("zero")}) {
		SCOPED_TRACE(name);
		Seen& look = seen[name];
		pid_t kivrel = LaunchKivrel(desktop, {Artifact(name + ".mat")}, false, name);
		ASSERT_GT(kivrel, 0);
		WaylandView main;
		ASSERT_TRUE(WaitForWindow(desktop, TitleOf(Artifact(name + ".mat")), &main))
		    << FileContents(output);
		look.left = main.x;
		look.top = main.y;
		// The first drawing: the file's entries in the element colour, the grid's border black.
		ASSERT_TRUE(WaylandSession::Poll([&] {
			look.opened = Shoot(desktop, name + "-opened.png");
			return Counting(look.opened, main.x, main.y, TextOf(1, 1), kElementText) > 20 &&
			       look.opened.At(main.x + kGridLeft, main.y + kGridTop + 100) == 0;
		})) << "window at "
		    << main.x << ", " << main.y;

		// Move mode shows the bars; a click beside them gives the grid the focus on (0, 0),
		// and the key 5 draws the cursor cell alone.
		ASSERT_TRUE(desktop.ClickIn(main, kMoveButtonX, kToolbarY));
		ScreenPixels moving("");
		ASSERT_TRUE(WaylandSession::Poll([&] {
			moving = Shoot(desktop, name + "-moving.png");
			return moving.At(main.x + kGridLeft + kCell - 8, main.y + kGridTop + 40) == kColumnBar;
		})) << FileContents(output);
		ASSERT_TRUE(desktop.ClickIn(main, 310, 330));
		ASSERT_TRUE(desktop.Keys("5"));
		ASSERT_TRUE(WaylandSession::Poll([&] {
			look.typed = Shoot(desktop, name + "-typed.png");
			return Differing(look.typed, main.x, main.y, moving, main.x, main.y, TextOf(0, 0, 66)) >
			       10;
		})) << FileContents(output);

		ASSERT_TRUE(Close(desktop, main));
		EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
	}

	Seen& withEight = seen["eight"];
	Seen& withZero = seen["zero"];
	// Where the files agree, the cells look alike; at (0, 0) the 8 and the 0 differ, both when
	// the grid was first drawn and when its cursor cell was drawn alone.
	for (ScreenPixels Seen::*shot : {&Seen::opened, &Seen::typed}) {
		SCOPED_TRACE(shot == &Seen::opened ? "opened" : "typed into in move mode");
		auto differing = [&](Area area) {
			return Differing(withEight.*shot, withEight.left, withEight.top, withZero.*shot,
			                 withZero.left, withZero.top, area);
		};
		EXPECT_EQ(differing(TextOf(1, 1)), 0);
		EXPECT_EQ(differing(TextOf(0, 2)), 0);
		EXPECT_GT(differing(TextOf(0, 0)), 10);
	}
	// The cell drawn alone begins with the same digit as the first drawing showed there.
	EXPECT_EQ(Differing(withEight.typed, withEight.left, withEight.top, withEight.opened,
	                    withEight.left, withEight.top, TextOf(0, 0, 7)),
	          0);
}

TEST_F(KivrelUnderWayland, TheMenusOpenAndChooseByTheMouseAndByF10)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);
	ScreenPixels before("");
	ASSERT_TRUE(WaitForStill(desktop, main, kGrid, &before, "before.png"));
	auto menuShown = [&](const ScreenPixels& shot) {
		return Differing(shot, main.x, main.y, before, main.x, main.y, kMatrixMenuOnly) > 1000;
	};

	// By the mouse: "Matrix" opens its menu below the bar, a click away closes it.
	ASSERT_TRUE(desktop.ClickIn(main, kMatrixTitleX, kMenuTitleY));
	ASSERT_TRUE(WaylandSession::Poll([&] { return menuShown(Shoot(desktop, "matrix-menu.png")); }))
	    << FileContents(output);
	ASSERT_TRUE(desktop.Keys("-k Escape"));
	ASSERT_TRUE(WaylandSession::Poll([&] { return !menuShown(Shoot(desktop, "closed.png")); }))
	    << FileContents(output);
	// "Precision", then its "1 digit": the grid's numbers get shorter.
	ASSERT_TRUE(desktop.ClickIn(main, kPrecisionTitleX, kMenuTitleY));
	ScreenPixels precision("");
	ASSERT_TRUE(WaylandSession::Poll([&] {
		precision = Shoot(desktop, "precision-menu.png");
		return Differing(precision, main.x, main.y, before, main.x, main.y,
		                 {kOneDigitX - 10, kOneDigitY - 8, kOneDigitX + 20, kOneDigitY + 8}) > 50;
	})) << FileContents(output);
	ASSERT_TRUE(desktop.ClickIn(main, kOneDigitX, kOneDigitY));
	ScreenPixels oneDigit("");
	ASSERT_TRUE(WaylandSession::Poll([&] {
		oneDigit = Shoot(desktop, "one-digit.png");
		return Differing(oneDigit, main.x, main.y, before, main.x, main.y, kGrid) > 100 &&
		       Differing(oneDigit, main.x, main.y, before, main.x, main.y,
		                 {kOneDigitX - 10, kOneDigitY - 8, kOneDigitX + 20, kOneDigitY + 8}) < 50;
	})) << FileContents(output);

	// By the keys: F10 opens "Matrix" with its first item chosen, Escape closes it; Right walks
	// to "Precision", Down three times to "3 digits", Enter chooses it.
	ASSERT_TRUE(desktop.Keys("-k F10"));
	ASSERT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "f10-menu.png");
		return menuShown(shot) &&
		       Counting(shot, main.x, main.y, {0, 0, kMatrixMenu.right, kMatrixMenu.bottom},
		                kMenuHighlight) > 500;
	})) << FileContents(output);
	ASSERT_TRUE(desktop.Keys("-k Escape"));
	ASSERT_TRUE(WaylandSession::Poll([&] { return !menuShown(Shoot(desktop, "f10-closed.png")); }));
	ASSERT_TRUE(desktop.Keys("-k F10"));
	ASSERT_TRUE(WaylandSession::Poll([&] { return menuShown(Shoot(desktop, "f10-again.png")); }));
	ASSERT_TRUE(desktop.Keys("-k Right"));
	ASSERT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "f10-precision.png");
		return !menuShown(shot) &&
		       Differing(shot, main.x, main.y, oneDigit, main.x, main.y,
		                 {kOneDigitX - 10, kOneDigitY - 8, kOneDigitX + 20, kOneDigitY + 8}) > 50;
	})) << FileContents(output);
	ASSERT_TRUE(desktop.Keys("-k Down -k Down -k Down -k Return"));
	EXPECT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "three-digits.png");
		return !menuShown(shot) &&
		       Differing(shot, main.x, main.y, oneDigit, main.x, main.y, kGrid) > 100;
	})) << FileContents(output);

	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// On the X11 path through sway's Xwayland, as a GNOME session uses it, a menu opens where it
// opens natively, below its title: what the window shows with "Precision" open, and after its
// "1 digit" is chosen by the mouse, is the same on both paths.
TEST_F(KivrelUnderWayland, UnderXwaylandTheMenusOpenWhereTheyOpenNatively)
{
	WaylandSession desktop;
	WaylandSession::Options options;
	options.xwayland = true;
	StartDesktop(desktop, options);
	ASSERT_FALSE(desktop.XDisplay().empty());
	struct Look {
		WaylandView main;
		ScreenPixels menu{""};
		ScreenPixels chosen{""};
	};
	std::map<std::string, Look> looks;
	for (const std::string path : {"wayland", "x11"}) {
		SCOPED_TRACE(path);
		Look& look = looks[path];
		pid_t kivrel =
		    LaunchKivrel(desktop, {}, path == "x11", "kivrel-" + path, {"KIVREL_DISPLAY=" + path});
		ASSERT_GT(kivrel, 0);
		WaylandView& main = look.main;
		ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);
		ASSERT_EQ(main.shell, path == "x11" ? "xwayland" : "xdg_shell");
		ScreenPixels before("");
		ASSERT_TRUE(WaitForStill(desktop, main, kGrid, &before, path + "-before.png"));
		Area oneDigit = {kOneDigitX - 10, kOneDigitY - 8, kOneDigitX + 20, kOneDigitY + 8};
		ASSERT_TRUE(desktop.ClickIn(main, kPrecisionTitleX, kMenuTitleY));
		ASSERT_TRUE(WaylandSession::Poll([&] {
			look.menu = Shoot(desktop, path + "-menu.png");
			return Differing(look.menu, main.x, main.y, before, main.x, main.y, oneDigit) > 50;
		})) << FileContents(output);
		ASSERT_TRUE(WaitForStill(desktop, main, {0, 0, kMatrixMenu.right, kMatrixMenu.bottom},
		                         &look.menu, path + "-menu.png"));
		ASSERT_TRUE(desktop.ClickIn(main, kOneDigitX, kOneDigitY));
		ASSERT_TRUE(WaylandSession::Poll([&] {
			look.chosen = Shoot(desktop, path + "-chosen.png");
			return Differing(look.chosen, main.x, main.y, before, main.x, main.y, oneDigit) < 50 &&
			       Differing(look.chosen, main.x, main.y, before, main.x, main.y, kGrid) > 100;
		})) << FileContents(output);
		ASSERT_TRUE(WaitForStill(desktop, main, kGrid, &look.chosen, path + "-chosen.png"));
		ASSERT_TRUE(Close(desktop, main));
		EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
		ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.Views().empty(); }));
	}
	const Look& native = looks["wayland"];
	const Look& x11 = looks["x11"];
	// The menu and the bar above it, but for the cursor cell's blink.
	Area menu = {0, 0, kMatrixMenu.right, kMatrixMenu.bottom};
	EXPECT_LT(Differing(x11.menu, x11.main.x, x11.main.y, native.menu, native.main.x, native.main.y,
	                    menu),
	          20)
	    << "the menu is not where it is natively";
	Area cursor = TextOf(0, 0, 66);
	EXPECT_EQ(Differing(x11.chosen, x11.main.x, x11.main.y, native.chosen, native.main.x,
	                    native.main.y, kGrid) -
	              Differing(x11.chosen, x11.main.x, x11.main.y, native.chosen, native.main.x,
	                        native.main.y, cursor),
	          0)
	    << "the item chosen under Xwayland is not the one chosen natively";
}

// The clipboard through the compositor, both ways, with wl-clipboard: "Copy" of the "Matrix" menu
// gives the rows as text, a table copied elsewhere is the matrix after "Paste", and a text field
// takes and gives text by Ctrl+V and Ctrl+C.
class KivrelClipboardUnderWayland : public KivrelUnderWayland {
protected:
	void SetUp() override
	{
		KivrelUnderWayland::SetUp();
		if (IsSkipped())
			return;
		if (std::system("command -v wl-copy >/dev/null 2>&1 && command -v wl-paste >/dev/null "
		                "2>&1") != 0)
			GTEST_SKIP() << "not installed: wl-clipboard (scripts/setup installs it)";
	}

	std::string Clipboard(const WaylandSession& desktop) const
	{
		return desktop.Output("wl-paste -n 2>/dev/null");
	}

	// Another program owns the clipboard with this text.
	void OfferFromAnotherProgram(const WaylandSession& desktop, const std::string& text)
	{
		std::string file = Artifact("offered.txt");
		std::ofstream(file, std::ios::binary) << text;
		ASSERT_EQ(desktop.Run("wl-copy --type text/plain < '" + file + "'"), 0);
		ASSERT_TRUE(WaylandSession::Poll([&] { return Clipboard(desktop) == text; }))
		    << Clipboard(desktop);
	}

	// An item of the "Matrix" menu, by the mouse.
	void Choose(WaylandSession& desktop, const WaylandView& main, int itemY)
	{
		ASSERT_TRUE(desktop.ClickIn(main, kMatrixTitleX, kMenuTitleY));
		ASSERT_TRUE(WaylandSession::Poll([&] {
			return Counting(Shoot(desktop, "menu-" + std::to_string(itemY) + ".png"), main.x,
			                main.y, kMatrixMenu, kMenuBarGrey) > 3000;
		})) << FileContents(output);
		ASSERT_TRUE(desktop.ClickIn(main, kOpenItemX, itemY));
	}

	// The exec button's result box, copied by its key "c": the bits of the value.
	uint32_t CalculateAndCopyTheResult(WaylandSession& desktop, const WaylandView& main)
	{
		EXPECT_TRUE(desktop.ClickIn(main, kExecButtonX, kToolbarY));
		EXPECT_TRUE(WaylandSession::Poll(
		    [&] {
			    std::vector<WaylandView> boxes = desktop.ViewsNamed(kResultTitle);
			    return boxes.size() == 1 && boxes[0].focused;
		    },
		    std::chrono::seconds(40)))
		    << FileContents(output);
		Shoot(desktop, "result.png");
		EXPECT_TRUE(desktop.Keys("c"));
		EXPECT_TRUE(WaylandSession::Poll([&] { return desktop.ViewsNamed(kResultTitle).empty(); }));
		std::string copied;
		float value = 0;
		EXPECT_TRUE(WaylandSession::Poll([&] {
			copied = Clipboard(desktop);
			auto [end, failure] =
			    std::from_chars(copied.data(), copied.data() + copied.size(), value);
			return !copied.empty() && failure == std::errc() &&
			       end == copied.data() + copied.size();
		})) << copied;
		return std::bit_cast<uint32_t>(value);
	}

	// The bits kivrel-det gives for a file: "value 0x…" with --hex.
	static uint32_t DetBits(const std::string& file)
	{
		ProgramOutput run = RunProgram({BuiltProgram("det/kivrel-det"), "--hex", file});
		EXPECT_EQ(run.status, 0) << run.err;
		size_t hex = run.out.find(" 0x");
		EXPECT_NE(hex, std::string::npos) << run.out;
		return hex == std::string::npos
		           ? 0
		           : static_cast<uint32_t>(std::stoul(run.out.substr(hex + 3), nullptr, 16));
	}
};

TEST_F(KivrelClipboardUnderWayland, TheGridCopiedFromTheMenuIsItsRowsAndATablePastedIsTheMatrix)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	std::string file = Artifact("tricky.kivrel");
	WriteMatrixFile(file, 2, 2, {0.1f, 1.0f / 3, -2.5e-7f, 16777216});
	pid_t kivrel = LaunchKivrel(desktop, {file});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(file), &main)) << FileContents(output);

	Choose(desktop, main, kCopyItemY);
	const std::string rows = "0.1\t0.33333334\n-2.5e-07\t16777216\n";
	std::string copied;
	EXPECT_TRUE(WaylandSession::Poll([&] { return (copied = Clipboard(desktop)) == rows; }))
	    << copied << FileContents(output);

	// A spreadsheet's cells, copied in another program; the paste sets the coefficient to 1.
	const std::string cells = "1.5\t2\t-3\r\n0.25\t5\t6\r\n8\t9\t10.75\r\n";
	OfferFromAnotherProgram(desktop, cells);
	Choose(desktop, main, kPasteItemY);
	std::string table = Artifact("cells.tsv");
	std::ofstream(table, std::ios::binary) << cells;
	EXPECT_EQ(CalculateAndCopyTheResult(desktop, main), DetBits(table)) << FileContents(output);
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

TEST_F(KivrelClipboardUnderWayland, ATextFieldTakesTextCopiedElsewhereAndGivesItsOwnBack)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);
	// The save panel's name field has the focus as the panel opens.
	Choose(desktop, main, kSaveAsItemY);
	WaylandView panel;
	ASSERT_TRUE(WaylandSession::Poll([&] {
		for (const WaylandView& view : desktop.Views()) {
			if (view.id != main.id && view.focused) {
				panel = view;
				return true;
			}
		}
		return false;
	})) << FileContents(output);
	OfferFromAnotherProgram(desktop, "pasted name.kivrel");
	ScreenPixels before("");
	ASSERT_TRUE(WaitForStill(desktop, panel, {0, 0, panel.width - 1, panel.height - 1}, &before,
	                         "panel.png"));
	ASSERT_TRUE(desktop.Keys("-M ctrl a -m ctrl -M ctrl v -m ctrl"));
	ASSERT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "pasted.png");
		return Differing(shot, panel.x, panel.y, before, panel.x, panel.y,
		                 {0, 0, panel.width - 1, panel.height - 1}) > 50;
	})) << FileContents(output);
	// Its own text, copied, replaces the other program's.
	ASSERT_TRUE(desktop.Keys("-k End -k BackSpace -k BackSpace -k BackSpace -k BackSpace -k "
	                         "BackSpace -k BackSpace -k BackSpace"));
	ASSERT_TRUE(desktop.Keys("-M ctrl a -m ctrl -M ctrl c -m ctrl"));
	std::string copied;
	EXPECT_TRUE(WaylandSession::Poll([&] {
		return (copied = Clipboard(desktop)) == "pasted name";
	})) << copied
	    << FileContents(output);
	ASSERT_TRUE(desktop.Keys("-k Escape"));
	ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.Views().size() == 1; }))
	    << FileContents(output);
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// The alert that asks before quitting floats at its own size above the window, takes the
// keys, and its "Yes" ends the program with status 0.
TEST_F(KivrelUnderWayland, TheQuitAlertFloatsAboveTheWindowAndItsYesEndsTheProgram)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);
	ScreenPixels before("");
	ASSERT_TRUE(WaitForStill(desktop, main, kGrid, &before, "before.png"));
	// The toolbar's first button, "Quit".
	ASSERT_TRUE(desktop.ClickIn(main, 32, kToolbarY));
	WaylandView alert;
	ASSERT_TRUE(WaylandSession::Poll([&] {
		for (const WaylandView& view : desktop.Views()) {
			if (view.id != main.id && view.focused) {
				alert = view;
				return true;
			}
		}
		return false;
	})) << FileContents(output);
	EXPECT_TRUE(alert.floating);
	EXPECT_LT(alert.width, main.width);
	EXPECT_LT(alert.height, main.height);
	// Drawn: its background where the main window showed before, over much of it.
	Area whole = {0, 0, alert.width - 1, alert.height - 1};
	EXPECT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "alert.png");
		return Counting(shot, alert.x, alert.y, whole, kBoxGrey) >
		       Counting(before, alert.x, alert.y, whole, kBoxGrey) + alert.width * alert.height / 3;
	})) << "the alert is not drawn";
	int status = -1;
	EXPECT_FALSE(desktop.HasExited(kivrel, &status));
	ASSERT_TRUE(desktop.Keys("-k Return"));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// A long calculation shows its progress window, drawn, and the busy cursor; closing the window
// abandons the calculation, and the main window goes on.
TEST_F(KivrelUnderWayland, TheProgressWindowOfALongCalculationShowsAndCloses)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	const int order = 14;
	std::vector<float> entries;
	for (int row = 0; row < order; row++)
		for (int column = 0; column < order; column++)
			entries.push_back(row == column ? 10.0f : static_cast<float>((row + column) % 3 + 1));
	std::string file = Artifact("slow.kivrel");
	WriteMatrixFile(file, order, 1, entries);
	std::vector<std::string> command = {KivrelProgramPath(), file};
	output = Artifact("kivrel-output.txt");
	pid_t kivrel = desktop.Launch(command, output, false, {"KIVREL_EXPANSION=literal"});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(file), &main)) << FileContents(output);
	ScreenPixels before("");
	ASSERT_TRUE(WaitForStill(desktop, main, kGrid, &before, "before.png"));
	// The pointer over the grid, away from where the progress window comes: the compositor
	// draws the cursor into the screenshots.
	const int pointerX = main.x + 60, pointerY = main.y + main.height - 60;
	const Area cursor = {pointerX - 20, pointerY - 20, pointerX + 20, pointerY + 20};
	ASSERT_TRUE(desktop.MoveTo(pointerX, pointerY));
	ScreenPixels idle("");
	ASSERT_TRUE(WaitForStill(desktop, {}, cursor, &idle, "idle-cursor.png"));
	ASSERT_TRUE(desktop.ClickIn(main, kExecButtonX, kToolbarY));
	const std::string title = "Progress " + std::to_string(order) + "x" + std::to_string(order);
	WaylandView progress;
	ASSERT_TRUE(WaylandSession::Poll([&] {
		std::vector<WaylandView> found = desktop.ViewsNamed(title);
		if (found.size() != 1)
			return false;
		progress = found[0];
		ScreenPixels shot = Shoot(desktop, "progress.png");
		// Drawn: unlike what the main window showed there before, over most of it.
		return Differing(shot, progress.x, progress.y, before, progress.x, progress.y,
		                 {0, 0, progress.width - 1, progress.height - 1}) >
		       progress.width * progress.height / 2;
	})) << FileContents(output);
	// While it runs, the cursor over the grid is the busy one.
	ASSERT_TRUE(desktop.MoveTo(pointerX, pointerY));
	ScreenPixels busy("");
	EXPECT_TRUE(WaylandSession::Poll([&] {
		busy = Shoot(desktop, "busy-cursor.png");
		return Differing(busy, 0, 0, idle, 0, 0, cursor) > 20;
	})) << "the cursor did not change while the calculation ran";
	ASSERT_TRUE(desktop.Park());
	ASSERT_TRUE(Close(desktop, progress));
	ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.ViewsNamed(title).empty(); }))
	    << FileContents(output);
	EXPECT_TRUE(desktop.ViewsNamed(kResultTitle).empty());
	ASSERT_EQ(desktop.ViewsNamed(TitleOf(file)).size(), 1u);
	int status = -1;
	EXPECT_FALSE(desktop.HasExited(kivrel, &status));
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// A file dragged from another program, as a file manager drags it, and dropped on the window
// opens in a window of its own, as on X11.
TEST_F(KivrelUnderWayland, ACsvFileDraggedFromAnotherProgramOpensAsItsMatrix)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	std::string csv = Artifact("dropped.csv");
	std::ofstream(csv, std::ios::binary) << "4;1\n2;3\n";
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);
	std::string dragOutput = Artifact("drag-output.txt");
	pid_t drag = desktop.Launch({TestProgramPath("WaylandFileDrag"), csv}, dragOutput);
	ASSERT_GT(drag, 0);
	// Fixed in size, the drag's window floats above the main window.
	WaylandView source;
	ASSERT_TRUE(WaylandSession::Poll([&] {
		std::vector<WaylandView> found = desktop.ViewsNamed("File drag");
		if (found.size() != 1)
			return false;
		source = found[0];
		return source.width == 200 &&
		       Shoot(desktop, "source.png").At(source.x + 10, source.y + 10) == 0x808080;
	})) << FileContents(dragOutput);
	ASSERT_TRUE(desktop.MoveTo(source.x + 100, source.y + 100));
	Shoot(desktop, "source.png");
	ASSERT_TRUE(desktop.Press());
	ASSERT_TRUE(WaylandSession::Poll([&] {
		return FileContents(dragOutput).find("dragging") != std::string::npos;
	})) << FileContents(dragOutput)
	    << " source at " << source.x << ", " << source.y << " " << source.width << " x "
	    << source.height << (source.floating ? " floating" : "");
	// Over the main window's grid, beside the drag's window, and let go.
	int x = main.x + 60, y = main.y + main.height - 60;
	ASSERT_TRUE(desktop.MoveBy(x - source.x - 100, y - source.y - 100));
	ASSERT_TRUE(desktop.MoveTo(x, y));
	ASSERT_TRUE(desktop.Release());
	ASSERT_TRUE(desktop.Park());
	int status = -1;
	EXPECT_TRUE(WaylandSession::Poll([&] { return desktop.HasExited(drag, &status); }))
	    << "the drag did not end";
	EXPECT_EQ(status, 0) << "the drop was not taken: " << FileContents(dragOutput);
	WaylandView opened;
	EXPECT_TRUE(WaitForWindow(desktop, TitleOf(csv), &opened)) << FileContents(output);
	Shoot(desktop, "dropped.png");
	desktop.End(kivrel);
}

// The pointer resting on a toolbar button shows its tool tip, a pop-up below it, and the tip
// goes when the pointer moves on to the grid.
TEST_F(KivrelUnderWayland, AToolbarButtonShowsItsToolTipWhileThePointerRestsOnIt)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);
	// Below the toolbar, left of the field size slider: where the tip of the second button comes.
	const Area below = {40, kGrid.top, 340, kGrid.top + 40};
	// The pointer on the grid first, so that no tip shows.
	ASSERT_TRUE(desktop.MoveTo(main.x + 300, main.y + 300));
	ScreenPixels before("");
	ASSERT_TRUE(WaitForStill(desktop, main, below, &before, "before.png"));
	ASSERT_TRUE(desktop.MoveTo(main.x + 80, main.y + kToolbarY));
	EXPECT_TRUE(WaylandSession::Poll([&] {
		return Differing(Shoot(desktop, "tip.png"), main.x, main.y, before, main.x, main.y, below) >
		       1000;
	})) << "no tool tip";
	// The pop-up is no window of the tree's.
	EXPECT_EQ(desktop.Views().size(), 1u);
	ASSERT_TRUE(desktop.MoveTo(main.x + 300, main.y + 300));
	EXPECT_TRUE(WaylandSession::Poll([&] {
		return Differing(Shoot(desktop, "gone.png"), main.x, main.y, before, main.x, main.y,
		                 below) == 0;
	})) << "the tool tip stayed";
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// "Open" of the "Matrix" menu shows the open panel as a window of its own; Escape closes it and
// the main window stays.
TEST_F(KivrelUnderWayland, TheOpenPanelOpensFromTheMenuAndEscapeClosesIt)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main));
	ASSERT_TRUE(desktop.ClickIn(main, kMatrixTitleX, kMenuTitleY));
	ASSERT_TRUE(WaylandSession::Poll([&] {
		return Counting(Shoot(desktop, "menu.png"), main.x, main.y, kMatrixMenu, kMenuBarGrey) >
		       3000;
	})) << FileContents(output);
	ASSERT_TRUE(desktop.ClickIn(main, kOpenItemX, kOpenItemY));
	WaylandView panel;
	ASSERT_TRUE(WaylandSession::Poll([&] {
		for (const WaylandView& view : desktop.Views()) {
			if (view.name != "Kivrel") {
				panel = view;
				return view.focused;
			}
		}
		return false;
	})) << FileContents(output);
	Shoot(desktop, "panel.png");
	EXPECT_EQ(panel.name, kOpenPanelTitle);
	ASSERT_TRUE(desktop.Keys("-k Escape"));
	EXPECT_TRUE(WaylandSession::Poll([&] { return desktop.Views().size() == 1; }))
	    << FileContents(output);
	ASSERT_EQ(desktop.ViewsNamed("Kivrel").size(), 1u);
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

TEST_F(KivrelUnderWayland, TheSizeKeypadFloatsAboveItsMainWindowAtItsOwnSizeAndBlocksIt)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main)) << FileContents(output);

	ASSERT_TRUE(desktop.ClickIn(main, kSizeButtonX, kToolbarY));
	WaylandView keypad;
	ASSERT_TRUE(WaylandSession::Poll([&] {
		std::vector<WaylandView> found = desktop.ViewsNamed(kKeypadTitle);
		if (found.size() != 1)
			return false;
		keypad = found[0];
		return keypad.focused;
	})) << FileContents(output);
	Shoot(desktop, "keypad.png");
	// A dialog of its main window: floating above it (sway floats a child window over the
	// tiled ones) at the size it asked for, inside the output.
	EXPECT_TRUE(keypad.floating) << "the keypad is tiled beside its main window";
	EXPECT_EQ(keypad.width, kKeypadWidth);
	EXPECT_EQ(keypad.height, kKeypadHeight);
	EXPECT_GE(keypad.x, 0);
	EXPECT_GE(keypad.y, 0);
	EXPECT_LE(keypad.x + keypad.width, 1280);
	EXPECT_LE(keypad.y + keypad.height, 800);
	ScreenPixels display("");
	ASSERT_TRUE(WaitForStill(desktop, keypad, kKeypadDisplay, &display, "keypad-still.png"));

	// Not closable: the compositor's close leaves it open.
	ASSERT_TRUE(Close(desktop, keypad));
	// Blocking: a click on the main window's exec button starts nothing. The keypad's own
	// keys, clicked after it, still work, the first click included; by the time they show, the
	// click on the main window was handled.
	ASSERT_TRUE(desktop.ClickIn(main, kExecButtonX, kToolbarY));
	ASSERT_TRUE(desktop.ClickIn(keypad, kKeyThreeX, kKeyThreeY));
	EXPECT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "keypad-three.png");
		return Differing(shot, keypad.x, keypad.y, display, keypad.x, keypad.y, kKeypadDisplay) >
		       10;
	})) << FileContents(output);
	EXPECT_TRUE(desktop.ViewsNamed(kResultTitle).empty())
	    << "a click on the blocked main window reached it";
	std::vector<WaylandView> still = desktop.ViewsNamed(kKeypadTitle);
	ASSERT_EQ(still.size(), 1u) << "the keypad was closed by the compositor";
	EXPECT_TRUE(still[0].floating);

	// "OK" closes it and the main window takes clicks again.
	ASSERT_TRUE(desktop.ClickIn(keypad, kKeyOkX, kKeyOkY));
	ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.ViewsNamed(kKeypadTitle).empty(); }))
	    << FileContents(output);
	EXPECT_TRUE(desktop.ViewsNamed(kResultTitle).empty())
	    << "a click on the blocked main window reached it";
	Shoot(desktop, "after-keypad.png");
	// The new size is a change that closing would ask about: Ctrl+Z takes it back.
	ASSERT_TRUE(desktop.Keys("-M ctrl z -m ctrl"));
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// The result box for a file as Kivrel draws it on X11, its content only.
bool ResultBoxUnderX(const std::string& file, const std::string& png, std::string* reason)
{
	XSession session;
	if (!session.Start(reason))
		return false;
	std::string output = png + "-output.txt";
	pid_t kivrel = session.Launch(KivrelProgramPath(), output, {file});
	std::string main, box;
	if (kivrel <= 0 || !XSession::Poll([&] {
		    main = FirstLineOf(
		        session.Output("xdotool search --onlyvisible --name 'Kivrel$' 2>/dev/null"));
		    return !main.empty() &&
		           FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	    })) {
		*reason = "no main window on X11: " + FileContents(output);
		return false;
	}
	session.Run("xdotool mousemove --window " + main + " " + std::to_string(kExecButtonX) + " " +
	            std::to_string(kToolbarY) + " click 1");
	bool shown = XSession::Poll(
	    [&] {
		    box = FirstLineOf(session.Output(std::string("xdotool search --onlyvisible --name '^") +
		                                     kResultTitle + "$' 2>/dev/null"));
		    if (box.empty() ||
		        FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) != box ||
		        session.Run("xwd -id " + box + " -silent | /usr/bin/convert xwd:- png:" + png) != 0)
			    return false;
		    ScreenPixels shot(png);
		    return Inked(shot, 0, 0, kResultText, kBoxGrey) > 40;
	    },
	    std::chrono::seconds(40));
	if (!shown)
		*reason = "no result box on X11: " + FileContents(output);
	return shown;
}

TEST_F(KivrelUnderWayland, TheResultBoxShowsTheValueAsOnX11)
{
	// The determinant 8·4 − 2·3 = 26.
	std::string file = Artifact("two.mat");
	WriteMatrixFile(file, 2, 1, {8, 2, 3, 4});
	std::string reference = Artifact("result-under-x.png");
	std::string reason;
	ASSERT_TRUE(ResultBoxUnderX(file, reference, &reason)) << reason;
	ScreenPixels underX(reference);

	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {file});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(file), &main)) << FileContents(output);
	ASSERT_TRUE(desktop.ClickIn(main, kExecButtonX, kToolbarY));
	WaylandView box;
	long differing = -1;
	EXPECT_TRUE(WaylandSession::Poll(
	    [&] {
		    std::vector<WaylandView> found = desktop.ViewsNamed(kResultTitle);
		    if (found.size() != 1 || !found[0].focused)
			    return false;
		    box = found[0];
		    ScreenPixels shot = Shoot(desktop, "result.png");
		    differing = Differing(shot, box.x, box.y, underX, 0, 0, kResultText);
		    return differing == 0;
	    },
	    std::chrono::seconds(40)))
	    << "pixels of the value unlike X11's: " << differing << "\n"
	    << FileContents(output);
	EXPECT_TRUE(box.floating) << "the result box is tiled beside its main window";

	// Enter closes it; the main window stays.
	ASSERT_TRUE(desktop.Keys("-k Return"));
	ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.ViewsNamed(kResultTitle).empty(); }))
	    << FileContents(output);
	ASSERT_EQ(desktop.ViewsNamed(TitleOf(file)).size(), 1u);
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// The numeric keypad's decimal key, KP_Decimal or, in the German layout, KP_Separator, enters
// the decimal point in a cell: -4,5 typed into (0, 0) of [8 2 / 3 4] gives the value of
// [-4.5 2 / 3 4], as X11 shows it, never that of -45.
TEST_F(KivrelUnderWayland, TheKeypadsDecimalKeyEntersTheDecimalPointInACell)
{
	std::string typed = Artifact("typed.mat"), meant = Artifact("meant.mat");
	WriteMatrixFile(typed, 2, 1, {8, 2, 3, 4});
	WriteMatrixFile(meant, 2, 1, {-4.5f, 2, 3, 4});
	std::string reference = Artifact("result-under-x.png");
	std::string reason;
	ASSERT_TRUE(ResultBoxUnderX(meant, reference, &reason)) << reason;
	ScreenPixels underX(reference);

	WaylandSession desktop;
	StartDesktop(desktop);
	for (const char* key : {"KP_Decimal", "KP_Separator"}) {
		SCOPED_TRACE(key);
		pid_t kivrel = LaunchKivrel(desktop, {typed}, false, key);
		ASSERT_GT(kivrel, 0);
		WaylandView main;
		ASSERT_TRUE(WaitForWindow(desktop, TitleOf(typed), &main));
		// A click on (0, 0) fills the buffer with its "8.0000"; backspace empties it.
		ASSERT_TRUE(desktop.ClickIn(main, kGridLeft + kCell + 30, kGridTop + 80));
		ASSERT_TRUE(desktop.Keys("-k BackSpace -k BackSpace -k BackSpace -k BackSpace -k "
		                         "BackSpace -k BackSpace -k BackSpace -k BackSpace"));
		ASSERT_TRUE(desktop.Keys(std::string("-k minus 4 -k ") + key + " 5 -k Return"));
		ASSERT_TRUE(desktop.ClickIn(main, kExecButtonX, kToolbarY));
		long differing = -1;
		EXPECT_TRUE(WaylandSession::Poll(
		    [&] {
			    std::vector<WaylandView> found = desktop.ViewsNamed(kResultTitle);
			    if (found.size() != 1)
				    return false;
			    ScreenPixels shot = Shoot(desktop, std::string(key) + "-result.png");
			    differing = Differing(shot, found[0].x, found[0].y, underX, 0, 0, kResultText);
			    return differing == 0;
		    },
		    std::chrono::seconds(40)))
		    << "pixels of the value unlike X11's for -4.5: " << differing << "\n"
		    << FileContents(output);
		desktop.End(kivrel);
	}
}

TEST_F(KivrelUnderWayland, AWindowDraggedAcrossAnotherAndAwayLeavesBothPainted)
{
	// Floating windows, as on a stacking desktop, at their own size.
	WaylandSession desktop;
	WaylandSession::Options options;
	options.extraConfig = "for_window [title=\"Kivrel$\"] floating enable\n";
	StartDesktop(desktop, options);
	std::string first = Artifact("first.mat"), second = Artifact("second.mat");
	WriteGridMatrix(first, 8);
	WriteGridMatrix(second, 0);
	pid_t kivrel = LaunchKivrel(desktop, {first, second});
	ASSERT_GT(kivrel, 0);
	WaylandView below, top;
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(first), &below)) << FileContents(output);
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(second), &top)) << FileContents(output);
	ASSERT_TRUE(below.floating && top.floating);
	// Side by side first, each seen whole.
	ASSERT_TRUE(desktop.Sway("[con_id=" + std::to_string(below.id) + "] move position 20 20"));
	ASSERT_TRUE(desktop.Sway("[con_id=" + std::to_string(top.id) + "] move position 700 20"));
	auto find = [&](const WaylandView& view) {
		for (const WaylandView& now : desktop.Views()) {
			if (now.id == view.id)
				return now;
		}
		return WaylandView{};
	};
	ASSERT_TRUE(WaylandSession::Poll([&] {
		below = find(below);
		top = find(top);
		return below.frameX == 20 && top.frameX == 700;
	}));
	ASSERT_TRUE(desktop.Park());
	Area whole = {0, 0, below.width - 1, below.height - 1};
	Area grid = {kGrid.left, kGrid.top, std::min(kGrid.right, below.width - 1),
	             std::min(kGrid.bottom, below.height - 1)};
	ScreenPixels apart("");
	ASSERT_TRUE(WaitForStill(desktop, below, grid, &apart, "apart.png"));

	// By the title bar, over the other window and away below it.
	// By the title bar, over the other window and away to its right, a little lower.
	ASSERT_GT(top.titleHeight, 0) << "sway drew no title bar to drag the window by";
	int x = top.titleX + 100, y = top.titleY + top.titleHeight / 2;
	ASSERT_TRUE(desktop.MoveTo(x, y));
	ASSERT_TRUE(desktop.Press());
	// Each motion comes by a pointer device of its own, and sway drops some of them while it
	// takes the new device on: the mouse moves on until the window is where it should be.
	WaylandView moved = top;
	EXPECT_TRUE(WaylandSession::Poll([&] {
		moved = find(top);
		return moved.frameX < below.frameX + below.width / 2 || !desktop.MoveBy(-50, 5);
	})) << "the drag did not take the window over the other: it is at "
	    << moved.frameX << ", " << moved.frameY;
	EXPECT_TRUE(WaylandSession::Poll([&] {
		moved = find(top);
		return (moved.frameX > below.frameX + below.width + 4 && moved.frameY > top.frameY + 60) ||
		       !desktop.MoveBy(55, 5);
	})) << "the drag did not take the window away from the other: it is at "
	    << moved.frameX << ", " << moved.frameY;
	ASSERT_TRUE(desktop.Release());
	ASSERT_TRUE(desktop.Park());
	moved = find(top);
	ASSERT_GT(moved.frameX, below.frameX + below.width) << "the window ended over the other";

	// Both contents look as they did apart, but for the cursor cell's blink and what the focus
	// changes; a part left unpainted would show the desktop or the other window.
	long wrongBelow = -1, wrongTop = -1;
	EXPECT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels shot = Shoot(desktop, "dragged.png");
		Area cursor = TextOf(0, 0, 66);
		wrongBelow = Differing(shot, below.x, below.y, apart, below.x, below.y, whole) -
		             Differing(shot, below.x, below.y, apart, below.x, below.y, cursor);
		wrongTop = Differing(shot, moved.x, moved.y, apart, top.x, top.y, whole) -
		           Differing(shot, moved.x, moved.y, apart, top.x, top.y, cursor);
		long allowed = static_cast<long>(below.width) * below.height / 50;
		return wrongBelow <= allowed && wrongTop <= allowed;
	})) << "pixels unlike before the drag: "
	    << wrongBelow << " in the lower window, " << wrongTop << " in the dragged one";
	desktop.End(kivrel);
}

TEST_F(KivrelUnderWayland, ClosingTheLastWindowEndsKivrelWithStatusZero)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	std::string first = Artifact("first.mat"), second = Artifact("second.mat");
	WriteGridMatrix(first, 8);
	WriteGridMatrix(second, 0);
	pid_t kivrel = LaunchKivrel(desktop, {first, second});
	ASSERT_GT(kivrel, 0);
	WaylandView one, two;
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(first), &one)) << FileContents(output);
	ASSERT_TRUE(WaitForWindow(desktop, TitleOf(second), &two)) << FileContents(output);

	ASSERT_TRUE(Close(desktop, one));
	ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.ViewsNamed(TitleOf(first)).empty(); }))
	    << FileContents(output);
	int status = -1;
	EXPECT_FALSE(desktop.HasExited(kivrel, &status)) << "ended with a window still open";
	ASSERT_EQ(desktop.ViewsNamed(TitleOf(second)).size(), 1u);
	ASSERT_TRUE(Close(desktop, two));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

TEST_F(KivrelUnderWayland, TheWheelOverTheGridScrollsItAndMovesItsBar)
{
	// Floating at its own size, the start matrix is more than the grid shows.
	WaylandSession desktop;
	WaylandSession::Options options;
	options.extraConfig = "for_window [title=\"Kivrel$\"] floating enable\n";
	StartDesktop(desktop, options);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main));
	ScreenPixels before("");
	ASSERT_TRUE(WaitForStill(desktop, main, kGrid, &before, "before.png"));
	// The grid's vertical bar stands one pixel right of it, 15 wide.
	Area bar = {kGrid.right + 1, kGrid.top, kGrid.right + 15, kGrid.bottom};
	// Over the grid, not over a cell's text.
	ASSERT_TRUE(desktop.Wheel(main.x + 200, main.y + 200, true));
	ASSERT_TRUE(desktop.Park());
	ScreenPixels scrolled("");
	ASSERT_TRUE(WaylandSession::Poll([&] {
		scrolled = Shoot(desktop, "scrolled.png");
		return Differing(scrolled, main.x, main.y, before, main.x, main.y, kGrid) > 1000 &&
		       Differing(scrolled, main.x, main.y, before, main.x, main.y, bar) > 20;
	})) << FileContents(output);
	// Turned back up, the grid and its bar look as they did.
	ASSERT_TRUE(desktop.Wheel(main.x + 200, main.y + 200, false));
	ASSERT_TRUE(desktop.Park());
	EXPECT_TRUE(WaylandSession::Poll([&] {
		ScreenPixels back = Shoot(desktop, "back.png");
		return Differing(back, main.x, main.y, before, main.x, main.y, kGrid) == 0 &&
		       Differing(back, main.x, main.y, before, main.x, main.y, bar) == 0;
	})) << FileContents(output);
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

// A window the compositor makes larger, and then smaller than it was, is drawn anew at each
// size: its menu bar reaches its new right edge and nothing of the desktop shows through.
TEST_F(KivrelUnderWayland, AResizedWindowIsDrawnAnewAtItsNewSize)
{
	WaylandSession desktop;
	WaylandSession::Options options;
	options.extraConfig = "for_window [title=\"Kivrel$\"] floating enable\n";
	StartDesktop(desktop, options);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main));
	const Uint32 desktopGrey = 0x3f3f3f; // what sway shows where no window is
	for (auto [width, height] : {std::pair{main.width + 240, main.height + 120},
	                             std::pair{main.width - 80, main.height - 60}}) {
		SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
		ASSERT_TRUE(desktop.Sway("[con_id=" + std::to_string(main.id) + "] resize set " +
		                         std::to_string(width) + " " + std::to_string(height)));
		WaylandView resized;
		long unpainted = -1;
		EXPECT_TRUE(WaylandSession::Poll([&] {
			for (const WaylandView& view : desktop.Views()) {
				if (view.id == main.id)
					resized = view;
			}
			// The size set is the frame's; the content is that less sway's border and title.
			if (std::abs(resized.width - width) > 8 || std::abs(resized.height - height) > 40)
				return false;
			ScreenPixels shot = Shoot(desktop, "resized-" + std::to_string(width) + ".png");
			unpainted = Counting(shot, resized.x, resized.y,
			                     {0, 0, resized.width - 1, resized.height - 1}, desktopGrey);
			// A few pixels of the toolbar's pictures have that grey as well.
			return unpainted < 20 &&
			       shot.At(resized.x + resized.width - 4, resized.y + 3) == kMenuBarGrey;
		})) << "window "
		    << resized.width << " x " << resized.height << ", " << unpainted
		    << " pixels of the desktop in it\n"
		    << FileContents(output);
	}
	ASSERT_TRUE(Close(desktop, main));
	EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
}

long ProcessorTicks(pid_t pid)
{
	std::string stat = FileContents("/proc/" + std::to_string(pid) + "/stat");
	// The fields after the name in parentheses; utime and stime are the 14th and 15th.
	std::stringstream fields(stat.substr(stat.rfind(')') + 2));
	std::string field;
	long ticks = 0;
	for (int index = 3; fields >> field && index <= 15; index++) {
		if (index >= 14)
			ticks += std::stol(field);
	}
	return ticks;
}

TEST_F(KivrelUnderWayland, WithThreeWindowsOpenAndNothingToDoItTakesNoProcessorTime)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	std::vector<std::string> files;
	for (int i = 0; i < 3; i++) {
		files.push_back(Artifact("idle-" + std::to_string(i) + ".mat"));
		WriteGridMatrix(files.back(), static_cast<float>(i));
	}
	pid_t kivrel = LaunchKivrel(desktop, files);
	ASSERT_GT(kivrel, 0);
	for (const std::string& file : files) {
		WaylandView view;
		ASSERT_TRUE(WaitForWindow(desktop, TitleOf(file), &view, false));
	}
	Shoot(desktop, "idle.png");
	long before = ProcessorTicks(kivrel);
	auto started = std::chrono::steady_clock::now();
	// Five seconds of doing nothing are what is measured: the wait is the test.
	std::this_thread::sleep_for(std::chrono::seconds(5));
	double seconds =
	    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
	double share = (ProcessorTicks(kivrel) - before) / (sysconf(_SC_CLK_TCK) * seconds);
	EXPECT_LT(share, 0.02) << "share of one core: " << share;
	desktop.End(kivrel);
}

// The compositor going away ends Kivrel with one line and status 1, rather than leaving it
// running windowless.
TEST_F(KivrelUnderWayland, ALostCompositorEndsKivrelWithOneLineAndStatusOne)
{
	WaylandSession desktop;
	StartDesktop(desktop);
	pid_t kivrel = LaunchKivrel(desktop, {});
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &main));
	std::string before = FileContents(output);
	desktop.EndCompositor();
	int status = -1;
	ASSERT_TRUE(WaylandSession::Poll([&] { return desktop.HasExited(kivrel, &status); }))
	    << "Kivrel went on without its display; it said:\n"
	    << FileContents(output);
	EXPECT_EQ(status, 1) << FileContents(output);
	std::string said = FileContents(output).substr(before.size());
	EXPECT_FALSE(said.empty()) << "Kivrel ended without a word";
	EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A desktop session that sets both variables, as GNOME's and KDE's Wayland sessions do.
TEST_F(KivrelUnderWayland, WithBothDisplayAndWaylandDisplaySetAWindowAppears)
{
	WaylandSession desktop;
	WaylandSession::Options options;
	options.xwayland = true;
	StartDesktop(desktop, options);
	ASSERT_FALSE(desktop.XDisplay().empty());
	pid_t kivrel = LaunchKivrel(desktop, {}, true);
	ASSERT_GT(kivrel, 0);
	WaylandView main;
	EXPECT_TRUE(WaitForWindow(desktop, "Kivrel", &main))
	    << "no window in sway's tree with DISPLAY=" << desktop.XDisplay()
	    << " and WAYLAND_DISPLAY=" << desktop.Socket() << "; Kivrel said:\n"
	    << FileContents(output);
	Shoot(desktop, "window.png");
	if (main.id != 0) {
		ASSERT_TRUE(Close(desktop, main));
		EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
	}
}

// How sharp a line of text is: of its ink (the pixels darker than the background), the share
// that is neither background nor the text's own darkest tone. A crisp drawing at twice the size
// has proportionally half the edge; an upscaled one has as much or more, smeared.
double EdgeShare(const ScreenPixels& shot, int left, int top, Area area, int scale)
{
	auto luminance = [](Uint32 pixel) {
		return (((pixel >> 16) & 0xff) * 3 + ((pixel >> 8) & 0xff) * 6 + (pixel & 0xff)) / 10;
	};
	std::map<int, long> histogram;
	int darkest = 255;
	for (int y = area.top * scale; y <= area.bottom * scale + scale - 1; y++)
		for (int x = area.left * scale; x <= area.right * scale + scale - 1; x++) {
			int value = static_cast<int>(luminance(shot.At(left + x, top + y)));
			histogram[value]++;
			darkest = std::min(darkest, value);
		}
	int background = std::max_element(histogram.begin(), histogram.end(), [](auto a, auto b) {
		                 return a.second < b.second;
	                 })->first;
	long ink = 0, edge = 0;
	for (auto [value, count] : histogram) {
		if (value < background - 24) {
			ink += count;
			if (value > darkest + 24)
				edge += count;
		}
	}
	return ink == 0 ? 1.0 : static_cast<double>(edge) / ink;
}

TEST_F(KivrelUnderWayland, AtScaleTwoTheWindowIsTwiceAsLargeInDevicePixelsAndItsTextCrisp)
{
	// The same window at scale 1 and at scale 2 on outputs of the same logical size; floating,
	// so that each has its own size.
	struct Drawing {
		ScreenPixels shot{""};
		WaylandView main;
	};
	Drawing drawings[2];
	for (int scale : {1, 2}) {
		SCOPED_TRACE("scale " + std::to_string(scale));
		WaylandSession desktop;
		WaylandSession::Options options;
		options.width = 1280 * scale;
		options.height = 800 * scale;
		options.scale = scale;
		options.extraConfig = "for_window [title=\"Kivrel$\"] floating enable\n";
		StartDesktop(desktop, options, "sway-" + std::to_string(scale));
		pid_t kivrel = LaunchKivrel(desktop, {}, false, "kivrel-" + std::to_string(scale));
		ASSERT_GT(kivrel, 0);
		Drawing& drawing = drawings[scale - 1];
		ASSERT_TRUE(WaitForWindow(desktop, "Kivrel", &drawing.main)) << FileContents(output);
		ASSERT_TRUE(WaylandSession::Poll([&] {
			ScreenPixels first = Shoot(desktop, "scale-" + std::to_string(scale) + ".png");
			drawing.shot = Shoot(desktop, "scale-" + std::to_string(scale) + ".png");
			return Differing(first, drawing.main.x * scale, drawing.main.y * scale, drawing.shot,
			                 drawing.main.x * scale, drawing.main.y * scale, kMenuBarText,
			                 scale) == 0;
		}));
		ASSERT_TRUE(Close(desktop, drawing.main));
		EXPECT_EQ(WaitForExit(desktop, kivrel), 0) << FileContents(output);
	}
	const Drawing& one = drawings[0];
	const Drawing& two = drawings[1];
	// The same size in logical units, so twice as wide and tall in device pixels.
	EXPECT_EQ(two.main.width, one.main.width);
	EXPECT_EQ(two.main.height, one.main.height);

	// Not the 1× drawing enlarged: unlike it pixel-doubled, and sharper.
	long unlike = 0, ink = 0;
	for (int y = kMenuBarText.top; y <= kMenuBarText.bottom; y++)
		for (int x = kMenuBarText.left; x <= kMenuBarText.right; x++) {
			Uint32 small = one.shot.At(one.main.x + x, one.main.y + y);
			ink += small != kMenuBarGrey ? 1 : 0;
			for (int dy = 0; dy < 2; dy++)
				for (int dx = 0; dx < 2; dx++)
					unlike +=
					    two.shot.At((two.main.x + x) * 2 + dx, (two.main.y + y) * 2 + dy) != small
					        ? 1
					        : 0;
		}
	ASSERT_GT(ink, 50) << "no text in the 1× menu bar";
	EXPECT_GT(unlike, ink) << "the 2× text is the 1× text pixel-doubled";
	double edgeOne = EdgeShare(one.shot, one.main.x, one.main.y, kMenuBarText, 1);
	double edgeTwo = EdgeShare(two.shot, two.main.x * 2, two.main.y * 2, kMenuBarText, 2);
	EXPECT_LT(edgeTwo, edgeOne * 0.8)
	    << "edge share of the text's ink: " << edgeOne << " at 1×, " << edgeTwo << " at 2×";
}

} // namespace
