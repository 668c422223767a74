// The display server's hit test: which window is under a screen point, through the stacking
// order, the layers, hidden and minimised windows, the drawn border and the last pixel's edge.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/ServerWindow.h"
#include "server/WindowStack.h"

namespace {

struct Desk {
	std::vector<std::unique_ptr<ServerWindow>> windows;
	WindowStack stack;

	ServerWindow* Open(ServerRect frame, uint32 feel = kServerNormalFeel,
	                   uint32 look = kServerTitledLook)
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
	server_window_id At(ServerPoint point) const
	{
		ServerWindow* found = stack.WindowAt(point);
		return found != nullptr ? found->Id() : 0;
	}
};

TEST(ServerHitTest, ThePointBelongsToTheFrontMostVisibleWindowThatCoversIt)
{
	Desk desk;
	ServerWindow* back = desk.Open(ServerRect(100, 100, 299, 299));
	ServerWindow* front = desk.Open(ServerRect(200, 200, 399, 399));
	ServerWindow* bordered =
	    desk.Open(ServerRect(600, 100, 699, 199), kServerNormalFeel, kServerBorderedLook);
	struct Case {
		ServerPoint point;
		server_window_id expected;
	};
	const Case cases[] = {
	    {ServerPoint(150, 150), back->Id()},
	    {ServerPoint(250, 250), front->Id()}, // the overlap is the front window's
	    {ServerPoint(100, 100), back->Id()},  // edges are inclusive
	    {ServerPoint(299, 120), back->Id()},
	    // Points between pixels, as a scaled display reports them: the last pixel's far half is
	    // still the window's, the next pixel is not.
	    {ServerPoint(299.5f, 120), back->Id()},
	    {ServerPoint(120, 299.75f), back->Id()},
	    {ServerPoint(300, 120), 0},
	    {ServerPoint(99.5f, 120), 0},
	    {ServerPoint(399.5f, 399.5f), front->Id()},
	    {ServerPoint(400, 399), 0},
	    // The drawn border is part of the window around its content.
	    {ServerPoint(599, 150), bordered->Id()},
	    {ServerPoint(700.5f, 150), bordered->Id()},
	    {ServerPoint(598, 150), 0},
	    {ServerPoint(10, 10), 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ(desk.At(c.point), c.expected) << c.point.x << ", " << c.point.y;
}

TEST(ServerHitTest, RaisingLayersAndHidingDecideWhoIsUnderThePointer)
{
	Desk desk;
	ServerWindow* normal = desk.Open(ServerRect(0, 0, 199, 199));
	ServerWindow* floating = desk.Open(ServerRect(50, 50, 249, 249), kServerFloatingAppFeel);
	ServerWindow* modal = desk.Open(ServerRect(100, 100, 299, 299), kServerModalAppFeel);
	ServerWindow* later = desk.Open(ServerRect(0, 0, 399, 399));
	const ServerPoint everywhere(150, 150);
	// A normal window raised last stays below the floating and the modal ones.
	EXPECT_EQ(desk.At(everywhere), modal->Id());
	modal->shown = false;
	EXPECT_EQ(desk.At(everywhere), floating->Id());
	floating->minimized = true;
	EXPECT_EQ(desk.At(everywhere), later->Id());
	desk.stack.Raise(normal);
	EXPECT_EQ(desk.At(everywhere), normal->Id());
	EXPECT_EQ(desk.At(ServerPoint(300, 300)), later->Id());
	desk.stack.Remove(normal);
	EXPECT_EQ(desk.At(everywhere), later->Id());
}

} // namespace
