// The display server below the window classes: stacking, activation, modality, capture, the
// program's own frame changes, drag and drop and the files other programs drop, driven through
// the server's input path.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Watchdog.h"
#include "server/BackendRegistry.h"
#include "server/DisplayServer.h"
#include "server/ServerProbe.h"
#include "server/backend/memory/MemoryBackend.h"

namespace {

// Keeps a copy of each event the server hands to one window, in order of arrival. The lock is
// needed because the server has a thread of its own, so an event can be delivered while the test
// is reading the list.
class RecordingClient : public ServerWindowClient {
public:
	void HandleServerEvent(const ServerEvent& event) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEvents.push_back(event);
	}
	// Copies the matching events out under the lock, so the result stays valid while more arrive.
	// Its size is the number of deliveries so far, and its back is the latest one.
	std::vector<ServerEvent> Events(ServerEventKind kind)
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<ServerEvent> found;
		for (const ServerEvent& event : fEvents) {
			if (event.kind == kind)
				found.push_back(event);
		}
		return found;
	}
	void Clear()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEvents.clear();
	}

private:
	std::mutex fLock;
	std::vector<ServerEvent> fEvents;
};

// Each test runs against its own server on the in-memory display. Input goes in through the probe,
// Settle waits for the server to work through it, and the recording clients then show what each
// window was told.
class ServerRouting : public testing::Test {
protected:
	void SetUp() override
	{
		// The choice of backend comes before Start, so the server comes up on the in-memory
		// display. The test that casts the probe's backend to MemoryBackend depends on it.
		BackendRegistry::Select("memory");
		std::string missing;
		// A failed assertion here makes the framework skip the test's body, so no test runs with
		// null server and probe pointers. TearDown is still called.
		ASSERT_TRUE(DisplayServer::Start(&missing)) << missing;
		server = DisplayServer::Get();
		probe = ServerProbe::Get();
	}
	void TearDown() override { DisplayServer::Stop(); }

	// Adds a window and shows it, without waiting for the server thread. The default flag lets a
	// click on an inactive window reach it at once. Flags given by the caller replace that default
	// instead of adding to it.
	server_window_id Open(RecordingClient& client, ServerRect frame,
	                      uint32 feel = kServerNormalFeel,
	                      uint32 flags = kServerWillAcceptFirstClick)
	{
		ServerWindowSettings settings;
		settings.title = "window";
		settings.frame = frame;
		settings.look = kServerTitledLook;
		settings.feel = feel;
		settings.flags = flags;
		server_window_id id = server->AddWindow(&client, settings);
		server->ShowWindow(id, true);
		return id;
	}
	// Takes a screen point, not one relative to a window. The buttons argument is the set still
	// held after the event, so a press passes the primary button and a release passes 0, while the
	// button field names the one that changed.
	void Pointer(ServerInputKind kind, ServerPoint where, uint32 buttons)
	{
		BackendEvent event;
		event.kind = BackendEvent::Input;
		event.input.kind = kind;
		event.input.point = ToBackend(where);
		event.input.buttons = buttons;
		event.input.button = kBackendPrimaryButton;
		probe->Inject(event);
		Settle();
	}
	// The move comes first so that the pointer is already over the target when the button goes
	// down. Each of the three steps settles before the next.
	void Click(ServerPoint where)
	{
		Pointer(ServerInputKind::PointerMoved, where, 0);
		Pointer(ServerInputKind::PointerPressed, where, kBackendPrimaryButton);
		Pointer(ServerInputKind::PointerReleased, where, 0);
	}
	// Names no window: which one gets the key is the server's decision, and that is what the
	// callers check.
	void Key(const char* bytes)
	{
		BackendEvent event;
		event.kind = BackendEvent::Input;
		event.input.kind = ServerInputKind::KeyPressed;
		event.input.bytes = bytes;
		probe->Inject(event);
		Settle();
	}
	// Without this wait the counts would race with the server thread. A timeout fails the test,
	// but the assertion leaves only this function, so the caller carries on with its next line.
	void Settle()
	{
		ASSERT_TRUE(kivrel_test::WaitUntil([this] { return server->IsIdle(); }));
	}

	DisplayServer* server = nullptr;
	ServerProbe* probe = nullptr;
	// Being fixture members, they are destroyed after TearDown has stopped the server, so the
	// server never outlives the clients it was given.
	RecordingClient first, second;
};

