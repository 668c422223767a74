/*
 * Feeds synthetic input and window events to the running display server through ServerProbe and
 * reads back the pixels it holds. An input method fills a ServerInput, turning any screen point
 * into backend coordinates with ToServer and ToBackend, and InjectInput wraps it in a
 * BackendEvent; window gestures and file drops name their target by its server id instead. Both
 * routes end in WaitUntilIdle, so once a call returns true the caller can inspect views or pixels
 * that reflect the event. Without a server nothing can be injected, and the pixel readers report
 * failure or a fully transparent colour.
 */
#include "testing/TestDriver.h"

#include <Looper.h>
#include <LooperRegistry.h>
#include <View.h>
#include <Window.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <thread>
#include <vector>

#include "server/BackendRegistry.h"
#include "server/ServerConnection.h"
#include "server/ServerProbe.h"

namespace {

// May be null, so callers test the result before using it; it is fetched anew for each operation
// rather than kept.
ServerProbe* Server()
{
	return ServerProbe::Get();
}

// False means that no server was there or that things did not settle within WaitUntilIdle's
// default limit. In the second case the event has been injected all the same, so repeating the
// call delivers it twice.
bool InjectInput(const ServerInput& input)
{
	ServerProbe* server = Server();
	if (server == nullptr)
		return false;
	BackendEvent event;
	event.kind = BackendEvent::Input;
	event.input = input;
	server->Inject(event);
	return TestDriver::WaitUntilIdle();
}

bool InjectGesture(BWindow* window, BackendEvent::Kind kind)
{
	ServerProbe* server = Server();
	if (server == nullptr || window == nullptr)
		return false;
	BackendEvent event;
	event.kind = kind;
	event.window = window->ServerId();
	server->Inject(event);
	return TestDriver::WaitUntilIdle();
}

// Splits a 0xAARRGGBB value: 0xff102030 gives red 0x10, green 0x20, blue 0x30 and alpha 0xff.
rgb_color ColorOf(uint32 pixel)
{
	return make_color((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff, pixel >> 24);
}

bool SavePixels(std::vector<uint32>& pixels, int32 width, int32 height, const std::string& path)
{
	// The surface borrows the vector's memory, so the vector must stay unchanged until the surface
	// is freed, and freeing it leaves the pixels alone. The pitch is in bytes: a row of 100 pixels
	// takes 400.
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
	                                                          width * 4, SDL_PIXELFORMAT_ARGB8888);
	if (surface == nullptr)
		return false;
	bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
	SDL_FreeSurface(surface);
	return saved;
}

} // namespace

void TestDriver::UseDisplayScale(int32 scale)
{
	BackendRegistry::ChooseHeadlessScale(scale);
}

int32 TestDriver::DisplayScale()
{
	return ServerConnection::Scale();
}

bool TestDriver::ReadWindowPixels(BWindow* window, std::vector<uint32>* pixels, int32* width,
                                  int32* height)
{
	ServerProbe* server = Server();
	return server != nullptr && window != nullptr && pixels != nullptr && width != nullptr &&
	       height != nullptr && server->ReadWindowPixels(window->ServerId(), pixels, width, height);
}

void TestDriver::UseHeadlessDisplay()
{
	BackendRegistry::Select("memory");
}

bool TestDriver::MoveMouse(BPoint screenPoint, uint32 buttons)
{
	ServerInput input;
	input.kind = ServerInputKind::PointerMoved;
	input.point = ToBackend(ToServer(screenPoint));
	input.buttons = buttons;
	return InjectInput(input);
}

bool TestDriver::PressMouse(BPoint screenPoint, uint32 button)
{
	ServerInput input;
	input.kind = ServerInputKind::PointerPressed;
	input.point = ToBackend(ToServer(screenPoint));
	input.button = button;
	// A press reports the buttons held after it, a release those that remain. With mask 1 held,
	// pressing 2 sends 3, and releasing 2 sends 1 again.
	input.buttons = ServerConnection::PointerButtons() | button;
	return InjectInput(input);
}

bool TestDriver::ReleaseMouse(BPoint screenPoint, uint32 button)
{
	ServerInput input;
	input.kind = ServerInputKind::PointerReleased;
	input.point = ToBackend(ToServer(screenPoint));
	input.button = button;
	input.buttons = ServerConnection::PointerButtons() & ~button;
	return InjectInput(input);
}

bool TestDriver::Click(BPoint screenPoint)
{
	// The move comes first so that the pointer is already at the point when the button goes down.
	// A step that fails ends the chain, and the later ones are not sent.
	return MoveMouse(screenPoint) && PressMouse(screenPoint) && ReleaseMouse(screenPoint);
}

bool TestDriver::Drag(BPoint from, BPoint to, int32 steps)
{
	if (!MoveMouse(from) || !PressMouse(from))
		return false;
	// Steps are evenly spaced and the last one lands on `to`: from x 10 to x 50 in four steps the
	// moves go to 20, 30, 40 and 50. With zero steps the loop is skipped, so nothing is divided by
	// zero and the release follows the press directly.
	for (int32 step = 1; step <= steps; step++) {
		float part = static_cast<float>(step) / steps;
		BPoint at(from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part);
		if (!MoveMouse(at, B_PRIMARY_MOUSE_BUTTON))
			return false;
	}
	return ReleaseMouse(to);
}

bool TestDriver::TurnWheel(BPoint screenPoint, float dx, float dy, uint32 modifiers)
{
	ServerInput input;
	input.kind = ServerInputKind::WheelTurned;
	input.point = ToBackend(ToServer(screenPoint));
	input.wheelX = dx;
	input.wheelY = dy;
	input.modifiers = modifiers;
	return InjectInput(input);
}

