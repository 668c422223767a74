/*
 * Shows the server's windows on a Wayland compositor and turns the compositor's callbacks into
 * backend events. Open connects and binds the globals; ShowWindow gives a recorded window its
 * surface, as a toplevel, a pop-up or inside a libdecor frame. Present keeps a copy of the pixels,
 * and Submit moves the damaged part into a shared buffer once the surface is configured and a
 * buffer is free. Callbacks run while the display is dispatched and append to one queue, which
 * WaitEvent empties before it polls again. Wake reaches that wait from other threads through an
 * eventfd.
 */
#include "server/backend/wayland/WaylandBackend.h"

#include "server/backend/DisplayScale.h"
#include "server/backend/wayland/WaylandGeometry.h"
#include "server/backend/wayland/WaylandKeys.h"

#include <libdecor.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a drag of files from another program is taken as.
const char kUriListType[] = "text/uri-list";
// What another program is asked for, best first, and what we offer.
const char* const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT",
                                  "STRING"};
// The longest the server thread waits for another program to hand over its clipboard text.
constexpr int32 kClipboardWaitMs = 1000;
// A wheel notch in the axis values of compositors that send no discrete steps.
constexpr double kAxisUnitsPerNotch = 10;

// The steady clock does not jump when the wall clock is set, so deadlines and key repeats computed
// from it hold.
uint64 NowMs()
{
	return static_cast<uint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
	                               std::chrono::steady_clock::now().time_since_epoch())
	                               .count());
}

int32 Pixel(float coordinate)
{
	// Rounds to the nearest pixel with halves going up, also below zero: 2.4 gives 2, 2.5 gives 3
	// and -0.5 gives 0. A plain cast would cut towards zero instead.
	return static_cast<int32>(std::floor(coordinate + 0.5f));
}

// A rectangle of whole pixels, right and bottom exclusive.
struct PixelRect {
	int32 left = 0;
	int32 top = 0;
	int32 right = 0;
	int32 bottom = 0;

	// Inverted rectangles count as empty too, which Clipped relies on.
	bool Empty() const { return right <= left || bottom <= top; }
	void Add(const PixelRect& other)
	{
		// Without the two checks for emptiness, a default rectangle at the origin would stretch
		// the result to (0, 0). The result is the box around both: {0, 0, 10, 10} and {90, 90,
		// 100, 100} give {0, 0, 100, 100}, so two small distant changes cost a large copy.
		if (other.Empty())
			return;
		if (Empty()) {
			*this = other;
			return;
		}
		left = std::min(left, other.left);
		top = std::min(top, other.top);
		right = std::max(right, other.right);
		bottom = std::max(bottom, other.bottom);
	}
	PixelRect Clipped(int32 width, int32 height) const
	{
		// A rectangle wholly outside comes back inverted: {120, 0, 130, 10} clipped to 100 × 100
		// gives left 120 and right 100. Check Empty() before using the differences as sizes.
		return {std::max(0, left), std::max(0, top), std::min(width, right),
		        std::min(height, bottom)};
	}
};

// The one line a lost display gets; the process cannot go on without its windows.
[[noreturn]] void LoseConnection(wl_display* display)
{
	int error = display != nullptr ? wl_display_get_error(display) : 0;
	std::string reason;
	// EPROTO means that the compositor rejected a request; libwayland then still knows the
	// object's interface and the error code, which say far more than the errno text.
	if (error == EPROTO) {
		const wl_interface* interface = nullptr;
		uint32 object = 0;
		uint32 code = wl_display_get_protocol_error(display, &interface, &object);
		reason = std::string("protocol error ") + std::to_string(code) + " on " +
		         (interface != nullptr ? interface->name : "an object");
	} else {
		// The display's own error comes first, then errno. EPIPE stands in when both are zero, so
		// that the line does not end in "Success".
		reason = std::strerror(error != 0 ? error : (errno != 0 ? errno : EPIPE));
	}
	std::fprintf(stderr, "%s: lost the connection to the Wayland display: %s\n",
	             program_invocation_short_name, reason.c_str());
	// _exit does not flush stdio, so the line is written out by hand. It also skips exit handlers
	// and static destructors, which could still use the dead connection.
	std::fflush(stderr);
	_exit(1);
}

// A file in memory for shared buffers, already sized.
int SharedMemory(size_t bytes)
{
	// Returns a descriptor that the caller must close, or -1. Pages added by ftruncate read as
	// zero, so a new buffer starts with zero pixels.
	int fd = memfd_create("kivrel-buffer", MFD_CLOEXEC);
	if (fd < 0)
		return -1;
	if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}

class WaylandBackend;
struct Window;

// One pixel buffer shared with the compositor, which owns both the wl_buffer and our mapping of
// its memory. Its address is the data of the release callback, so it lives behind a unique_ptr and
// must not move.
struct ShmBuffer {
	// Null for the cursor's buffer, which belongs to no window.
	Window* owner = nullptr;
	wl_buffer* buffer = nullptr;
	uint32* pixels = nullptr;
	size_t bytes = 0;
	int32 width = 0;
	int32 height = 0;
	bool busy = false;    // the compositor reads it until it releases it
	bool retired = false; // a size no longer shown: freed once released
	// Submit brings a buffer up to date by copying this area together with the new damage, so a
	// buffer that was skipped for some frames does not show old pixels.
	PixelRect stale;      // what changed in the window since this buffer was last written

	~ShmBuffer()
	{
		if (buffer != nullptr)
			wl_buffer_destroy(buffer);
		if (pixels != nullptr)
			munmap(pixels, bytes);
	}
};

// A window of the server and, while it is mapped, its Wayland objects. The listeners get its
// address as their data, so it lives behind a unique_ptr in fWindows and stays at one address
// until it is destroyed. Settings, frame and image outlast Unmap, which lets a hidden window come
// back with its last drawing.
struct Window {
	WaylandBackend* backend = nullptr;
	server_window_id id = 0;
	BackendWindow settings;
	BackendRect frame; // the notional screen frame: what the server asked for
	// Kept as an id and looked up when needed, so an owner that has been destroyed is simply not
	// found instead of leaving a dangling pointer.
	server_window_id owner = 0;
	bool shown = false;

	wl_surface* surface = nullptr;
	xdg_surface* xdgSurface = nullptr;
	xdg_toplevel* toplevel = nullptr;
	// Where the compositor draws no frames: libdecor's frame around the surface, which owns
	// the xdg_surface and the toplevel.
	libdecor_frame* decorFrame = nullptr;
	xdg_popup* popup = nullptr;
	zxdg_toplevel_decoration_v1* decoration = nullptr;
	server_window_id parent = 0; // a pop-up's toplevel
	// Set by the first configure after mapping. Until then no buffer may be attached to the
	// surface, so Submit holds back.
	bool configured = false;
	// The state from the last configure; FollowConfigure compares with it to report the change to
	// maximised once, not at each configure.
	bool maximized = false;
	// The toplevel configure in progress, applied at the surface's configure.
	int32 pendingWidth = 0;
	int32 pendingHeight = 0;
	bool pendingMaximized = false;
	bool pendingConstrained = false;
	// The size a tiling or maximising compositor holds the toplevel at, logical units; 0 while
	// it lets the window choose.
	int32 heldWidth = 0;
	int32 heldHeight = 0;

	// The last pixels presented, device pixels: a configure or a released buffer shows them
	// again without the server.
	std::vector<uint32> image;
	// The size of the drawing last presented. It can differ from the frame for a while, since a
	// new frame changes nothing here until the server draws again.
	int32 imageWidth = 0;
	int32 imageHeight = 0;
	PixelRect damage; // not yet committed
	// A Submit found no free buffer. The next release runs it again; the damage stays recorded
	// meanwhile.
	bool waiting = false;
	std::vector<std::unique_ptr<ShmBuffer>> buffers;

	bool Mapped() const { return surface != nullptr; }
	bool IsToplevel() const { return toplevel != nullptr || decorFrame != nullptr; }
	// A dialog counts as fixed even if it is marked resizable. Such a window announces equal
	// minimum and maximum sizes and ignores sizes that the compositor proposes.
	bool FixedSize() const { return !settings.resizable || settings.dialog; }
	int32 LogicalWidth() const { return LogicalExtent(frame.Width()); }
	int32 LogicalHeight() const { return LogicalExtent(frame.Height()); }
};

// A monitor as the registry announced it. The name is the registry's number, by which GlobalRemove
// finds it; the scale and mode arrive later through callbacks that search for the wl_output
// pointer.
struct Output {
	wl_output* output = nullptr;
	uint32 name = 0;
	int32 scale = 1;
	int32 width = 0; // the current mode, device pixels
	int32 height = 0;
};

// Owns the connection and everything bound on it. Surfaces exist just between Map and Unmap, while
// the Window records live from CreateWindow to DestroyWindow or Close.
class WaylandBackend : public ServerBackend {
public:
	explicit WaylandBackend(bool evenWithoutFrames) : fEvenWithoutFrames(evenWithoutFrames) {}
	~WaylandBackend() override
	{
		Close();
		// Only now: Wake may come from other threads until the backend is gone.
		if (fWakeFd >= 0)
			close(fWakeFd);
	}

	bool Open(std::string* whatIsMissing) override;
	void Close() override;
	BackendRect ScreenFrame() const override { return fScreen; }
	int32 Scale() const override { return fScale; }

	void CreateWindow(server_window_id id, const BackendWindow& window) override;
	void DestroyWindow(server_window_id id) override;
	void SetWindowFrame(server_window_id id, BackendRect frame) override;
	void SetWindowTitle(server_window_id id, const std::string& title) override;
	void SetWindowStyle(server_window_id id, const BackendWindow& style) override;
	void SetOwner(server_window_id id, server_window_id owner) override;
	void ShowWindow(server_window_id id, bool show) override;
	void MinimizeWindow(server_window_id id, bool minimize) override;
	// Left empty because xdg-shell has no request by which a client orders its toplevels.
	void Restack(const std::vector<server_window_id>&) override {}
	void FocusWindow(server_window_id id) override;
	void Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
	             int32 pixelsPerRow, BackendRect dirty) override;
	void SetCursor(const ServerCursor* cursor) override;
	bool WaitEvent(BackendEvent* event, int32 timeoutMs) override;
	void SetClipboardText(const std::string& text) override;
	bool GetClipboardText(std::string* text) override;
	void Wake() override;