TEST_F(ServerRouting, ShowingActivatesAndAClickRaisesTheWindowUnderThePointer)
{
	// The two frames overlap from (200, 200) to (299, 299), so a click there could belong to
	// either and the stacking order has to decide.
	server_window_id a = Open(first, ServerRect(100, 100, 299, 299));
	server_window_id b = Open(second, ServerRect(200, 200, 399, 399));
	EXPECT_TRUE(server->IsActive(b));
	EXPECT_TRUE(server->IsFront(b));
	EXPECT_EQ(server->FrontToBack(), (std::vector<server_window_id>{b, a}));

	Click(ServerPoint(250, 250)); // the overlap belongs to the front window
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown).size(), 0u);
	ASSERT_EQ(second.Events(ServerEventKind::MouseDown).size(), 1u);
	// The position is relative to the window's left-top: 250 - 200 = 50 on both axes.
	EXPECT_EQ(second.Events(ServerEventKind::MouseDown)[0].where, ServerPoint(50, 50));

	// This point lies in the back window alone. Relative to its left-top at (100, 100) it is (20,
	// 30), while screenPoint keeps the screen position.
	Click(ServerPoint(120, 130));
	EXPECT_TRUE(server->IsActive(a));
	EXPECT_TRUE(server->IsFront(a));
	ASSERT_EQ(first.Events(ServerEventKind::MouseDown).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown)[0].where, ServerPoint(20, 30));
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown)[0].screenPoint, ServerPoint(120, 130));
	ASSERT_FALSE(second.Events(ServerEventKind::Activated).empty());
	// The same kind of event reports gaining and losing activation, so the latest one has to be
	// looked at, not just the count.
	EXPECT_FALSE(second.Events(ServerEventKind::Activated).back().active);
}

// With flags of 0 the activating click is swallowed whole. The release is checked as well as the
// press, since a lone MouseUp would reach a window that never saw the button go down.
TEST_F(ServerRouting, TheFirstClickOnAnInactiveWindowOnlyActivatesItUnlessItAcceptsIt)
{
	Open(first, ServerRect(0, 0, 99, 99), kServerNormalFeel, 0);
	// Shown last, this window takes the activation, which leaves the first one inactive for the
	// click that follows.
	server_window_id b = Open(second, ServerRect(500, 0, 599, 99));
	Click(ServerPoint(10, 10));
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown).size(), 0u);
	EXPECT_EQ(first.Events(ServerEventKind::MouseUp).size(), 0u);
	Click(ServerPoint(10, 10));
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown).size(), 1u);
	Click(ServerPoint(510, 10)); // this one accepts its first click
	EXPECT_TRUE(server->IsActive(b));
	EXPECT_EQ(second.Events(ServerEventKind::MouseDown).size(), 1u);
}

// The modal window does not cover the clicked point (10, 10), so it is the modality and not the
// stacking that keeps the click from the window there.
TEST_F(ServerRouting, AModalWindowBlocksTheOthersAndStaysInFront)
{
	RecordingClient modalClient;
	server_window_id a = Open(first, ServerRect(0, 0, 399, 399));
	server_window_id modal = Open(modalClient, ServerRect(500, 500, 599, 599), kServerModalAppFeel);
	Open(second, ServerRect(600, 0, 699, 99)); // a normal window shown later still stays below

	EXPECT_EQ(server->FrontToBack().front(), modal);
	Click(ServerPoint(10, 10));
	Key("x");
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown).size(), 0u);
	EXPECT_EQ(first.Events(ServerEventKind::KeyDown).size(), 0u);
	EXPECT_TRUE(server->IsActive(modal));
	ASSERT_EQ(modalClient.Events(ServerEventKind::KeyDown).size(), 1u);
	EXPECT_EQ(modalClient.Events(ServerEventKind::KeyDown)[0].bytes, "x");
	// Nor does a blocked window take the window manager's close gesture.
	BackendEvent close;
	close.kind = BackendEvent::CloseRequested;
	close.window = a;
	probe->Inject(close);
	Settle();
	EXPECT_TRUE(first.Events(ServerEventKind::QuitRequested).empty());

	// Hiding the modal window is enough to lift the block; it need not be removed. The counts of
	// exactly one below also show that the click and the close request refused earlier were not
	// kept and delivered late.
	server->ShowWindow(modal, false);
	Click(ServerPoint(10, 10));
	EXPECT_EQ(first.Events(ServerEventKind::MouseDown).size(), 1u);
	EXPECT_TRUE(server->IsActive(a));
	probe->Inject(close);
	Settle();
	EXPECT_EQ(first.Events(ServerEventKind::QuitRequested).size(), 1u);
}

