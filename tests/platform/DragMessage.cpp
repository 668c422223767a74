// A message dragged out of one window is dropped on the window under the pointer, with the drop
// point in screen coordinates, while its outline follows the pointer.
#include "WindowTesting.h"

using namespace window_testing;

namespace {

class DragSource : public RecordingView {
public:
	DragSource(BRect frame) : RecordingView(frame, "source", {255, 255, 255, 255}) {}
	void MouseDown(BPoint where) override
	{
		RecordingView::MouseDown(where);
		BMessage drag('dRAG');
		drag.AddInt32("row", 7);
		DragMessage(&drag, BRect(0, 0, 39, 19));
	}
};

using DragAndDrop = HeadlessApplication;

TEST_F(DragAndDrop, AMessageDraggedFromOneWindowIsDroppedOnAnother)
{
	auto* from =
	    new BWindow(BRect(0, 0, 199, 199), "from", B_TITLED_WINDOW, B_WILL_ACCEPT_FIRST_CLICK);
	auto* source = new DragSource(BRect(0, 0, 199, 199));
	from->AddChild(source);
	auto* to = new BWindow(BRect(400, 0, 599, 199), "to", B_TITLED_WINDOW, 0);
	auto* target = new RecordingView(BRect(0, 0, 199, 199), "target", {255, 255, 255, 255});
	to->AddChild(target);
	ShowAndSettle(to);
	ShowAndSettle(from);

	ASSERT_TRUE(TestDriver::MoveMouse(BPoint(10, 10)));
	ASSERT_TRUE(TestDriver::PressMouse(BPoint(10, 10)));
	ASSERT_TRUE(TestDriver::MoveMouse(BPoint(450, 60), B_PRIMARY_MOUSE_BUTTON));
	// The outline's left-top kept its place relative to the pointer: (440, 50); it is dotted
	// dark and light so that it shows on any background.
	auto darkPixelsAlong = [](float y) {
		int32 dark = 0;
		for (float x = 441; x <= 478; x++)
			dark += TestDriver::ScreenPixelAt(BPoint(x, y)).red < 128 ? 1 : 0;
		return dark;
	};
	EXPECT_GT(darkPixelsAlong(50), 10);
	EXPECT_GT(darkPixelsAlong(69), 10);
	EXPECT_EQ(darkPixelsAlong(60), 0);
	TestDriver::SaveScreenPNG(ArtifactPath("drag-outline.png"));
	ASSERT_TRUE(TestDriver::ReleaseMouse(BPoint(450, 60)));

	std::lock_guard<std::mutex> guard(target->lock);
	ASSERT_EQ(target->drops.size(), 1u);
	BMessage& dropped = target->drops[0];
	EXPECT_EQ(dropped.what, static_cast<uint32>('dRAG'));
	EXPECT_TRUE(dropped.WasDropped());
	int32 row = 0;
	EXPECT_EQ(dropped.FindInt32("row", &row), B_OK);
	EXPECT_EQ(row, 7);
	BPoint point;
	EXPECT_EQ(dropped.FindPoint("_drop_point_", &point), B_OK);
	EXPECT_EQ(point, BPoint(450, 60));
	EXPECT_EQ(darkPixelsAlong(50), 0); // the outline is gone with the drop
}

} // namespace