private:
	Window* Find(server_window_id id);
	Window* WindowOf(wl_surface* surface);
	void Push(const BackendEvent& event) { fEvents.push_back(event); }
	void PushWindowEvent(BackendEvent::Kind kind, server_window_id id);
	void PushInput(const ServerInput& input);

	void Map(Window& window);
	void Unmap(Window& window);
	Window* PopupParentFor(const Window& window);
	void ApplyToplevelStyle(Window& window);
	void Submit(Window& window);
	ShmBuffer* FreeBuffer(Window& window, int32 width, int32 height);
	void ApplyCursor();
	void FireRepeat();
	int32 RepeatWaitMs() const;
	void PickScreen();

	// Listeners: the protocol's callbacks, each with the backend or the window as its data.
	static void Global(void* data, wl_registry* registry, uint32 name, const char* interface,
	                   uint32 version);
	static void GlobalRemove(void* data, wl_registry*, uint32 name);
	// The compositor takes a client that leaves pings unanswered for hung, so the serial goes
	// straight back.
	static void Ping(void*, xdg_wm_base* base, uint32 serial) { xdg_wm_base_pong(base, serial); }
	static void OutputGeometry(void*, wl_output*, int32, int32, int32, int32, int32, const char*,
	                           const char*, int32)
	{
	}
	static void OutputMode(void* data, wl_output* output, uint32 flags, int32 width, int32 height,
	                       int32);
	static void OutputDone(void*, wl_output*) {}
	static void OutputScale(void* data, wl_output* output, int32 factor);
	static void OutputName(void*, wl_output*, const char*) {}
	static void OutputDescription(void*, wl_output*, const char*) {}
	static void SeatCapabilities(void* data, wl_seat* seat, uint32 capabilities);
	static void SeatName(void*, wl_seat*, const char*) {}

	static void SurfaceConfigure(void* data, xdg_surface* surface, uint32 serial);
	static void ToplevelConfigure(void* data, xdg_toplevel*, int32 width, int32 height,
	                              wl_array* states);
	static void ToplevelClose(void* data, xdg_toplevel*);
	static void ToplevelBounds(void*, xdg_toplevel*, int32, int32) {}
	static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
	static void PopupConfigure(void*, xdg_popup*, int32, int32, int32, int32) {}
	static void PopupDone(void* data, xdg_popup*);
	static void PopupRepositioned(void*, xdg_popup*, uint32) {}
	static void DecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32) {}
	static void BufferRelease(void* data, wl_buffer*);
	static void ActivationDone(void* data, xdg_activation_token_v1* token, const char* name);
	static void DecorError(libdecor*, libdecor_error, const char* message);
	static void FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration,
	                           void* data);
	static void FrameClose(libdecor_frame*, void* data);
	static void FrameCommit(libdecor_frame*, void* data);
	static void FrameDismissPopup(libdecor_frame*, const char*, void*) {}
	void FollowConfigure(Window& window, int32 width, int32 height, bool maximized);
	void ShowConfigured(Window& window);
	void CommitFrameSize(Window& window, libdecor_configuration* configuration);

	static void PointerEnter(void* data, wl_pointer*, uint32 serial, wl_surface* surface,
	                         wl_fixed_t x, wl_fixed_t y);
	static void PointerLeave(void* data, wl_pointer*, uint32, wl_surface* surface);
	static void PointerMotion(void* data, wl_pointer*, uint32, wl_fixed_t x, wl_fixed_t y);
	static void PointerButton(void* data, wl_pointer*, uint32 serial, uint32 time, uint32 button,
	                          uint32 state);
	static void PointerAxis(void* data, wl_pointer*, uint32, uint32 axis, wl_fixed_t value);
	static void PointerFrame(void* data, wl_pointer*);
	static void PointerAxisSource(void*, wl_pointer*, uint32) {}
	static void PointerAxisStop(void*, wl_pointer*, uint32, uint32) {}
	static void PointerAxisDiscrete(void* data, wl_pointer*, uint32 axis, int32 discrete);
	static void PointerAxisValue120(void*, wl_pointer*, uint32, int32) {}

	static void KeyboardKeymap(void* data, wl_keyboard*, uint32 format, int32 fd, uint32 size);
	static void KeyboardEnter(void* data, wl_keyboard*, uint32 serial, wl_surface* surface,
	                          wl_array*);
	static void KeyboardLeave(void* data, wl_keyboard*, uint32, wl_surface* surface);
	static void KeyboardKey(void* data, wl_keyboard*, uint32 serial, uint32, uint32 key,
	                        uint32 state);
	static void KeyboardModifiers(void* data, wl_keyboard*, uint32, uint32 depressed,
	                              uint32 latched, uint32 locked, uint32 group);
	static void KeyboardRepeat(void* data, wl_keyboard*, int32 rate, int32 delay);

	static void OfferType(void* data, wl_data_offer* offer, const char* type);
	static void OfferSourceActions(void*, wl_data_offer*, uint32) {}
	static void OfferAction(void*, wl_data_offer*, uint32) {}
	static void DeviceDataOffer(void* data, wl_data_device*, wl_data_offer* offer);
	static void DeviceEnter(void* data, wl_data_device*, uint32, wl_surface*, wl_fixed_t,
	                        wl_fixed_t, wl_data_offer* offer);
	static void DeviceLeave(void* data, wl_data_device*);
	static void DeviceMotion(void*, wl_data_device*, uint32, wl_fixed_t, wl_fixed_t) {}
	bool ReadOffer(wl_data_offer* offer, const char* type, std::string* text);
	static void DeviceDrop(void* data, wl_data_device*);
	static void DeviceSelection(void* data, wl_data_device*, wl_data_offer* offer);
	static void SourceTarget(void*, wl_data_source*, const char*) {}
	static void SourceSend(void* data, wl_data_source* source, const char* type, int32 fd);
	static void SourceCancelled(void* data, wl_data_source* source);
	static void SourceDropPerformed(void*, wl_data_source*) {}
	static void SourceFinished(void*, wl_data_source*) {}
	static void SourceAction(void*, wl_data_source*, uint32) {}

	static const wl_registry_listener kRegistryListener;
	static const xdg_wm_base_listener kWmBaseListener;
	static const wl_output_listener kOutputListener;
	static const wl_seat_listener kSeatListener;
	static const xdg_surface_listener kSurfaceListener;
	static const xdg_toplevel_listener kToplevelListener;
	static const xdg_popup_listener kPopupListener;
	static const zxdg_toplevel_decoration_v1_listener kDecorationListener;
	static const wl_buffer_listener kBufferListener;
	static const wl_pointer_listener kPointerListener;
	static const wl_keyboard_listener kKeyboardListener;
	static const wl_data_offer_listener kOfferListener;
	static const wl_data_device_listener kDeviceListener;
	static const wl_data_source_listener kSourceListener;
	static const xdg_activation_token_v1_listener kActivationListener;
	static libdecor_interface sDecorInterface;
	static libdecor_frame_interface sFrameInterface;

	bool fEvenWithoutFrames = false;
	wl_display* fDisplay = nullptr;
	wl_registry* fRegistry = nullptr;
	wl_compositor* fCompositor = nullptr;
	wl_shm* fShm = nullptr;
	xdg_wm_base* fWmBase = nullptr;
	zxdg_decoration_manager_v1* fDecorationManager = nullptr;
	libdecor* fDecor = nullptr;
	xdg_activation_v1* fActivation = nullptr;
	std::map<xdg_activation_token_v1*, server_window_id> fActivating; // tokens on their way
	wl_seat* fSeat = nullptr;
	uint32 fSeatVersion = 0;
	wl_pointer* fPointer = nullptr;
	wl_keyboard* fKeyboard = nullptr;
	wl_data_device_manager* fDataDeviceManager = nullptr;
	wl_data_device* fDataDevice = nullptr;
	std::vector<Output> fOutputs;
	// Kept across Close, and Open creates it just when there is none, so a Wake between the two
	// still has a valid descriptor.
	int fWakeFd = -1;

	int32 fScale = 1;
	// Covers 1024 × 768 with right and bottom inclusive; it stays in force when no output reports
	// a usable mode.
	BackendRect fScreen{0, 0, 1023, 767};
	std::map<server_window_id, std::unique_ptr<Window>> fWindows;
	// Callbacks append at the back and WaitEvent takes from the front, so events arrive in the
	// order in which the compositor sent them.
	std::deque<BackendEvent> fEvents;
	uint32 fSerial = 0; // of the latest input, for the clipboard

	// Pointer.
	server_window_id fPointerWindow = 0;
	server_window_id fLastToplevel = 0; // where the pointer or the keyboard last came in
	// The serial of the last pointer enter, kept apart from fSerial because the compositor accepts
	// a cursor just with that one.
	uint32 fPointerSerial = 0;
	BackendPoint fPointerPoint;
	uint32 fButtons = 0;
	ClickCounter fClicks;
	// Indexed by the protocol's axis number, 0 vertical and 1 horizontal, like fDiscrete. Both
	// gather the events of one frame until PointerFrame turns them into one wheel input.
	double fAxis[2] = {0, 0};
	int32 fDiscrete[2] = {0, 0};
	bool fAxisPending = false;

	// Cursor.
	wl_surface* fCursorSurface = nullptr;
	wl_cursor_theme* fCursorTheme = nullptr;
	// Holds the memory of the cursor on display. ApplyCursor replaces it after the next picture
	// has been committed.
	std::unique_ptr<ShmBuffer> fCursorBuffer;
	std::optional<ServerCursor> fCursorShape; // none: the theme's arrow

	// Keyboard.
	xkb_context* fXkb = nullptr;
	xkb_keymap* fKeymap = nullptr;
	xkb_state* fKeyState = nullptr;
	xkb_compose_table* fComposeTable = nullptr;
	xkb_compose_state* fCompose = nullptr; // dead keys, as the locale defines them
	server_window_id fKeyboardWindow = 0;
	int32 fRepeatRate = 25; // keys a second; 0: no repeat
	int32 fRepeatDelay = 600;
	uint32 fRepeatKey = 0;
	bool fRepeating = false;
	ServerInput fRepeatInput;
	uint64 fRepeatNextMs = 0;

	// Clipboard.
	std::map<wl_data_offer*, std::vector<std::string>> fOfferTypes;
	// Points at a key of fOfferTypes, as fDragOffer does; null while the clipboard is empty.
	wl_data_offer* fSelection = nullptr;
	wl_data_offer* fDragOffer = nullptr;
	server_window_id fDropWindow = 0; // where a drag of files is, while it offers them
	// Not null while our text is the clipboard. SourceCancelled clears it once another program
	// takes over.
	wl_data_source* fOwnSource = nullptr;
	std::string fOwnText;
};

// The tables list callbacks by position, so their order must match the protocol headers.
// libwayland aborts when an event arrives for a null entry, which is why events of no interest
// have empty functions.
const wl_registry_listener WaylandBackend::kRegistryListener = {Global, GlobalRemove};
const xdg_wm_base_listener WaylandBackend::kWmBaseListener = {Ping};
const wl_output_listener WaylandBackend::kOutputListener = {
    OutputGeometry, OutputMode, OutputDone, OutputScale, OutputName, OutputDescription};
const wl_seat_listener WaylandBackend::kSeatListener = {SeatCapabilities, SeatName};
const xdg_surface_listener WaylandBackend::kSurfaceListener = {SurfaceConfigure};
const xdg_toplevel_listener WaylandBackend::kToplevelListener = {
    ToplevelConfigure, ToplevelClose, ToplevelBounds, ToplevelCapabilities};
const xdg_popup_listener WaylandBackend::kPopupListener = {PopupConfigure, PopupDone,
                                                           PopupRepositioned};
const zxdg_toplevel_decoration_v1_listener WaylandBackend::kDecorationListener = {
    DecorationConfigure};
const wl_buffer_listener WaylandBackend::kBufferListener = {BufferRelease};
const xdg_activation_token_v1_listener WaylandBackend::kActivationListener = {ActivationDone};
const wl_pointer_listener WaylandBackend::kPointerListener = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxisValue120};
const wl_keyboard_listener WaylandBackend::kKeyboardListener = {
    KeyboardKeymap, KeyboardEnter, KeyboardLeave, KeyboardKey, KeyboardModifiers, KeyboardRepeat};
const wl_data_offer_listener WaylandBackend::kOfferListener = {OfferType, OfferSourceActions,
                                                               OfferAction};
const wl_data_device_listener WaylandBackend::kDeviceListener = {
    DeviceDataOffer, DeviceEnter, DeviceLeave, DeviceMotion, DeviceDrop, DeviceSelection};
const wl_data_source_listener WaylandBackend::kSourceListener = {
    SourceTarget, SourceSend, SourceCancelled, SourceDropPerformed, SourceFinished, SourceAction};
// The reserved members stay null.
libdecor_interface WaylandBackend::sDecorInterface = [] {
	libdecor_interface made{};
	made.error = DecorError;
	return made;
}();
libdecor_frame_interface WaylandBackend::sFrameInterface = [] {
	libdecor_frame_interface made{};
	made.configure = FrameConfigure;
	made.close = FrameClose;
	made.commit = FrameCommit;
	made.dismiss_popup = FrameDismissPopup;
	return made;
}();