TEST_F(ServerRouting, ThePressingWindowKeepsThePointerUntilRelease)
{
	Open(first, ServerRect(0, 0, 99, 99));
	Open(second, ServerRect(200, 0, 299, 99));
	Pointer(ServerInputKind::PointerMoved, ServerPoint(10, 10), 0);
	Pointer(ServerInputKind::PointerPressed, ServerPoint(10, 10), kBackendPrimaryButton);
	// The pointer is now over the second window, but the button went down in the first, which
	// therefore still gets the release. Its left-top is (0, 0), so the position it sees equals the
	// screen point and lies outside its own frame.
	Pointer(ServerInputKind::PointerMoved, ServerPoint(250, 50), kBackendPrimaryButton);
	Pointer(ServerInputKind::PointerReleased, ServerPoint(250, 50), 0);
	ASSERT_EQ(first.Events(ServerEventKind::MouseUp).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::MouseUp)[0].where, ServerPoint(250, 50));
	EXPECT_EQ(second.Events(ServerEventKind::MouseDown).size(), 0u);
	EXPECT_EQ(second.Events(ServerEventKind::MouseUp).size(), 0u);
	EXPECT_EQ(second.Events(ServerEventKind::MouseMoved).size(), 0u);

	// Without a button held, moving across tells the left window once that the pointer is gone.
	first.Clear();
	Pointer(ServerInputKind::PointerMoved, ServerPoint(260, 60), 0);
	Pointer(ServerInputKind::PointerMoved, ServerPoint(261, 60), 0);
	// Both moves reach the second window, but the first one is told only at the first of them. By
	// the second move it is no longer the window the pointer was last in.
	EXPECT_EQ(second.Events(ServerEventKind::MouseMoved).size(), 2u);
	ASSERT_EQ(first.Events(ServerEventKind::MouseMoved).size(), 1u);
	EXPECT_FALSE(first.Events(ServerEventKind::MouseMoved)[0].pointerInside);
}

TEST_F(ServerRouting, TheProgramsOwnFrameChangesAreReportedOnceAndTheirEchoIsNot)
{
	server_window_id a = Open(first, ServerRect(10, 10, 109, 109));
	server->MoveWindow(a, ServerPoint(50, 60));
	// The server's sizes are right minus left, so 199 by 149 from (50, 60) gives a frame ending at
	// (249, 209).
	server->ResizeWindow(a, 199, 149);
	BackendEvent echo;
	echo.window = a;
	echo.kind = BackendEvent::Moved;
	echo.position = BackendPoint{50, 60};
	probe->Inject(echo);
	echo.kind = BackendEvent::Resized;
	// The display counts pixels, one more than the server's inclusive size: 199 + 1 = 200 and 149
	// + 1 = 150. The echo therefore describes the frame the server already holds.
	echo.width = 200;
	echo.height = 150;
	probe->Inject(echo);
	Settle();
	ASSERT_EQ(first.Events(ServerEventKind::Moved).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::Moved)[0].origin, ServerPoint(50, 60));
	ASSERT_EQ(first.Events(ServerEventKind::Resized).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::Resized)[0].width, 199);
	EXPECT_EQ(server->Frame(a), ServerRect(50, 60, 249, 209));

	// A move by the user is news, and is reported too.
	echo.kind = BackendEvent::Moved;
	echo.position = BackendPoint{70, 80};
	probe->Inject(echo);
	Settle();
	ASSERT_EQ(first.Events(ServerEventKind::Moved).size(), 2u);
	EXPECT_EQ(server->Frame(a).LeftTop(), ServerPoint(70, 80));
}

// The display only passes on what the user asked for. The server turns each gesture into one event
// and leaves the window's state alone, so the program can still decline.
TEST_F(ServerRouting, WindowGesturesBecomeRequestsToTheWindow)
{
	server_window_id a = Open(first, ServerRect(10, 10, 109, 109));
	for (BackendEvent::Kind kind :
	     {BackendEvent::CloseRequested, BackendEvent::Minimized, BackendEvent::Zoomed}) {
		BackendEvent gesture;
		gesture.kind = kind;
		gesture.window = a;
		probe->Inject(gesture);
	}
	Settle();
	EXPECT_EQ(first.Events(ServerEventKind::QuitRequested).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::Minimize).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::Zoom).size(), 1u);
	EXPECT_FALSE(server->IsMinimized(a)); // until the window itself asks for it
}

