// The display server's hit test: which window is under a screen point, through the stacking
// order, the layers, hidden and minimised windows, the drawn border and the last pixel's edge.
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/ServerWindow.h"
#include "server/WindowStack.h"

namespace {

struct Desk {
	std::vector<std::unique_ptr<ServerWindow>> windows;
	WindowStack stack;

	ServerWindow* Open(BRect frame, uint32 feel = B_NORMAL_WINDOW_FEEL,
	                   uint32 look = B_TITLED_WINDOW_LOOK)
	{
		ServerWindowSettings settings;
		settings.frame = frame;
		settings.feel = feel;
		settings.look = look;
		auto id = static_cast<server_window_id>(windows.size() + 1);
		windows.push_back(std::make_unique<ServerWindow>(id, nullptr, settings));
		ServerWindow* window = windows.back().get();
		window->shown = true;
		stack.Add(window);
		stack.Raise(window);
		return window;
	}
	server_window_id At(BPoint point) const
	{
		ServerWindow* found = stack.WindowAt(point);
		return found != nullptr ? found->Id() : 0;
	}
};

TEST(ServerHitTest, ThePointBelongsToTheFrontMostVisibleWindowThatCoversIt)
{
	Desk desk;
	ServerWindow* back = desk.Open(BRect(100, 100, 299, 299));
	ServerWindow* front = desk.Open(BRect(200, 200, 399, 399));
	ServerWindow* bordered =
	    desk.Open(BRect(600, 100, 699, 199), B_NORMAL_WINDOW_FEEL, B_BORDERED_WINDOW_LOOK);
	struct Case {
		BPoint point;
		server_window_id expected;
	};
	const Case cases[] = {
	    {BPoint(150, 150), back->Id()},
	    {BPoint(250, 250), front->Id()}, // the overlap is the front window's
	    {BPoint(100, 100), back->Id()},  // edges are inclusive
	    {BPoint(299, 120), back->Id()},
	    // Points between pixels, as a scaled display reports them: the last pixel's far half is
	    // still the window's, the next pixel is not.
	    {BPoint(299.5f, 120), back->Id()},
	    {BPoint(120, 299.75f), back->Id()},
	    {BPoint(300, 120), 0},
	    {BPoint(99.5f, 120), 0},
	    {BPoint(399.5f, 399.5f), front->Id()},
	    {BPoint(400, 399), 0},
	    // The drawn border is part of the window around its content.
	    {BPoint(599, 150), bordered->Id()},
	    {BPoint(700.5f, 150), bordered->Id()},
	    {BPoint(598, 150), 0},
	    {BPoint(10, 10), 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ(desk.At(c.point), c.expected) << c.point.x << ", " << c.point.y;
}

TEST(ServerHitTest, RaisingLayersAndHidingDecideWhoIsUnderThePointer)
{
	Desk desk;
	ServerWindow* normal = desk.Open(BRect(0, 0, 199, 199));
	ServerWindow* floating = desk.Open(BRect(50, 50, 249, 249), B_FLOATING_APP_WINDOW_FEEL);
	ServerWindow* modal = desk.Open(BRect(100, 100, 299, 299), B_MODAL_APP_WINDOW_FEEL);
	ServerWindow* later = desk.Open(BRect(0, 0, 399, 399));
	const BPoint everywhere(150, 150);
	// A normal window raised last stays below the floating and the modal ones.
	EXPECT_EQ(desk.At(everywhere), modal->Id());
	modal->shown = false;
	EXPECT_EQ(desk.At(everywhere), floating->Id());
	floating->minimized = true;
	EXPECT_EQ(desk.At(everywhere), later->Id());
	desk.stack.Raise(normal);
	EXPECT_EQ(desk.At(everywhere), normal->Id());
	EXPECT_EQ(desk.At(BPoint(300, 300)), later->Id());
	desk.stack.Remove(normal);
	EXPECT_EQ(desk.At(everywhere), later->Id());
}

} // namespace