// A shared buffer of width × height pixels in the given format, or null.
std::unique_ptr<ShmBuffer> CreateBuffer(wl_shm* shm, int32 width, int32 height, uint32 format)
{
	// The early returns free the half-filled object; its destructor checks the buffer and the
	// pixels separately, so neither needs to be set.
	auto created = std::make_unique<ShmBuffer>();
	created->width = width;
	created->height = height;
	// Four bytes a pixel in both formats used here: a 64 × 64 cursor takes 16384 bytes.
	created->bytes = static_cast<size_t>(width) * height * 4;
	int fd = SharedMemory(created->bytes);
	if (fd < 0)
		return nullptr;
	void* mapped = mmap(nullptr, created->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	if (mapped == MAP_FAILED) {
		close(fd);
		return nullptr;
	}
	created->pixels = static_cast<uint32*>(mapped);
	wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32>(created->bytes));
	created->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, format);
	// By the protocol the buffer keeps the pool's memory alive, so the pool can go at once. The
	// descriptor can go too: libwayland has duplicated it for sending, and the mapping does not
	// need it.
	wl_shm_pool_destroy(pool);
	close(fd);
	return created;
}

bool WaylandBackend::Open(std::string* whatIsMissing)
{
	// With a null name libwayland takes the display from the environment.
	fDisplay = wl_display_connect(nullptr);
	if (fDisplay == nullptr) {
		*whatIsMissing = std::string("cannot connect: ") + std::strerror(errno);
		return false;
	}
	fRegistry = wl_display_get_registry(fDisplay);
	wl_registry_add_listener(fRegistry, &kRegistryListener, this);
	// The globals, then what they tell at once: the outputs' scales, the seat's devices.
	if (wl_display_roundtrip(fDisplay) < 0 || wl_display_roundtrip(fDisplay) < 0) {
		*whatIsMissing = "the display closed the connection";
		Close();
		return false;
	}
	const char* lacking = fCompositor == nullptr ? "wl_compositor 4"
	                      : fShm == nullptr      ? "wl_shm"
	                      : fWmBase == nullptr   ? "xdg_wm_base"
	                                             : nullptr;
	// These three are needed for any window at all. The other globals are optional, and the
	// methods that use them check for null.
	if (lacking != nullptr) {
		*whatIsMissing = std::string("the compositor offers no ") + lacking;
		Close();
		return false;
	}
	if (fDecorationManager == nullptr) {
		if (!fEvenWithoutFrames) {
			*whatIsMissing = "the compositor draws no window frames (no xdg-decoration)";
			Close();
			return false;
		}
		// The windows draw their own frames then, by libdecor's plugin.
		fDecor = libdecor_new(fDisplay, &sDecorInterface);
	}
	int32 largest = 1;
	for (const Output& output : fOutputs)
		largest = std::max(largest, output.scale);
	// The backend has one scale for all outputs, chosen from the largest, so drawings are made for
	// the sharpest screen and other outputs show them reduced.
	fScale = display_scale::ForOutputs(largest);
	PickScreen();

	if (fWakeFd < 0)
		fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	// A missing locale table or context is no failure: fCompose then stays null, and keys are
	// handled without dead-key composition.
	fXkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
	if (fXkb != nullptr)
		fComposeTable = ComposeTableForLocale(fXkb);
	if (fComposeTable != nullptr)
		fCompose = xkb_compose_state_new(fComposeTable, XKB_COMPOSE_STATE_NO_FLAGS);
	fCursorSurface = wl_compositor_create_surface(fCompositor);
	// The size is meant in logical units and multiplied by the scale: an unset, zero or unreadable
	// XCURSOR_SIZE gives 24, thus 48 device pixels at scale 2.
	const char* sizeText = std::getenv("XCURSOR_SIZE");
	int size = sizeText != nullptr ? std::atoi(sizeText) : 0;
	fCursorTheme =
	    wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), (size > 0 ? size : 24) * fScale, fShm);
	// Made here and not in Global, because it needs two globals that may be announced in either
	// order.
	if (fDataDeviceManager != nullptr && fSeat != nullptr) {
		fDataDevice = wl_data_device_manager_get_data_device(fDataDeviceManager, fSeat);
		wl_data_device_add_listener(fDataDevice, &kDeviceListener, this);
	}
	// A clipboard reader that goes away must not end the process: its write fails instead.
	sigset_t pipeSignal;
	sigemptyset(&pipeSignal);
	sigaddset(&pipeSignal, SIGPIPE);
	// The mask applies to the calling thread and to threads it starts later. SourceSend relies on
	// it, so Open must run on the thread that will dispatch events.
	pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
	if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN)
		LoseConnection(fDisplay);
	return true;
}

void WaylandBackend::PickScreen()
{
	// Wayland has no global coordinates: the first output's logical size is the screen that
	// windows are planned for.
	for (const Output& output : fOutputs) {
		// An output that has not told its mode yet is skipped. A mode of 3840 × 2160 at scale 2
		// gives right 1919 and bottom 1079, the last pixels of a 1920 × 1080 screen.
		if (output.width > 0 && output.height > 0) {
			int32 scale = std::max(1, output.scale);
			fScreen = BackendRect{0, 0, static_cast<float>(output.width / scale - 1),
			                      static_cast<float>(output.height / scale - 1)};
			return;
		}
	}
}

void WaylandBackend::Close()
{
	// Makes a second call harmless; the destructor calls Close even after a failed Open has
	// already done so.
	if (fDisplay == nullptr)
		return;
	// Surfaces go first, while the objects they depend on (libdecor, the shell, the compositor)
	// still exist.
	for (auto& entry : fWindows)
		Unmap(*entry.second);
	fWindows.clear();
	if (fDecor != nullptr)
		libdecor_unref(fDecor);
	fDecor = nullptr;
	fCursorBuffer.reset();
	if (fCursorTheme != nullptr)
		wl_cursor_theme_destroy(fCursorTheme);
	fCursorTheme = nullptr;
	if (fCursorSurface != nullptr)
		wl_surface_destroy(fCursorSurface);
	fCursorSurface = nullptr;
	for (auto& entry : fOfferTypes)
		wl_data_offer_destroy(entry.first);
	fOfferTypes.clear();
	// Both pointed at offers that the loop above has just destroyed.
	fSelection = fDragOffer = nullptr;
	if (fOwnSource != nullptr)
		wl_data_source_destroy(fOwnSource);
	fOwnSource = nullptr;
	if (fDataDevice != nullptr)
		wl_data_device_destroy(fDataDevice);
	fDataDevice = nullptr;
	if (fKeyState != nullptr)
		xkb_state_unref(fKeyState);
	if (fKeymap != nullptr)
		xkb_keymap_unref(fKeymap);
	if (fCompose != nullptr)
		xkb_compose_state_unref(fCompose);
	if (fComposeTable != nullptr)
		xkb_compose_table_unref(fComposeTable);
	fCompose = nullptr;
	fComposeTable = nullptr;
	if (fXkb != nullptr)
		xkb_context_unref(fXkb);
	fKeyState = nullptr;
	fKeymap = nullptr;
	fXkb = nullptr;
	if (fPointer != nullptr)
		wl_pointer_destroy(fPointer);
	if (fKeyboard != nullptr)
		wl_keyboard_destroy(fKeyboard);
	fPointer = nullptr;
	fKeyboard = nullptr;
	for (Output& output : fOutputs)
		wl_output_destroy(output.output);
	fOutputs.clear();
	if (fSeat != nullptr)
		wl_seat_destroy(fSeat);
	if (fDataDeviceManager != nullptr)
		wl_data_device_manager_destroy(fDataDeviceManager);
	if (fDecorationManager != nullptr)
		zxdg_decoration_manager_v1_destroy(fDecorationManager);
	// Tokens whose answer has not come yet would otherwise be lost with the map; ActivationDone
	// frees the others.
	for (auto& entry : fActivating)
		xdg_activation_token_v1_destroy(entry.first);
	fActivating.clear();
	if (fActivation != nullptr)
		xdg_activation_v1_destroy(fActivation);
	fActivation = nullptr;
	if (fWmBase != nullptr)
		xdg_wm_base_destroy(fWmBase);
	if (fShm != nullptr)
		wl_shm_destroy(fShm);
	if (fCompositor != nullptr)
		wl_compositor_destroy(fCompositor);
	if (fRegistry != nullptr)
		wl_registry_destroy(fRegistry);
	fSeat = nullptr;
	fDataDeviceManager = nullptr;
	fDecorationManager = nullptr;
	fWmBase = nullptr;
	fShm = nullptr;
	fCompositor = nullptr;
	fRegistry = nullptr;
	// Sends the destroy requests that are still buffered before the connection is cut.
	wl_display_flush(fDisplay);
	wl_display_disconnect(fDisplay);
	fDisplay = nullptr;
}

void WaylandBackend::Global(void* data, wl_registry* registry, uint32 name, const char* interface,
                            uint32 version)
{
	auto* self = static_cast<WaylandBackend*>(data);
	auto bind = [&](const wl_interface* type, uint32 highest) {
		// Binding above the version the compositor offers is a protocol error, so the lower of the
		// two is taken: an offer of version 9 with highest 7 binds 7, an offer of 5 binds 5.
		return wl_registry_bind(registry, name, type, std::min(version, highest));
	};
	std::string which = interface;
	// Version 4 brought damage in buffer pixels, which Submit and ApplyCursor use. An older
	// compositor leaves fCompositor null, and Open reports that.
	if (which == wl_compositor_interface.name && version >= 4) {
		self->fCompositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
	} else if (which == wl_shm_interface.name) {
		self->fShm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
	} else if (which == xdg_wm_base_interface.name) {
		self->fWmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 3));
		xdg_wm_base_add_listener(self->fWmBase, &kWmBaseListener, self);
	} else if (which == zxdg_decoration_manager_v1_interface.name) {
		self->fDecorationManager = static_cast<zxdg_decoration_manager_v1*>(
		    bind(&zxdg_decoration_manager_v1_interface, 1));
	} else if (which == xdg_activation_v1_interface.name) {
		self->fActivation = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
	} else if (which == wl_seat_interface.name && self->fSeat == nullptr) {
		// Up to the version whose wheel steps come as axis_discrete.
		self->fSeatVersion = std::min(version, 7u);
		self->fSeat = static_cast<wl_seat*>(bind(&wl_seat_interface, 7));
		wl_seat_add_listener(self->fSeat, &kSeatListener, self);
	} else if (which == wl_data_device_manager_interface.name) {
		self->fDataDeviceManager =
		    static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
	} else if (which == wl_output_interface.name && version >= 2) {
		Output output;
		output.name = name;
		output.output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
		wl_output_add_listener(output.output, &kOutputListener, self);
		self->fOutputs.push_back(output);
	}
}

void WaylandBackend::GlobalRemove(void* data, wl_registry*, uint32 name)
{
	auto* self = static_cast<WaylandBackend*>(data);
	auto& outputs = self->fOutputs;
	// Numbers of other globals fall through without effect, because just outputs are looked up
	// here.
	for (auto it = outputs.begin(); it != outputs.end(); ++it) {
		if (it->name == name) {
			wl_output_destroy(it->output);
			outputs.erase(it);
			return;
		}
	}
}

void WaylandBackend::OutputMode(void* data, wl_output* output, uint32 flags, int32 width,
                                int32 height, int32)
{
	// A compositor may list other modes the monitor supports; they say nothing about the current
	// size.
	if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
		return;
	for (Output& known : static_cast<WaylandBackend*>(data)->fOutputs) {
		if (known.output == output) {
			known.width = width;
			known.height = height;
		}
	}
}

void WaylandBackend::OutputScale(void* data, wl_output* output, int32 factor)
{
	for (Output& known : static_cast<WaylandBackend*>(data)->fOutputs) {
		if (known.output == output)
			known.scale = factor;
	}
}