TEST_F(ServerRouting, AFileOfAnotherProgramIsDroppedOnItsWindowUnlessAModalOneBlocksIt)
{
	RecordingClient modalClient;
	server_window_id a = Open(first, ServerRect(0, 0, 399, 399));
	BackendEvent drop;
	drop.kind = BackendEvent::FileDropped;
	// The event names its target window, so the pointer's position plays no part in this kind of
	// drop.
	drop.window = a;
	drop.file = "/home/user/matrix.csv";
	probe->Inject(drop);
	Settle();
	ASSERT_EQ(first.Events(ServerEventKind::FileDropped).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::FileDropped)[0].file, "/home/user/matrix.csv");

	server_window_id modal = Open(modalClient, ServerRect(500, 500, 599, 599), kServerModalAppFeel);
	probe->Inject(drop);
	Settle();
	EXPECT_EQ(first.Events(ServerEventKind::FileDropped).size(), 1u);
	server->ShowWindow(modal, false);
	probe->Inject(drop);
	Settle();
	// Two and not three: the drop made while the modal window was showing is lost, not held back
	// until the block ends.
	EXPECT_EQ(first.Events(ServerEventKind::FileDropped).size(), 2u);
}

TEST_F(ServerRouting, ADragShowsItsOutlineAndDropsOnTheWindowUnderThePointer)
{
	server_window_id a = Open(first, ServerRect(0, 0, 199, 199));
	server_window_id b = Open(second, ServerRect(300, 0, 499, 199));
	// The window is painted white first, so that any other colour read back later must come from
	// the outline.
	std::vector<uint32> white(200 * 200, 0xffffffff);
	server->Present(b, white.data(), 200, 200, 200, ServerRect(0, 0, 199, 199));
	Pointer(ServerInputKind::PointerMoved, ServerPoint(20, 20), 0);
	Pointer(ServerInputKind::PointerPressed, ServerPoint(20, 20), kBackendPrimaryButton);
	auto payload = std::make_shared<int>(42);
	// The rectangle is in the window's coordinates. The pointer went down at (20, 20) and the
	// left-top is (10, 10), so the outline stays 10 pixels left of and above the pointer.
	server->StartDrag(a, ServerRect(10, 10, 49, 29), payload);
	Pointer(ServerInputKind::PointerMoved, ServerPoint(350, 50), kBackendPrimaryButton);
	EXPECT_TRUE(probe->IsDragging());

	// The outline's left-top keeps its offset to the pointer: (340, 40) on screen.
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ASSERT_TRUE(probe->ReadWindowPixels(b, &pixels, &width, &height));
	// Window b starts at x = 300, so the outline's corner (340, 40) is its pixel (40, 40), found
	// at row times width plus column. Pixel (45, 45) lies inside the rectangle and stays white,
	// since only the edge is drawn.
	EXPECT_NE(pixels[40 * width + 40], 0xffffffffu);
	EXPECT_EQ(pixels[45 * width + 45], 0xffffffffu);

	Pointer(ServerInputKind::PointerReleased, ServerPoint(350, 50), 0);
	EXPECT_FALSE(probe->IsDragging());
	// The window that began the drag still gets its MouseUp, so its press is closed even though
	// the drop goes to another window.
	EXPECT_EQ(first.Events(ServerEventKind::MouseUp).size(), 1u);
	ASSERT_EQ(second.Events(ServerEventKind::Dropped).size(), 1u);
	ServerEvent drop = second.Events(ServerEventKind::Dropped)[0];
	EXPECT_EQ(drop.screenPoint, ServerPoint(350, 50));
	EXPECT_EQ(drop.where, ServerPoint(50, 50));
	EXPECT_EQ(*static_cast<const int*>(drop.payload.get()), 42);
	ASSERT_TRUE(probe->ReadWindowPixels(b, &pixels, &width, &height));
	EXPECT_EQ(pixels[40 * width + 40], 0xffffffffu); // the outline is gone again
}

} // namespace

namespace {

// The avoid-focus flag keeps the popup from taking the activation when it is shown, so only the
// grab can explain why the key goes to it.
TEST_F(ServerRouting, AWindowGrabbingTheKeyboardGetsTheKeysWithoutBeingActive)
{
	server_window_id a = Open(first, ServerRect(0, 0, 99, 99));
	ServerWindowSettings popup;
	popup.frame = ServerRect(10, 10, 59, 89);
	popup.look = kServerNoBorderLook;
	popup.flags = kServerAvoidFocus;
	server_window_id menu = server->AddWindow(&second, popup);
	server->ShowWindow(menu, true);
	server->SetKeyboardGrab(menu, true);
	Key("a");
	EXPECT_TRUE(server->IsActive(a));
	EXPECT_EQ(second.Events(ServerEventKind::KeyDown).size(), 1u);
	EXPECT_EQ(first.Events(ServerEventKind::KeyDown).size(), 0u);
	// Removed while it still holds the grab. The next key has to fall back to the active window
	// instead of going to an id that no longer exists.
	server->RemoveWindow(menu); // the grab goes with it
	Key("b");
	EXPECT_EQ(first.Events(ServerEventKind::KeyDown).size(), 1u);
}

} // namespace

