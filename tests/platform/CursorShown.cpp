// The cursor on screen: the application's, or the cursor of the view under the pointer.
#include <Cursor.h>

#include "WindowTesting.h"
#include "server/ServerProbe.h"
#include "server/backend/memory/MemoryBackend.h"

using namespace window_testing;

namespace {

// A 16 × 16 cursor whose hot spot tells it apart.
std::vector<uint8> CursorData(uint8 hotRow)
{
	// The 68 bytes are a four-byte header, 32 bytes of image and 32 bytes of mask. The loop sets
	// just the mask, so the whole square is opaque.
	std::vector<uint8> data(68, 0);
	data[0] = 16;
	data[1] = 1;
	data[2] = hotRow;
	for (int i = 36; i < 68; i++)
		data[i] = 0xff;
	return data;
}

int32 ShownHotRow()
{
	// The cast is unchecked, so this works only while the tests run on the memory backend.
	auto* backend = static_cast<MemoryBackend*>(ServerProbe::Get()->Backend());
	ServerCursor shape;
	// -1 stands for no shape at all; the last expectation of the test depends on it.
	return backend->ShownCursor(&shape) ? shape.hotRow : -1;
}

using CursorShown = HeadlessApplication;

TEST_F(CursorShown, TheViewUnderThePointerShowsItsCursorAndTheApplicationsElsewhere)
{
	auto* window = new BWindow(BRect(0, 0, 199, 199), "cursors", B_TITLED_WINDOW, 0);
	auto* view = new RecordingView(BRect(100, 100, 149, 149), "shaped", {0, 0, 0, 255});
	window->AddChild(view);
	ShowAndSettle(window);
	std::vector<uint8> appData = CursorData(3), viewData = CursorData(9);
	application->SetCursor(appData.data());
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(ShownHotRow(), 3);

	BCursor viewCursor(viewData.data());
	ASSERT_TRUE(window->Lock());
	view->SetViewCursor(&viewCursor);
	window->Unlock();
	// The window's content starts at (0, 0) on the screen, so (120, 120) lies inside the view's
	// 100 to 149 and (20, 20) outside it.
	ASSERT_TRUE(TestDriver::MoveMouse(BPoint(120, 120)));
	EXPECT_EQ(ShownHotRow(), 9);
	ASSERT_TRUE(TestDriver::MoveMouse(BPoint(20, 20)));
	EXPECT_EQ(ShownHotRow(), 3);
	application->SetCursor(B_HAND_CURSOR);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(ShownHotRow(), -1);
}

} // namespace