void WaylandBackend::SeatCapabilities(void* data, wl_seat* seat, uint32 capabilities)
{
	auto* self = static_cast<WaylandBackend*>(data);
	bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
	bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
	// Capabilities can change while the program runs, as when a mouse is plugged in, so both
	// directions are handled. The null checks keep a repeated announcement from creating a second
	// object.
	if (pointer && self->fPointer == nullptr) {
		self->fPointer = wl_seat_get_pointer(seat);
		wl_pointer_add_listener(self->fPointer, &kPointerListener, self);
	} else if (!pointer && self->fPointer != nullptr) {
		wl_pointer_destroy(self->fPointer);
		self->fPointer = nullptr;
	}
	if (keyboard && self->fKeyboard == nullptr) {
		self->fKeyboard = wl_seat_get_keyboard(seat);
		wl_keyboard_add_listener(self->fKeyboard, &kKeyboardListener, self);
	} else if (!keyboard && self->fKeyboard != nullptr) {
		wl_keyboard_destroy(self->fKeyboard);
		self->fKeyboard = nullptr;
		// Without a keyboard no release can arrive, and a held key would go on repeating.
		self->fRepeating = false;
	}
}

Window* WaylandBackend::Find(server_window_id id)
{
	auto found = fWindows.find(id);
	return found == fWindows.end() ? nullptr : found->second.get();
}

Window* WaylandBackend::WindowOf(wl_surface* surface)
{
	// The compositor can name a surface that we have just destroyed, which arrives as null.
	// Unmapped windows have a null surface too, so without this check the first of them would
	// match.
	if (surface == nullptr)
		return nullptr;
	for (auto& entry : fWindows) {
		if (entry.second->surface == surface)
			return entry.second.get();
	}
	return nullptr;
}

void WaylandBackend::PushWindowEvent(BackendEvent::Kind kind, server_window_id id)
{
	BackendEvent event;
	event.kind = kind;
	event.window = id;
	Push(event);
}

void WaylandBackend::PushInput(const ServerInput& input)
{
	// The window is entered twice, in the event and in its input, as both carry one.
	BackendEvent event;
	event.kind = BackendEvent::Input;
	event.window = input.window;
	event.input = input;
	Push(event);
}

// Just records the window. Nothing appears on the display until ShowWindow maps it, so title,
// style and owner can still be set without any request.
void WaylandBackend::CreateWindow(server_window_id id, const BackendWindow& settings)
{
	auto window = std::make_unique<Window>();
	window->backend = this;
	window->id = id;
	window->settings = settings;
	window->frame = settings.frame;
	fWindows[id] = std::move(window);
}

void WaylandBackend::DestroyWindow(server_window_id id)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	// The surface goes before the record, since its listeners hold the record's address.
	Unmap(*window);
	fWindows.erase(id);
	if (fLastToplevel == id)
		fLastToplevel = 0;
}

Window* WaylandBackend::PopupParentFor(const Window& window)
{
	auto toplevel = [this](server_window_id id) -> Window* {
		Window* candidate = Find(id);
		// A pop-up that opens from another pop-up, such as a submenu, is attached to the same
		// toplevel and not to the pop-up. Unmap can therefore find every pop-up of a window by its
		// parent id.
		if (candidate != nullptr && candidate->popup != nullptr)
			candidate = Find(candidate->parent);
		return candidate != nullptr && candidate->IsToplevel() && candidate->xdgSurface != nullptr
		           ? candidate
		           : nullptr;
	};
	// Tried in this order: the owner the server named, then where the input last came in, then the
	// current focus and pointer. An id of 0 or of a destroyed window is not found and is passed
	// over.
	for (server_window_id id : {window.owner, fLastToplevel, fKeyboardWindow, fPointerWindow}) {
		if (Window* found = toplevel(id))
			return found;
	}
	// The last resort is the first mapped toplevel in id order. With none at all Map makes the
	// window a toplevel instead, because a pop-up needs a parent.
	for (auto& entry : fWindows) {
		if (entry.second->IsToplevel() && entry.second->xdgSurface != nullptr)
			return entry.second.get();
	}
	return nullptr;
}

void WaylandBackend::Map(Window& window)
{
	if (window.Mapped())
		return;
	// Menus and tool tips never take the focus: they are pop-ups of the window they open over,
	// where the compositor keeps them on the output; the server routes keys to them itself.
	Window* parent = window.settings.acceptsFocus ? nullptr : PopupParentFor(window);
	window.surface = wl_compositor_create_surface(fCompositor);
	window.configured = false;
	std::string appId = std::string("org.kivrel.") + program_invocation_short_name;
	// The libdecor path is for toplevels; a pop-up has no frame and takes the plain path below
	// even when libdecor is in use.
	if (parent == nullptr && fDecor != nullptr) {
		window.decorFrame = libdecor_decorate(fDecor, window.surface, &sFrameInterface, &window);
		libdecor_frame_set_title(window.decorFrame, window.settings.title.c_str());
		libdecor_frame_set_app_id(window.decorFrame, appId.c_str());
		// The frame is drawn around a content size from the start.
		CommitFrameSize(window, nullptr);
		ApplyToplevelStyle(window);
		libdecor_frame_map(window.decorFrame);
		window.xdgSurface = libdecor_frame_get_xdg_surface(window.decorFrame);
		return;
	}
	window.xdgSurface = xdg_wm_base_get_xdg_surface(fWmBase, window.surface);
	xdg_surface_add_listener(window.xdgSurface, &kSurfaceListener, &window);
	if (parent != nullptr) {
		// The pop-up is placed relative to its parent, because the compositor does not tell where
		// the parent is on the screen. The difference of the two notional frames serves as the
		// offset.
		PopupPlacement placement = PlacePopup(window.frame, parent->frame.LeftTop());
		xdg_positioner* positioner = xdg_wm_base_create_positioner(fWmBase);
		xdg_positioner_set_size(positioner, placement.width, placement.height);
		xdg_positioner_set_anchor_rect(positioner, placement.x, placement.y, 1, 1);
		// Anchor top left with gravity bottom right puts the pop-up's own top left corner on the 1
		// × 1 anchor and lets it extend right and down from there.
		xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
		xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
		// Where it would leave the output, the compositor may flip it to the other side or slide
		// it back, so the final place can differ from the one requested.
		xdg_positioner_set_constraint_adjustment(positioner,
		                                         XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
		                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
		                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X |
		                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
		window.popup = xdg_surface_get_popup(window.xdgSurface, parent->xdgSurface, positioner);
		// The compositor has copied the rules when it made the pop-up.
		xdg_positioner_destroy(positioner);
		xdg_popup_add_listener(window.popup, &kPopupListener, &window);
		window.parent = parent->id;
	} else {
		window.toplevel = xdg_surface_get_toplevel(window.xdgSurface);
		xdg_toplevel_add_listener(window.toplevel, &kToplevelListener, &window);
		xdg_toplevel_set_title(window.toplevel, window.settings.title.c_str());
		xdg_toplevel_set_app_id(window.toplevel, appId.c_str());
		if (fDecorationManager != nullptr) {
			window.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(
			    fDecorationManager, window.toplevel);
			zxdg_toplevel_decoration_v1_add_listener(window.decoration, &kDecorationListener,
			                                         &window);
		}
		ApplyToplevelStyle(window);
	}
	// This first commit must carry no buffer. It asks the compositor for the configure, and the
	// pixels follow in ShowConfigured.
	wl_surface_commit(window.surface);
}

void WaylandBackend::ApplyToplevelStyle(Window& window)
{
	if (libdecor_frame* frame = window.decorFrame) {
		libdecor_frame_set_visibility(frame, window.settings.decorated);
		// Zero means no limit. Equal minimum and maximum hold a fixed window at its size, so a
		// window that becomes resizable must have both set back to zero here.
		int32 width = window.FixedSize() ? window.LogicalWidth() : 0;
		int32 height = window.FixedSize() ? window.LogicalHeight() : 0;
		libdecor_frame_set_min_content_size(frame, width, height);
		libdecor_frame_set_max_content_size(frame, width, height);
		auto resize = static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE);
		auto minimize = static_cast<libdecor_capabilities>(LIBDECOR_ACTION_MINIMIZE);
		if (window.FixedSize())
			libdecor_frame_unset_capabilities(frame, resize);
		else
			libdecor_frame_set_capabilities(frame, resize);
		if (window.settings.minimizable)
			libdecor_frame_set_capabilities(frame, minimize);
		else
			libdecor_frame_unset_capabilities(frame, minimize);
		// An owner that is not mapped yet has no frame to name; the relation is tried again
		// whenever the style or the owner is set or this window is mapped.
		Window* owner = Find(window.owner);
		if (owner != nullptr && owner->decorFrame != nullptr)
			libdecor_frame_set_parent(frame, owner->decorFrame);
		return;
	}
	// Pop-ups and windows that are not mapped have nothing to style. The settings are kept, and
	// Map applies them for a toplevel.
	if (window.toplevel == nullptr)
		return;
	if (window.decoration != nullptr) {
		zxdg_toplevel_decoration_v1_set_mode(window.decoration,
		                                     window.settings.decorated
		                                         ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
		                                         : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
	}
	// A window of one size (a dialog, a fixed panel) says so, and a tiling compositor floats it
	// at that size instead of stretching it to a tile.
	if (window.FixedSize()) {
		xdg_toplevel_set_min_size(window.toplevel, window.LogicalWidth(), window.LogicalHeight());
		xdg_toplevel_set_max_size(window.toplevel, window.LogicalWidth(), window.LogicalHeight());
	} else {
		xdg_toplevel_set_min_size(window.toplevel, 0, 0);
		xdg_toplevel_set_max_size(window.toplevel, 0, 0);
	}
	Window* owner = Find(window.owner);
	// Setting null is needed as well, since it takes away a parent from an earlier call.
	xdg_toplevel_set_parent(window.toplevel, owner != nullptr && owner->toplevel != nullptr
	                                             ? owner->toplevel
	                                             : nullptr);
}

void WaylandBackend::Unmap(Window& window)
{
	if (!window.Mapped())
		return;
	// Pop-ups go before the window they sit on.
	for (auto& entry : fWindows) {
		// The nested call changes records but does not add or remove map entries, so the loop's
		// iterator stays valid. It goes one level deep, as a pop-up's parent is a toplevel.
		Window& other = *entry.second;
		if (other.popup != nullptr && other.parent == window.id)
			Unmap(other);
	}
	// The protocol demands this order: the decoration before its toplevel, the role object before
	// the xdg_surface, and that before the wl_surface. Breaking it is a protocol error, which ends
	// the connection.
	if (window.decoration != nullptr)
		zxdg_toplevel_decoration_v1_destroy(window.decoration);
	if (window.popup != nullptr)
		xdg_popup_destroy(window.popup);
	if (window.toplevel != nullptr)
		xdg_toplevel_destroy(window.toplevel);
	if (window.decorFrame != nullptr)
		libdecor_frame_unref(window.decorFrame); // its xdg_surface with it
	else if (window.xdgSurface != nullptr)
		xdg_surface_destroy(window.xdgSurface);
	wl_surface_destroy(window.surface);
	// The null pointers are what Mapped, IsToplevel and the setters test, so leaving one set would
	// send requests on a destroyed object.
	window.decorFrame = nullptr;
	window.decoration = nullptr;
	window.popup = nullptr;
	window.toplevel = nullptr;
	window.xdgSurface = nullptr;
	window.surface = nullptr;
	window.parent = 0;
	window.configured = false;
	window.maximized = false;
	window.waiting = false;
	// The compositor may never hand back what the surface held.
	window.buffers.clear();
	// Later input must not be sent to a window that is gone. The compositor's leave event may come
	// with a null surface after this, which PointerLeave copes with.
	if (fPointerWindow == window.id)
		fPointerWindow = 0;
	if (fKeyboardWindow == window.id) {
		fKeyboardWindow = 0;
		fRepeating = false;
	}
}

void WaylandBackend::SetWindowFrame(server_window_id id, BackendRect frame)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	BackendRect old = window->frame;
	window->frame = frame;
	// The new frame is kept even while hidden and takes effect when the window is mapped.
	if (!window->Mapped() || old == frame)
		return;
	if (window->popup != nullptr) {
		// A pop-up's place is fixed when it is made: it is made anew at the new one.
		Unmap(*window);
		Map(*window);
	} else if (old.Width() != frame.Width() || old.Height() != frame.Height()) {
		// If a tile is 800 × 600 and the server asks for 640 × 480, the frame goes back to 800 ×
		// 600 and a Resized event tells the server so. A request for 800 × 600 itself passes.
		if (window->heldWidth > 0 && (window->LogicalWidth() != window->heldWidth ||
		                              window->LogicalHeight() != window->heldHeight)) {
			// Tiled or maximised, the compositor keeps the size it gave, and shows a smaller
			// drawing in the middle of the tile: the window stays at that size, as an X11
			// window manager answers such a request.
			window->frame.right = window->frame.left + window->heldWidth - 1;
			window->frame.bottom = window->frame.top + window->heldHeight - 1;
			BackendEvent event;
			event.kind = BackendEvent::Resized;
			event.window = window->id;
			event.width = window->heldWidth;
			event.height = window->heldHeight;
			Push(event);
			return;
		}
		// The old limits would pin the window to its former size. A plain resizable toplevel needs
		// nothing here, because its next buffer sets the surface's size.
		if (window->FixedSize())
			ApplyToplevelStyle(*window);
		if (window->decorFrame != nullptr && window->configured)
			CommitFrameSize(*window, nullptr);
	}
}