namespace {

// Each case gets a fresh window with just one flag, so a refusal can come from that flag alone.
TEST_F(ServerRouting, TheFlagsOfAWindowTurnTheMatchingGesturesAway)
{
	struct Case {
		uint32 flag;
		BackendEvent::Kind gesture;
		ServerEventKind refused;
	};
	const Case cases[] = {
	    {kServerNotClosable, BackendEvent::CloseRequested, ServerEventKind::QuitRequested},
	    {kServerNotMinimizable, BackendEvent::Minimized, ServerEventKind::Minimize},
	    {kServerNotZoomable, BackendEvent::Zoomed, ServerEventKind::Zoom},
	    {kServerNotMovable, BackendEvent::Moved, ServerEventKind::Moved},
	};
	for (const Case& c : cases) {
		RecordingClient client;
		server_window_id id = Open(client, ServerRect(10, 10, 109, 109), kServerNormalFeel, c.flag);
		BackendEvent gesture;
		gesture.kind = c.gesture;
		gesture.window = id;
		// Only the move gesture has a use for a position. It differs from the frame's left-top, so
		// a move that was let through would show in the frame check below.
		gesture.position = BackendPoint{300, 300};
		probe->Inject(gesture);
		Settle();
		EXPECT_TRUE(client.Events(c.refused).empty()) << "flag " << c.flag;
		EXPECT_EQ(server->Frame(id), ServerRect(10, 10, 109, 109));
		// The client is local to this pass of the loop, so its window has to go before the client
		// is destroyed.
		server->RemoveWindow(id);
	}
}

// The display reports a minimise whether the user or the program caused it. Here the window is
// already minimised when the report arrives, so asking the program again would be wrong.
TEST_F(ServerRouting, TheEchoOfTheWindowsOwnMinimizeIsNotAskedAgain)
{
	server_window_id a = Open(first, ServerRect(10, 10, 109, 109));
	server->MinimizeWindow(a, true);
	BackendEvent echo;
	echo.kind = BackendEvent::Minimized;
	echo.window = a;
	probe->Inject(echo);
	Settle();
	EXPECT_TRUE(first.Events(ServerEventKind::Minimize).empty());
	EXPECT_TRUE(server->IsMinimized(a));
	EXPECT_FALSE(server->IsActive(a));
}

TEST_F(ServerRouting, AWindowGoneBeforeTheDisplayCameToItNeverReachesTheDisplay)
{
	auto* display = static_cast<MemoryBackend*>(probe->Backend());
	// A slow display: the server thread is still making the first window while the program
	// opens and closes twenty more.
	display->HoldWindowCreation(true);
	// Open does not settle, so the program's thread can carry on while the server thread is held
	// at this window.
	server_window_id kept = Open(first, ServerRect(10, 10, 109, 109));
	for (int32 i = 0; i < 20; i++) {
		RecordingClient passing;
		server_window_id gone = Open(passing, ServerRect(20, 20, 119, 119));
		server->RemoveWindow(gone);
	}
	// The hold is lifted before settling, because until then the server thread is still busy
	// making the first window.
	display->HoldWindowCreation(false);
	Settle();
	// Twenty windows were added, shown and removed meanwhile, yet the display was asked for just
	// the one that remained.
	EXPECT_EQ(display->CreatedWindows(), (std::vector<server_window_id>{kept}));
	EXPECT_FALSE(server->IsHidden(kept));
}

TEST_F(ServerRouting, ABoxThatBelongsToAWindowBehindOpensOverThatWindow)
{
	RecordingClient boxClient;
	server_window_id owner = Open(first, ServerRect(0, 0, 199, 199));
	server_window_id front = Open(second, ServerRect(300, 0, 499, 199));
	ServerWindowSettings settings;
	settings.title = "box";
	settings.frame = ServerRect(100, 300, 299, 399);
	settings.look = kServerModalLook;
	settings.feel = kServerModalAppFeel;
	server_window_id box = server->AddWindow(&boxClient, settings);
	// The owner is set between adding and showing, so that it is known when the box is first
	// placed in the stack.
	server->SetOwner(box, owner);
	server->ShowWindow(box, true);
	Settle();
	// The owner was behind the other window and has come forward with its box, so the box does not
	// float over an unrelated window.
	EXPECT_EQ(server->FrontToBack(), (std::vector<server_window_id>{box, owner, front}));
	EXPECT_TRUE(server->IsActive(box));
}

} // namespace