bool TestDriver::TypeKey(const char* bytes, uint32 modifiers, int32 key)
{
	ServerInput input;
	input.kind = ServerInputKind::KeyPressed;
	input.key = key;
	input.bytes = bytes != nullptr ? bytes : "";
	// The cast to uint8 keeps a byte of 0x80 or above from turning into a negative number.
	input.rawChar = input.bytes.empty() ? 0 : static_cast<uint8>(input.bytes[0]);
	input.modifiers = modifiers;
	if (!InjectInput(input))
		return false;
	// The release reuses the same input, so it carries the same key, bytes and modifiers as the
	// press.
	input.kind = ServerInputKind::KeyReleased;
	return InjectInput(input);
}

bool TestDriver::TypeText(const char* text)
{
	// Each byte becomes its own press and release, and each waits for idle before the next. Null
	// or empty text sends nothing and counts as success.
	for (const char* c = text; c != nullptr && *c != '\0'; c++) {
		char key[2] = {*c, '\0'};
		if (!TypeKey(key))
			return false;
	}
	return true;
}

bool TestDriver::PressCloseBox(BWindow* window)
{
	return InjectGesture(window, BackendEvent::CloseRequested);
}

bool TestDriver::DropFile(BWindow* window, const std::string& path)
{
	ServerProbe* server = Server();
	if (server == nullptr || window == nullptr)
		return false;
	BackendEvent event;
	event.kind = BackendEvent::FileDropped;
	event.window = window->ServerId();
	event.file = path;
	server->Inject(event);
	return WaitUntilIdle();
}

bool TestDriver::PressMinimize(BWindow* window)
{
	return InjectGesture(window, BackendEvent::Minimized);
}

bool TestDriver::PressZoom(BWindow* window)
{
	return InjectGesture(window, BackendEvent::Zoomed);
}

BPoint TestDriver::OnScreen(BWindow* window, BPoint windowPoint)
{
	return window->ConvertToScreen(windowPoint);
}

BPoint TestDriver::OnScreen(BView* view, BPoint viewPoint)
{
	// Without the origin: this is where a click arrives as `viewPoint`.
	return view->ConvertToScreen(viewPoint - view->Origin());
}

BWindow* TestDriver::FindWindow(const char* title)
{
	return BWindow::FindByTitle(title);
}

BView* TestDriver::FindView(BWindow* window, const char* name)
{
	// The search runs under the window's lock, as the window's own thread may be changing its
	// views. A window that cannot be locked gives null, just as an unknown name does.
	if (window == nullptr || !window->Lock())
		return nullptr;
	BView* view = window->FindView(name);
	window->Unlock();
	return view;
}

// Polls about once a millisecond until two rounds in a row are quiet with the same activity count.
// Quiet rounds with counts 10, 12 and 12 make quietRounds 1, 1 and 2, so the third one succeeds. A
// missing server counts as idle. Calling this from a message handler uses up the limit, since that
// looper is itself still busy.
bool TestDriver::WaitUntilIdle(std::chrono::milliseconds limit)
{
	auto deadline = std::chrono::steady_clock::now() + limit;
	int32 quietRounds = 0;
	uint64 lastActivity = 0;
	while (std::chrono::steady_clock::now() < deadline) {
		ServerProbe* server = Server();
		// Read before the idle checks, so that work finishing during them shows up as a different
		// count in the next round.
		uint64 activity = LooperRegistry::DispatchedMessageCount() +
		                  (server != nullptr ? server->FinishedWork() : 0);
		bool quiet = (server == nullptr || server->IsIdle()) && LooperRegistry::AllLoopersIdle() &&
		             !BWindow::AnyWindowEnding();
		// One round looks at the server and the loopers one after the other, so work handed on
		// between its looks can hide from it; work finished between two rounds cannot.
		if (!quiet)
			quietRounds = 0;
		else
			quietRounds = (quietRounds > 0 && activity == lastActivity) ? quietRounds + 1 : 1;
		lastActivity = activity;
		if (quietRounds >= 2)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return false;
}

rgb_color TestDriver::PixelAt(BWindow* window, BPoint windowPoint)
{
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ServerProbe* server = Server();
	if (server == nullptr || window == nullptr ||
	    !server->ReadWindowPixels(window->ServerId(), &pixels, &width, &height)) {
		return make_color(0, 0, 0, 0);
	}
	// Window points are in units and the buffer in device pixels: at scale 2 the point (10, 3)
	// reads column 20 of row 6. Points outside the buffer give the same transparent colour as a
	// failed read.
	int32 scale = ServerConnection::Scale();
	int32 x = static_cast<int32>(windowPoint.x * scale);
	int32 y = static_cast<int32>(windowPoint.y * scale);
	if (x < 0 || y < 0 || x >= width || y >= height)
		return make_color(0, 0, 0, 0);
	return ColorOf(pixels[static_cast<size_t>(y) * width + x]);
}

rgb_color TestDriver::ScreenPixelAt(BPoint screenPoint)
{
	ServerProbe* server = Server();
	if (server == nullptr)
		return make_color(0, 0, 0, 0);
	return ColorOf(server->ReadScreenPixel(ToServer(screenPoint)));
}

bool TestDriver::SaveWindowPNG(BWindow* window, const std::string& path)
{
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ServerProbe* server = Server();
	if (server == nullptr || window == nullptr ||
	    !server->ReadWindowPixels(window->ServerId(), &pixels, &width, &height)) {
		return false;
	}
	return SavePixels(pixels, width, height, path);
}

bool TestDriver::SaveScreenPNG(const std::string& path)
{
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ServerProbe* server = Server();
	if (server == nullptr)
		return false;
	server->ReadScreen(&pixels, &width, &height);
	return SavePixels(pixels, width, height, path);
}