void WaylandBackend::SetWindowTitle(server_window_id id, const std::string& title)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	// Kept for windows that are not mapped, whose title is sent by Map.
	window->settings.title = title;
	if (window->toplevel != nullptr)
		xdg_toplevel_set_title(window->toplevel, title.c_str());
	if (window->decorFrame != nullptr)
		libdecor_frame_set_title(window->decorFrame, title.c_str());
}

void WaylandBackend::SetWindowStyle(server_window_id id, const BackendWindow& style)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	BackendRect frame = window->frame;
	// The title and frame in the new style are ignored: SetWindowTitle and SetWindowFrame have
	// their own say over them.
	std::string title = window->settings.title;
	window->settings = style;
	window->settings.title = title;
	window->frame = frame;
	ApplyToplevelStyle(*window);
}

void WaylandBackend::SetOwner(server_window_id id, server_window_id owner)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	window->owner = owner;
	ApplyToplevelStyle(*window);
}

void WaylandBackend::ShowWindow(server_window_id id, bool show)
{
	Window* window = Find(id);
	// A repeated call changes nothing. PopupDone relies on this flag too and clears it, or the
	// next show of a dismissed menu would stop here.
	if (window == nullptr || window->shown == show)
		return;
	window->shown = show;
	if (show)
		Map(*window);
	else
		Unmap(*window);
}

void WaylandBackend::MinimizeWindow(server_window_id id, bool minimize)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	// Wayland has no way back from a minimise; the way back from the compositor's maximise
	// (which the window answers itself) is this.
	if (window->decorFrame != nullptr) {
		if (minimize)
			libdecor_frame_set_minimized(window->decorFrame);
		else if (window->maximized)
			libdecor_frame_unset_maximized(window->decorFrame);
	} else if (window->toplevel != nullptr) {
		if (minimize)
			xdg_toplevel_set_minimized(window->toplevel);
		else if (window->maximized)
			xdg_toplevel_unset_maximized(window->toplevel);
	}
}

// The display gives the focus to a window only at a request that names the user's latest input:
// the window the server activates (a modal one over the window that was clicked) asks for it.
void WaylandBackend::FocusWindow(server_window_id id)
{
	Window* window = Find(id);
	// Without a serial from real input the compositor has no ground for moving the focus, so no
	// request is made. A window that is not configured or already has the keyboard needs none
	// either.
	if (fActivation == nullptr || fSeat == nullptr || fSerial == 0 || window == nullptr ||
	    !window->IsToplevel() || !window->configured || fKeyboardWindow == id) {
		return;
	}
	xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(fActivation);
	xdg_activation_token_v1_add_listener(token, &kActivationListener, this);
	xdg_activation_token_v1_set_serial(token, fSerial, fSeat);
	// Naming the surface that has the focus now tells the compositor who is handing it over.
	if (Window* focused = Find(fKeyboardWindow); focused != nullptr && focused->Mapped())
		xdg_activation_token_v1_set_surface(token, focused->surface);
	xdg_activation_token_v1_commit(token);
	// The token's name comes back later in ActivationDone. The id is kept and not the window's
	// address, since the window may be destroyed in between.
	fActivating[token] = id;
}

void WaylandBackend::ActivationDone(void* data, xdg_activation_token_v1* token, const char* name)
{
	auto* self = static_cast<WaylandBackend*>(data);
	auto found = self->fActivating.find(token);
	if (found != self->fActivating.end()) {
		Window* window = self->Find(found->second);
		if (window != nullptr && window->Mapped())
			xdg_activation_v1_activate(self->fActivation, name, window->surface);
		// Erased before the token is destroyed, so Close cannot find and destroy it a second time.
		self->fActivating.erase(found);
	}
	xdg_activation_token_v1_destroy(token);
}

void WaylandBackend::SurfaceConfigure(void* data, xdg_surface* surface, uint32 serial)
{
	auto* window = static_cast<Window*>(data);
	// The acknowledgement must come before the commit that answers this configure, and Submit may
	// commit further down.
	xdg_surface_ack_configure(surface, serial);
	// Just a plain toplevel has pending values to apply. A pop-up keeps its size, and a libdecor
	// frame takes its own path through FrameConfigure.
	if (window->toplevel != nullptr) {
		window->backend->FollowConfigure(*window, window->pendingWidth, window->pendingHeight,
		                                 window->pendingMaximized);
	}
	window->backend->ShowConfigured(*window);
}

// A toplevel's new size (0: ours to choose) and state.
void WaylandBackend::FollowConfigure(Window& window, int32 width, int32 height, bool maximized)
{
	bool constrained = window.pendingConstrained;
	window.pendingConstrained = false;
	// Cleared at each configure and set again below, so a window released from its tile is free to
	// choose its size.
	window.heldWidth = window.heldHeight = 0;
	if (maximized && !window.maximized) {
		// The user maximised it: whether it zooms is the window's decision.
		window.maximized = true;
		// The size sent with this configure is not taken: the event lets the window decide, and
		// the server's answer arrives through SetWindowFrame.
		PushWindowEvent(BackendEvent::Zoomed, window.id);
	} else {
		window.maximized = maximized;
		bool sized = width > 0 && height > 0;
		// A zero in either direction means that the window may choose, so there is nothing to hold
		// it to.
		if (sized && constrained && !window.FixedSize()) {
			window.heldWidth = width;
			window.heldHeight = height;
		}
		if (sized && !window.FixedSize() &&
		    (width != window.LogicalWidth() || height != window.LogicalHeight())) {
			// Right and bottom are inclusive: left 100 with a width of 640 gives right 739. A
			// configure that repeats the present size raises no event, which keeps the exchange
			// with the server from going round in circles.
			window.frame.right = window.frame.left + width - 1;
			window.frame.bottom = window.frame.top + height - 1;
			BackendEvent event;
			event.kind = BackendEvent::Resized;
			event.window = window.id;
			event.width = width;
			event.height = height;
			Push(event);
		}
	}
}

// The pixels kept are shown from the first configure on.
void WaylandBackend::ShowConfigured(Window& window)
{
	if (!window.configured) {
		window.configured = true;
		// A newly mapped surface has no content, so the whole kept image counts as damage. For a
		// window never drawn before, this rectangle is empty and Submit does nothing; the Exposed
		// event asks for a drawing.
		window.damage = {0, 0, window.imageWidth, window.imageHeight};
		PushWindowEvent(BackendEvent::Exposed, window.id);
	}
	Submit(window);
}

void WaylandBackend::CommitFrameSize(Window& window, libdecor_configuration* configuration)
{
	// Without a configuration this announces a size we chose ourselves; with one it also
	// acknowledges that configure. The state is a temporary carrier and is freed here.
	libdecor_state* state = libdecor_state_new(window.LogicalWidth(), window.LogicalHeight());
	libdecor_frame_commit(window.decorFrame, state, configuration);
	libdecor_state_free(state);
}

void WaylandBackend::FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration,
                                    void* data)
{
	auto* window = static_cast<Window*>(data);
	WaylandBackend* self = window->backend;
	int width = 0, height = 0;
	// A configure may name no size, as the first one often does; zeros then make FollowConfigure
	// keep the window's own.
	if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height))
		width = height = 0;
	libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
	bool maximized = libdecor_configuration_get_window_state(configuration, &state) &&
	                 (state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0;
	// The frame takes the size the window keeps (a fixed one refuses the compositor's), before
	// any pixels are shown in it.
	self->FollowConfigure(*window, width, height, maximized);
	self->CommitFrameSize(*window, configuration);
	self->ShowConfigured(*window);
}

void WaylandBackend::FrameClose(libdecor_frame*, void* data)
{
	auto* window = static_cast<Window*>(data);
	window->backend->PushWindowEvent(BackendEvent::CloseRequested, window->id);
}

void WaylandBackend::FrameCommit(libdecor_frame*, void* data)
{
	auto* window = static_cast<Window*>(data);
	// libdecor asks for this when its frame has changed and needs the surface committed; the
	// pixels attached earlier stay.
	if (window->surface != nullptr)
		wl_surface_commit(window->surface);
}

void WaylandBackend::DecorError(libdecor*, libdecor_error, const char* message)
{
	std::fprintf(stderr, "%s: the Wayland window frames failed: %s\n",
	             program_invocation_short_name, message != nullptr ? message : "");
	std::fflush(stderr);
	_exit(1);
}

void WaylandBackend::ToplevelConfigure(void* data, xdg_toplevel*, int32 width, int32 height,
                                       wl_array* states)
{
	auto* window = static_cast<Window*>(data);
	// The toplevel's events just collect values, and the surface's configure that follows ends the
	// group and applies them. Acting here would use a state that is not complete yet.
	window->pendingWidth = width;
	window->pendingHeight = height;
	window->pendingMaximized = false;
	window->pendingConstrained = false;
	const auto* state = static_cast<const uint32*>(states->data);
	// The array's size is in bytes, so it is divided by the element size; an empty array leaves
	// both flags false.
	for (size_t i = 0; i < states->size / sizeof(uint32); i++) {
		if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED)
			window->pendingMaximized = true;
		if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED || state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN ||
		    state[i] == XDG_TOPLEVEL_STATE_TILED_LEFT ||
		    state[i] == XDG_TOPLEVEL_STATE_TILED_RIGHT ||
		    state[i] == XDG_TOPLEVEL_STATE_TILED_TOP || state[i] == XDG_TOPLEVEL_STATE_TILED_BOTTOM)
			window->pendingConstrained = true;
	}
}

void WaylandBackend::ToplevelClose(void* data, xdg_toplevel*)
{
	// Whether the window closes (a modal one that is not closable does not) is the server's
	// and the window's decision.
	auto* window = static_cast<Window*>(data);
	window->backend->PushWindowEvent(BackendEvent::CloseRequested, window->id);
}

