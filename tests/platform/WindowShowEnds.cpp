// A window may end on its own thread as soon as Show() starts that thread: Show() must not touch
// the window afterwards (a progress window of a calculation that is already done does this).
#include <atomic>

#include "WindowTesting.h"

using namespace window_testing;

namespace {

std::atomic<int32> sWindowsGone{0};

class EndingWindow : public BWindow {
public:
	EndingWindow() : BWindow(BRect(10, 10, 110, 60), "ending", B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
		SetPulseRate(1000);
		PostMessage(B_QUIT_REQUESTED);
	}
	~EndingWindow() override { sWindowsGone++; }
};

using WindowShowEnds = HeadlessApplication;

TEST_F(WindowShowEnds, AThousandWindowsThatEndAtOnceAreShownAndFreedCleanly)
{
	constexpr int32 kWindows = 1000;
	sWindowsGone = 0;
	for (int32 i = 0; i < kWindows; i++)
		(new EndingWindow)->Show();
	EXPECT_TRUE(kivrel_test::WaitUntil([] { return sWindowsGone == kWindows; }));
	EXPECT_TRUE(TestDriver::WaitUntilIdle());
}

} // namespace