void WaylandBackend::PopupDone(void* data, xdg_popup*)
{
	// The compositor dismissed the pop-up: it is gone, and the menu hears it was closed.
	auto* window = static_cast<Window*>(data);
	// The window record survives, so the menu can be shown again; just its surface and pop-up are
	// gone.
	WaylandBackend* self = window->backend;
	self->Unmap(*window);
	window->shown = false;
	self->PushWindowEvent(BackendEvent::CloseRequested, window->id);
}

void WaylandBackend::BufferRelease(void* data, wl_buffer*)
{
	auto* buffer = static_cast<ShmBuffer*>(data);
	buffer->busy = false;
	// Read before the erase below, which destroys the buffer object that this callback is running
	// for; nothing after it may touch the buffer.
	Window* window = buffer->owner;
	if (window == nullptr)
		return; // the cursor's
	if (buffer->retired) {
		auto& buffers = window->buffers;
		buffers.erase(std::remove_if(buffers.begin(), buffers.end(),
		                             [buffer](const auto& kept) { return kept.get() == buffer; }),
		              buffers.end());
	}
	// The image gathered further changes while no buffer was free, and this one frame shows them
	// together.
	if (window->waiting)
		window->backend->Submit(*window);
}

void WaylandBackend::Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
                             int32 pixelsPerRow, BackendRect dirty)
{
	Window* window = Find(id);
	if (window == nullptr || width <= 0 || height <= 0)
		return;
	PixelRect changed;
	// A change of size makes the dirty rectangle useless, since the kept image is started afresh
	// and must be filled completely. The source must therefore hold the whole window and not just
	// the changed part.
	if (width != window->imageWidth || height != window->imageHeight) {
		// A new size: every pixel is the window's current drawing.
		window->image.assign(static_cast<size_t>(width) * height, 0);
		window->imageWidth = width;
		window->imageHeight = height;
		changed = {0, 0, width, height};
		// Old damage was measured in the former size; the full rectangle added below replaces it.
		window->damage = PixelRect();
	} else {
		// The server's edges are inclusive and PixelRect's are not, hence the added 1: {10, 20,
		// 19, 29} becomes {10, 20, 20, 30}, which is 10 × 10 pixels. Clipping keeps the copy
		// inside the image when the rectangle reaches beyond it.
		changed = PixelRect{Pixel(dirty.left), Pixel(dirty.top), Pixel(dirty.right) + 1,
		                    Pixel(dirty.bottom) + 1}
		              .Clipped(width, height);
	}
	if (changed.Empty())
		return;
	for (int32 y = changed.top; y < changed.bottom; y++) {
		// Rows of the source may be longer than the window is wide, so the source steps by
		// pixelsPerRow while the image steps by its width.
		const uint32* source = pixels + static_cast<size_t>(y) * pixelsPerRow + changed.left;
		std::copy(source, source + (changed.right - changed.left),
		          window->image.begin() + static_cast<ptrdiff_t>(y) * width + changed.left);
	}
	window->damage.Add(changed);
	// If it cannot be shown yet, the copy and its damage remain, so the caller may reuse its
	// pixels at once.
	Submit(*window);
}

ShmBuffer* WaylandBackend::FreeBuffer(Window& window, int32 width, int32 height)
{
	auto& buffers = window.buffers;
	// Buffers of another size are of no more use.
	for (auto it = buffers.begin(); it != buffers.end();) {
		ShmBuffer& buffer = **it;
		if (buffer.width == width && buffer.height == height) {
			++it;
		} else if (buffer.busy) {
			// The compositor may still be reading this memory, so it cannot be freed here;
			// BufferRelease does that.
			buffer.retired = true;
			++it;
		} else {
			it = buffers.erase(it);
		}
	}
	int32 current = 0;
	for (auto& buffer : buffers) {
		if (buffer->retired)
			continue;
		// A free buffer of the right size may hold an older frame; its stale area tells Submit
		// what to refresh.
		if (!buffer->busy)
			return buffer.get();
		current++;
	}
	// Two are enough while the compositor releases one as the other is shown.
	if (current >= 2)
		return nullptr;
	std::unique_ptr<ShmBuffer> created = CreateBuffer(fShm, width, height, WL_SHM_FORMAT_XRGB8888);
	if (created == nullptr)
		return nullptr;
	created->owner = &window;
	// A new buffer holds no drawing, so all of it is stale and the first Submit copies the full
	// image.
	created->stale = {0, 0, width, height};
	wl_buffer_add_listener(created->buffer, &kBufferListener, created.get());
	buffers.push_back(std::move(created));
	return buffers.back().get();
}

void WaylandBackend::Submit(Window& window)
{
	// Each condition leaves the damage in place, so a drawing presented before the first configure
	// is not lost but shown by ShowConfigured.
	if (!window.configured || !window.Mapped() || window.image.empty() || window.damage.Empty())
		return;
	// Pixels no larger than the logical size are a drawing at scale 1 (a server that does not
	// scale yet): the compositor enlarges them rather than show the window at a fraction.
	bool logicalPixels =
	    window.imageWidth <= window.LogicalWidth() && window.imageHeight <= window.LogicalHeight();
	// With fScale 2 and a logical size of 400 × 300, an image of 400 × 300 goes out at scale 1,
	// and one of 800 × 600 at scale 2. Both cover the same area on the screen.
	int32 scale = logicalPixels ? 1 : fScale;
	// A buffer's size is a multiple of its scale; the last odd row or column is cut.
	int32 width = window.imageWidth - window.imageWidth % scale;
	// An image 601 pixels high at scale 2 gives 600; a buffer that is not a multiple of its scale
	// is a protocol error.
	int32 height = window.imageHeight - window.imageHeight % scale;
	if (width <= 0 || height <= 0)
		return;
	ShmBuffer* buffer = FreeBuffer(window, width, height);
	if (buffer == nullptr) {
		window.waiting = true; // shown when the compositor hands one back
		return;
	}
	window.waiting = false;
	PixelRect damage = window.damage.Clipped(width, height);
	// With two buffers in turn, A gets change 1 and B notes it as stale. When B gets change 2, it
	// copies the box around both changes, although the compositor is told of change 2 alone.
	PixelRect copy = buffer->stale;
	copy.Add(damage);
	copy = copy.Clipped(width, height);
	for (int32 y = copy.top; y < copy.bottom; y++) {
		// The image's rows keep their full width while the buffer's may be cut, so the two sides
		// step by different widths.
		const uint32* source =
		    window.image.data() + static_cast<size_t>(y) * window.imageWidth + copy.left;
		std::copy(source, source + (copy.right - copy.left),
		          buffer->pixels + static_cast<size_t>(y) * width + copy.left);
	}
	buffer->stale = PixelRect();
	// Must follow the copy and leave out the buffer just written, which is up to date. Retired
	// buffers collect it too, without effect, since FreeBuffer passes them over.
	for (auto& other : window.buffers) {
		if (other.get() != buffer)
			other->stale.Add(damage);
	}
	window.damage = PixelRect();
	// Scale, buffer and damage are pending state that the commit applies together, so no frame
	// shows the new buffer at the old scale.
	wl_surface_set_buffer_scale(window.surface, scale);
	wl_surface_attach(window.surface, buffer->buffer, 0, 0);
	if (!damage.Empty()) {
		wl_surface_damage_buffer(window.surface, damage.left, damage.top,
		                         damage.right - damage.left, damage.bottom - damage.top);
	}
	wl_surface_commit(window.surface);
	// From the commit on, the memory belongs to the compositor until its release; writing to it
	// could show a half-drawn frame.
	buffer->busy = true;
}

void WaylandBackend::SetCursor(const ServerCursor* cursor)
{
	// The shape is copied, since it is needed again each time the pointer enters one of our
	// windows.
	if (cursor != nullptr)
		fCursorShape = *cursor;
	else
		fCursorShape.reset();
	ApplyCursor();
}

void WaylandBackend::ApplyCursor()
{
	// Before the pointer has entered a window there is no serial to set a cursor with. The shape
	// is kept, and PointerEnter calls this again.
	if (fPointer == nullptr || fPointerSerial == 0 || fCursorSurface == nullptr)
		return;
	if (fCursorShape.has_value()) {
		int32 side = 16 * fScale;
		// Each change gets a buffer of its own, since the compositor may still be reading the one
		// on display. If none can be made, the old cursor stays.
		std::unique_ptr<ShmBuffer> buffer = CreateBuffer(fShm, side, side, WL_SHM_FORMAT_ARGB8888);
		if (buffer == nullptr)
			return;
		const ServerCursor& shape = *fCursorShape;
		std::vector<uint32> pixels = CursorPixels(shape, fScale);
		std::copy(pixels.begin(), pixels.end(), buffer->pixels);
		wl_surface_set_buffer_scale(fCursorSurface, fScale);
		wl_surface_attach(fCursorSurface, buffer->buffer, 0, 0);
		wl_surface_damage_buffer(fCursorSurface, 0, 0, side, side);
		wl_surface_commit(fCursorSurface);
		// The hot spot is in logical units, which for a 16 × 16 shape are its own columns and
		// rows, so it is not multiplied by the scale.
		wl_pointer_set_cursor(fPointer, fPointerSerial, fCursorSurface, shape.hotColumn,
		                      shape.hotRow);
		fCursorBuffer = std::move(buffer);
		return;
	}
	wl_cursor* arrow = nullptr;
	if (fCursorTheme != nullptr) {
		arrow = wl_cursor_theme_get_cursor(fCursorTheme, "left_ptr");
		if (arrow == nullptr)
			arrow = wl_cursor_theme_get_cursor(fCursorTheme, "default");
	}
	if (arrow == nullptr || arrow->image_count == 0) {
		// A null surface hides the pointer; this happens when the theme has neither of the two
		// arrow names.
		wl_pointer_set_cursor(fPointer, fPointerSerial, nullptr, 0, 0);
		return;
	}
	wl_cursor_image* image = arrow->images[0];
	// A theme may not have the size asked for. A 48 × 48 picture suits scale 2, while a 25 × 25
	// one does not divide evenly and is shown at scale 1, larger but without breaking the buffer
	// rule.
	int32 scale = image->width % fScale == 0 && image->height % fScale == 0 ? fScale : 1;
	wl_surface_set_buffer_scale(fCursorSurface, scale);
	// This buffer belongs to the theme and must not be destroyed here.
	wl_surface_attach(fCursorSurface, wl_cursor_image_get_buffer(image), 0, 0);
	wl_surface_damage_buffer(fCursorSurface, 0, 0, static_cast<int32>(image->width),
	                         static_cast<int32>(image->height));
	wl_surface_commit(fCursorSurface);
	wl_pointer_set_cursor(fPointer, fPointerSerial, fCursorSurface,
	                      static_cast<int32>(image->hotspot_x) / scale,
	                      static_cast<int32>(image->hotspot_y) / scale);
	fCursorBuffer.reset();
}

void WaylandBackend::PointerEnter(void* data, wl_pointer*, uint32 serial, wl_surface* surface,
                                  wl_fixed_t x, wl_fixed_t y)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// Stored before the window is looked up, because ApplyCursor needs the serial of this very
	// enter.
	self->fPointerSerial = serial;
	Window* window = self->WindowOf(surface);
	self->fPointerWindow = window != nullptr ? window->id : 0;
	if (window == nullptr)
		return;
	if (window->IsToplevel())
		self->fLastToplevel = window->id;
	// The compositor forgets the cursor when the pointer leaves, so it has to be set again at each
	// enter.
	self->ApplyCursor();
	self->fPointerPoint = {static_cast<float>(wl_fixed_to_double(x)),
	                       static_cast<float>(wl_fixed_to_double(y))};
	// An enter carries a position but no motion event need follow, so a move is made up from it;
	// otherwise the window would not know where the pointer is until it moves.
	ServerInput input;
	input.kind = ServerInputKind::PointerMoved;
	input.window = window->id;
	input.point = self->fPointerPoint;
	input.buttons = self->fButtons;
	input.modifiers = self->fKeyState != nullptr ? ModifiersFromXkb(self->fKeyState) : 0;
	self->PushInput(input);
}

void WaylandBackend::PointerLeave(void* data, wl_pointer*, uint32, wl_surface* surface)
{
	auto* self = static_cast<WaylandBackend*>(data);
	Window* window = self->WindowOf(surface);
	// A leave for a window the pointer has already left for another one must not clear the new
	// one. A null window means the surface is gone, so clearing is right then.
	if (window == nullptr || window->id == self->fPointerWindow)
		self->fPointerWindow = 0;
}

void WaylandBackend::PointerMotion(void* data, wl_pointer*, uint32, wl_fixed_t x, wl_fixed_t y)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// The position is relative to the surface, in logical units with fractions of 1/256. It is
	// kept even without a window, since button, wheel and key inputs reuse it.
	self->fPointerPoint = {static_cast<float>(wl_fixed_to_double(x)),
	                       static_cast<float>(wl_fixed_to_double(y))};
	if (self->fPointerWindow == 0)
		return;
	ServerInput input;
	input.kind = ServerInputKind::PointerMoved;
	input.window = self->fPointerWindow;
	input.point = self->fPointerPoint;
	input.buttons = self->fButtons;
	input.modifiers = self->fKeyState != nullptr ? ModifiersFromXkb(self->fKeyState) : 0;
	self->PushInput(input);
}

void WaylandBackend::PointerButton(void* data, wl_pointer*, uint32 serial, uint32 time,
                                   uint32 button, uint32 state)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// Taken before the button is examined, so a press of an unknown button still counts as the
	// latest input for clipboard and focus requests.
	self->fSerial = serial;
	uint32 which = 0;
	if (button == BTN_LEFT)
		which = kBackendPrimaryButton;
	else if (button == BTN_RIGHT)
		which = kBackendSecondaryButton;
	else if (button == BTN_MIDDLE)
		which = kBackendTertiaryButton;
	if (which == 0)
		return;
	bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
	// The mask is kept up to date even when no window is under the pointer, or a button released
	// there would seem held from then on.
	self->fButtons = down ? self->fButtons | which : self->fButtons & ~which;
	if (self->fPointerWindow == 0)
		return;
	ServerInput input;
	input.kind = down ? ServerInputKind::PointerPressed : ServerInputKind::PointerReleased;
	input.window = self->fPointerWindow;
	input.point = self->fPointerPoint;
	input.button = which;
	input.buttons = self->fButtons;
	input.modifiers = self->fKeyState != nullptr ? ModifiersFromXkb(self->fKeyState) : 0;
	// ClickCounter judges by button, place and the compositor's own time stamp, so a delay in our
	// event loop does not break a double click. A release reports 1.
	input.clicks = down ? self->fClicks.Press(which, self->fPointerPoint, time) : 1;
	self->PushInput(input);
}

void WaylandBackend::PointerAxis(void* data, wl_pointer* pointer, uint32, uint32 axis,
                                 wl_fixed_t value)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// The arrays have two entries, so an axis number beyond 1 must not reach them.
	if (axis > WL_POINTER_AXIS_HORIZONTAL_SCROLL)
		return;
	self->fAxis[axis] += wl_fixed_to_double(value);
	self->fAxisPending = true;
	// Before version 5 no frame ends a group of axis events.
	if (self->fSeatVersion < WL_POINTER_FRAME_SINCE_VERSION)
		PointerFrame(data, pointer);
}

void WaylandBackend::PointerAxisDiscrete(void* data, wl_pointer*, uint32 axis, int32 discrete)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// Does not mark the frame as pending, since the protocol sends a PointerAxis for the same axis
	// in the same frame.
	if (axis <= WL_POINTER_AXIS_HORIZONTAL_SCROLL)
		self->fDiscrete[axis] += discrete;
}

void WaylandBackend::PointerFrame(void* data, wl_pointer*)
{
	auto* self = static_cast<WaylandBackend*>(data);
	if (!self->fAxisPending)
		return;
	// Wheel steps where the compositor counts them, fractions of a notch from a touchpad.
	auto notches = [self](int axis) {
		// A counted step wins over the distance: 15 units with one discrete step are 1 notch, and
		// 15 units without any are 15 / 10 = 1.5.
		if (self->fDiscrete[axis] != 0)
			return static_cast<float>(self->fDiscrete[axis]);
		return static_cast<float>(self->fAxis[axis] / kAxisUnitsPerNotch);
	};
	float x = notches(WL_POINTER_AXIS_HORIZONTAL_SCROLL);
	float y = notches(WL_POINTER_AXIS_VERTICAL_SCROLL);
	// Cleared before the window is checked, so turns made outside our windows do not add to the
	// next one inside.
	self->fAxis[0] = self->fAxis[1] = 0;
	self->fDiscrete[0] = self->fDiscrete[1] = 0;
	self->fAxisPending = false;
	if ((x == 0 && y == 0) || self->fPointerWindow == 0)
		return;
	ServerInput input;
	input.kind = ServerInputKind::WheelTurned;
	input.window = self->fPointerWindow;
	input.point = self->fPointerPoint;
	input.buttons = self->fButtons;
	input.modifiers = self->fKeyState != nullptr ? ModifiersFromXkb(self->fKeyState) : 0;
	// Both grow towards the end of the content, as the platform's deltas do.
	input.wheelX = x;
	input.wheelY = y;
	self->PushInput(input);
}

void WaylandBackend::KeyboardKeymap(void* data, wl_keyboard*, uint32 format, int32 fd, uint32 size)
{
	auto* self = static_cast<WaylandBackend*>(data);
	if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self->fXkb == nullptr) {
		// The descriptor is ours as soon as the event arrives, so every path has to close it.
		close(fd);
		return;
	}
	// From version 7 of the seat on, the protocol requires a private mapping, as the compositor
	// may share one file among its clients.
	void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
	close(fd);
	if (mapped == MAP_FAILED)
		return;
	// strnlen stops at the end of the mapping should the terminating zero be missing.
	xkb_keymap* keymap =
	    xkb_keymap_new_from_buffer(self->fXkb, static_cast<const char*>(mapped),
	                               strnlen(static_cast<const char*>(mapped), size),
	                               XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
	munmap(mapped, size);
	// A keymap that does not compile leaves the previous one in use, so the old objects are
	// released just after this check.
	if (keymap == nullptr)
		return;
	if (self->fKeyState != nullptr)
		xkb_state_unref(self->fKeyState);
	if (self->fKeymap != nullptr)
		xkb_keymap_unref(self->fKeymap);
	self->fKeymap = keymap;
	// The new state starts without modifiers; the compositor's next KeyboardModifiers event sets
	// them.
	self->fKeyState = xkb_state_new(keymap);
}

void WaylandBackend::KeyboardEnter(void* data, wl_keyboard*, uint32 serial, wl_surface* surface,
                                   wl_array*)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// An enter counts as input for later clipboard and focus requests, just as a key or button
	// does.
	self->fSerial = serial;
	Window* window = self->WindowOf(surface);
	self->fKeyboardWindow = window != nullptr ? window->id : 0;
	if (window == nullptr)
		return;
	if (window->IsToplevel())
		self->fLastToplevel = window->id;
	self->PushWindowEvent(BackendEvent::FocusGained, window->id);
}

void WaylandBackend::KeyboardLeave(void* data, wl_keyboard*, uint32, wl_surface*)
{
	auto* self = static_cast<WaylandBackend*>(data);
	self->fKeyboardWindow = 0;
	// The release goes to another client once the focus is lost, so the repeat has to end here.
	self->fRepeating = false;
	if (self->fCompose != nullptr)
		xkb_compose_state_reset(self->fCompose);
}

void WaylandBackend::KeyboardKey(void* data, wl_keyboard*, uint32 serial, uint32, uint32 key,
                                 uint32 state)
{
	auto* self = static_cast<WaylandBackend*>(data);
	self->fSerial = serial;
	// Without a keymap the key's code has no meaning, but its serial above has been recorded.
	if (self->fKeyState == nullptr)
		return;
	bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
	// Releasing some other key does not end the repeat: with A held and repeating, letting go of B
	// changes nothing.
	if (!pressed && self->fRepeating && self->fRepeatKey == key)
		self->fRepeating = false;
	ServerInput input;
	input.window = self->fKeyboardWindow;
	input.point = self->fPointerPoint;
	input.buttons = self->fButtons;
	WaylandKey read = ReadWaylandKey(self->fKeyState, key, pressed);
	// A dead key or an unfinished sequence is swallowed by the compose step and produces no input;
	// neither does a key without a translation.
	if (!ComposeWaylandKey(self->fCompose, &read) || !TranslateWaylandKey(read, &input))
		return;
	self->PushInput(input);
	// XKB codes lie 8 above the kernel's: key 30 is looked up as 38. The keymap decides which keys
	// repeat, and modifiers normally do not. A newly pressed key takes over from the one repeating
	// before.
	if (pressed && self->fRepeatRate > 0 && xkb_keymap_key_repeats(self->fKeymap, key + 8)) {
		self->fRepeating = true;
		self->fRepeatKey = key;
		// The finished input is stored, so repeats do not pass through the compose state again,
		// which would disturb a sequence.
		self->fRepeatInput = input;
		self->fRepeatNextMs = NowMs() + static_cast<uint64>(self->fRepeatDelay);
	}
}

void WaylandBackend::KeyboardModifiers(void* data, wl_keyboard*, uint32, uint32 depressed,
                                       uint32 latched, uint32 locked, uint32 group)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// The compositor sends the modifier state ready made, including changes that happened while
	// another client had the keyboard, so it is not derived from key presses.
	if (self->fKeyState != nullptr)
		xkb_state_update_mask(self->fKeyState, depressed, latched, locked, 0, 0, group);
}

void WaylandBackend::KeyboardRepeat(void* data, wl_keyboard*, int32 rate, int32 delay)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// Negative values are raised to 0. A rate of 0 turns repeating off, also for a key that is
	// held right now.
	self->fRepeatRate = std::max(0, rate);
	self->fRepeatDelay = std::max(0, delay);
	if (self->fRepeatRate == 0)
		self->fRepeating = false;
}

int32 WaylandBackend::RepeatWaitMs() const
{
	// The value -1 means that WaitEvent need not shorten its wait; 0 means that a repeat is due at
	// once.
	if (!fRepeating)
		return -1;
	uint64 now = NowMs();
	return fRepeatNextMs <= now ? 0 : static_cast<int32>(fRepeatNextMs - now);
}

void WaylandBackend::FireRepeat()
{
	if (!fRepeating || NowMs() < fRepeatNextMs || fRepeatRate <= 0)
		return;
	// A rate of 25 gives 40 ms. Above 1000 a second the division gives 0, which is raised to 1 ms.
	// Counting from now and not from the missed time means that a stalled server does not get a
	// burst of late repeats.
	fRepeatNextMs = NowMs() + static_cast<uint64>(std::max(1, 1000 / fRepeatRate));
	ServerInput input = fRepeatInput;
	// The stored input names the window that had the keyboard at the press; the present one is
	// entered instead.
	input.window = fKeyboardWindow;
	PushInput(input);
}

void WaylandBackend::OfferType(void* data, wl_data_offer* offer, const char* type)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// The types arrive one by one after the offer is announced and before it is named as a
	// selection or a drag.
	self->fOfferTypes[offer].push_back(type);
}

void WaylandBackend::DeviceDataOffer(void* data, wl_data_device*, wl_data_offer* offer)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// The bare lookup creates the entry, so an offer that names no type is still known and gets
	// freed.
	self->fOfferTypes[offer];
	wl_data_offer_add_listener(offer, &kOfferListener, self);
}

void WaylandBackend::DeviceEnter(void* data, wl_data_device*, uint32 serial, wl_surface* surface,
                                 wl_fixed_t, wl_fixed_t, wl_data_offer* offer)
{
	// Of another program's drags only files are taken, as a list of their addresses, over a
	// window of ours that takes the focus (not a menu); the offer is let go when they leave.
	auto* self = static_cast<WaylandBackend*>(data);
	// Frees an offer left from an earlier drag before its pointer is overwritten.
	DeviceLeave(data, nullptr);
	self->fDragOffer = offer;
	if (offer == nullptr)
		return;
	const std::vector<std::string>& offered = self->fOfferTypes[offer];
	Window* window = self->WindowOf(surface);
	bool files = window != nullptr && window->IsToplevel() &&
	             std::find(offered.begin(), offered.end(), kUriListType) != offered.end();
	self->fDropWindow = files ? window->id : 0;
	// Null refuses the drag at this place, and the compositor then shows the user that nothing can
	// be dropped.
	wl_data_offer_accept(offer, serial, files ? kUriListType : nullptr);
	uint32 action =
	    files ? WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY : WL_DATA_DEVICE_MANAGER_DND_ACTION_NONE;
	wl_data_offer_set_actions(offer, action, action);
}

void WaylandBackend::DeviceLeave(void* data, wl_data_device*)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// The selection's offer must survive the end of a drag; the check keeps one object from being
	// destroyed in both places.
	if (self->fDragOffer != nullptr && self->fDragOffer != self->fSelection) {
		self->fOfferTypes.erase(self->fDragOffer);
		wl_data_offer_destroy(self->fDragOffer);
	}
	self->fDragOffer = nullptr;
	self->fDropWindow = 0;
}

void WaylandBackend::DeviceDrop(void* data, wl_data_device*)
{
	auto* self = static_cast<WaylandBackend*>(data);
	std::string list;
	// ReadOffer blocks for up to kClipboardWaitMs while the other program sends its list. A drag
	// that was refused has no drop window and is not read.
	if (self->fDragOffer != nullptr && self->fDropWindow != 0 &&
	    self->ReadOffer(self->fDragOffer, kUriListType, &list)) {
		// Tells the other program that the copy is done; it has to come before the offer is
		// destroyed in DeviceLeave.
		wl_data_offer_finish(self->fDragOffer);
		// Each file as its own drop, as SDL reports them.
		for (const std::string& path : DroppedPaths(list)) {
			BackendEvent event;
			event.kind = BackendEvent::FileDropped;
			event.window = self->fDropWindow;
			event.file = path;
			self->Push(event);
		}
	}
	// Comes last, as it also clears fDropWindow, which the events above need.
	DeviceLeave(data, nullptr);
}

void WaylandBackend::DeviceSelection(void* data, wl_data_device*, wl_data_offer* offer)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// A selection event replaces the former one, whose offer is ours to free. A null offer means
	// that the clipboard is empty now.
	if (self->fSelection != nullptr && self->fSelection != offer) {
		self->fOfferTypes.erase(self->fSelection);
		wl_data_offer_destroy(self->fSelection);
	}
	self->fSelection = offer;
	// Our own copy comes back as an offer too; only another program's text is news.
	if (self->fOwnSource == nullptr) {
		BackendEvent event;
		event.kind = BackendEvent::ClipboardChanged;
		self->Push(event);
	}
}

void WaylandBackend::SourceSend(void* data, wl_data_source*, const char*, int32 fd)
{
	// The requested type is not looked at: the types we offer are text types, and the same bytes
	// are sent for each.
	auto* self = static_cast<WaylandBackend*>(data);
	// The reader gets a bounded time: a program that never reads must not stop the server.
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
	const char* bytes = self->fOwnText.data();
	size_t left = self->fOwnText.size();
	// One deadline for the whole transfer, so a reader that takes a few bytes now and then cannot
	// stretch it.
	uint64 deadline = NowMs() + kClipboardWaitMs;
	while (left > 0) {
		ssize_t written = write(fd, bytes, left);
		if (written > 0) {
			bytes += written;
			left -= static_cast<size_t>(written);
			continue;
		}
		// A full pipe and an interrupted call are tried again; other errors, such as EPIPE from a
		// reader that has closed, end the loop.
		if (written < 0 && errno != EAGAIN && errno != EINTR)
			break;
		uint64 now = NowMs();
		if (now >= deadline)
			break;
		pollfd wait = {fd, POLLOUT, 0};
		poll(&wait, 1, static_cast<int>(deadline - now));
	}
	// Closing is what tells the reader that the text is complete, and it must happen after a
	// failed transfer too.
	close(fd);
	// A reader that closed early left a SIGPIPE pending on this thread: it is taken here.
	sigset_t pipeSignal;
	sigemptyset(&pipeSignal);
	sigaddset(&pipeSignal, SIGPIPE);
	timespec none = {0, 0};
	// With a zero timeout the call just looks and does not wait. Left pending, the signal would be
	// delivered as soon as the thread unblocked it.
	while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
	}
}

void WaylandBackend::SourceCancelled(void* data, wl_data_source* source)
{
	auto* self = static_cast<WaylandBackend*>(data);
	// When our own newer text replaced this source, fOwnSource already names the new one and must
	// stay.
	if (self->fOwnSource == source)
		self->fOwnSource = nullptr;
	wl_data_source_destroy(source);
}

void WaylandBackend::SetClipboardText(const std::string& text)
{
	if (fDataDeviceManager == nullptr || fDataDevice == nullptr)
		return;
	wl_data_source* source = wl_data_device_manager_create_data_source(fDataDeviceManager);
	wl_data_source_add_listener(source, &kSourceListener, this);
	for (const char* type : kTextTypes)
		wl_data_source_offer(source, type);
	// The previous source hears it was replaced (cancelled) and is freed then.
	fOwnSource = source;
	fOwnText = text;
	// The serial of the latest input shows the compositor that a user action stands behind the
	// copy; without one it may ignore the request.
	wl_data_device_set_selection(fDataDevice, source, fSerial);
}

bool WaylandBackend::GetClipboardText(std::string* text)
{
	// Answered from memory. Asking the compositor would have this thread wait in ReadOffer for
	// data that it alone could send in SourceSend, until the time ran out.
	if (fOwnSource != nullptr) {
		*text = fOwnText;
		return true;
	}
	if (fSelection == nullptr)
		return false;
	const std::vector<std::string>& offered = fOfferTypes[fSelection];
	const char* chosen = nullptr;
	// The outer order is ours, so the best type wins wherever it stands in the other program's
	// list.
	for (const char* type : kTextTypes) {
		if (chosen == nullptr && std::find(offered.begin(), offered.end(), type) != offered.end())
			chosen = type;
	}
	if (chosen == nullptr)
		return false;
	return ReadOffer(fSelection, chosen, text);
}

// Another program's data, read through a pipe within a bounded time.
bool WaylandBackend::ReadOffer(wl_data_offer* offer, const char* type, std::string* text)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
		return false;
	wl_data_offer_receive(offer, type, ends[1]);
	// libwayland has duplicated this end for sending. Our copy must go, or the read below would
	// not see the end of the data when the other program closes its own.
	close(ends[1]);
	// The request has to leave now, since nothing else flushes while this function waits.
	if (wl_display_flush(fDisplay) < 0 && errno != EAGAIN)
		LoseConnection(fDisplay);
	std::string received;
	uint64 deadline = NowMs() + kClipboardWaitMs;
	bool complete = false;
	for (;;) {
		char chunk[4096];
		ssize_t got = read(ends[0], chunk, sizeof chunk);
		if (got > 0) {
			received.append(chunk, static_cast<size_t>(got));
			continue;
		}
		// Zero bytes mean that all writers have closed: the only sign that the text is whole.
		if (got == 0) {
			complete = true;
			break;
		}
		// An empty pipe and an interrupted call lead to the poll below; other errors give up.
		if (errno != EAGAIN && errno != EINTR)
			break;
		uint64 now = NowMs();
		if (now >= deadline)
			break;
		pollfd wait = {ends[0], POLLIN, 0};
		poll(&wait, 1, static_cast<int>(deadline - now));
	}
	close(ends[0]);
	// A text cut off by the deadline or an error is dropped, and the caller's string keeps its
	// former value.
	if (!complete)
		return false;
	*text = received;
	return true;
}

void WaylandBackend::Wake()
{
	// The counter adds up, so a Wake that comes before the wait begins is not lost, and several
	// together end one wait.
	uint64 one = 1;
	if (fWakeFd >= 0 && write(fWakeFd, &one, sizeof one) < 0) {
		// Full already: the waiting server wakes anyway.
	}
}

bool WaylandBackend::WaitEvent(BackendEvent* event, int32 timeoutMs)
{
	auto pop = [this, event] {
		if (fEvents.empty())
			return false;
		*event = fEvents.front();
		fEvents.pop_front();
		return true;
	};
	// Events left over from an earlier round are handed out first, without touching the
	// connection.
	if (pop())
		return true;
	// A negative timeout counts as 0: the connection is looked at once, and the call returns.
	uint64 deadline = NowMs() + static_cast<uint64>(std::max(0, timeoutMs));
	int fd = wl_display_get_fd(fDisplay);
	for (;;) {
		// Fails while events are queued in libwayland, so they are dispatched until the queue is
		// empty. Polling with events still queued could sleep although there is work. On success a
		// read is announced, which must end in either read_events or cancel_read.
		while (wl_display_prepare_read(fDisplay) != 0) {
			if (wl_display_dispatch_pending(fDisplay) < 0)
				LoseConnection(fDisplay);
		}
		// The dispatching above may have produced events already; the announced read is cancelled,
		// as nothing will be read.
		if (!fEvents.empty()) {
			wl_display_cancel_read(fDisplay);
			return pop();
		}
		bool unsent = false;
		// Requests must be sent before sleeping, or the compositor would wait for us while we wait
		// for it. EAGAIN means that the socket is full, so the poll also watches for room to
		// write.
		if (wl_display_flush(fDisplay) < 0) {
			if (errno != EAGAIN) {
				wl_display_cancel_read(fDisplay);
				LoseConnection(fDisplay);
			}
			unsent = true;
		}
		uint64 now = NowMs();
		int32 wait = now >= deadline ? 0 : static_cast<int32>(deadline - now);
		int32 repeat = RepeatWaitMs();
		// The wait ends early when a held key is due to repeat, since no event from the compositor
		// marks that moment.
		if (repeat >= 0)
			wait = std::min(wait, repeat);
		pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
		                 {fWakeFd, POLLIN, 0}};
		int ready = poll(fds, 2, wait);
		if (ready < 0 && errno != EINTR) {
			wl_display_cancel_read(fDisplay);
			LoseConnection(fDisplay);
		}
		// Errors and hang-ups go to read_events as well, because that call is what reports the
		// loss of the connection.
		if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
			if (wl_display_read_events(fDisplay) < 0)
				LoseConnection(fDisplay);
		} else {
			wl_display_cancel_read(fDisplay);
		}
		// Reading just queues the events; this runs the callbacks that fill fEvents.
		if (wl_display_dispatch_pending(fDisplay) < 0)
			LoseConnection(fDisplay);
		bool woken = false;
		if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
			uint64 count = 0;
			// Resets the counter, or the next poll would return at once for a wake-up already
			// served.
			woken = read(fWakeFd, &count, sizeof count) > 0;
		}
		FireRepeat();
		if (pop())
			return true;
		// False means that no event came, by wake-up or timeout. Otherwise, as after callbacks
		// that queued nothing, the loop waits for the rest of the time.
		if (woken || NowMs() >= deadline)
			return false;
	}
}

} // namespace

std::unique_ptr<ServerBackend> CreateWaylandBackend(bool evenWithoutFrames)
{
	// Construction does not touch the display; Open does, and tells in its argument what the
	// compositor lacks.
	return std::make_unique<WaylandBackend>(evenWithoutFrames);
}
