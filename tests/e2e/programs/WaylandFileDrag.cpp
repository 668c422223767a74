// A small program for the end-to-end tests: a window "File drag" that, once a button is pressed
// on it, drags one file as a file manager does on Wayland: a data source offering the file's
// address as text/uri-list, for copying. Usage: WaylandFileDrag FILE. Prints "dragging" when
// the drag has begun and then what the compositor tells of it; exits 0 once the target has taken
// the drop and finished (the source is cancelled after that as it goes), 1 when the drag was
// cancelled first or nothing came within a minute.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

// Filled by Global() while main waits in its first roundtrip. The listeners are registered with
// null user data, so the callbacks and main share their state through these variables.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wmBase = nullptr;
wl_seat* seat = nullptr;
wl_data_device_manager* manager = nullptr;
wl_surface* surface = nullptr;
wl_pointer* pointer = nullptr;
wl_data_device* device = nullptr;
// The whole payload of the drag, built in main before the connection is opened and only read
// afterwards, so SourceSend can serve repeated requests.
std::string list;
bool configured = false;
bool dragging = false;
// Negative while the drag is undecided, which keeps main's loop running; 0 after a finished drop,
// 1 after a cancelled one.
int result = -1;

// Runs once per announced global and binds those the drag needs. The version bound here limits
// which events can arrive, so the listener tables below must have a handler for every event up to
// it: version 3 of the data device manager is what brings the drop, finish and action events.
void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
	if (std::strcmp(interface, wl_compositor_interface.name) == 0)
		compositor = static_cast<wl_compositor*>(
		    wl_registry_bind(registry, name, &wl_compositor_interface, 4));
	else if (std::strcmp(interface, wl_shm_interface.name) == 0)
		shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
	else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
		wmBase =
		    static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
	else if (std::strcmp(interface, wl_seat_interface.name) == 0)
		seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
	else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0)
		manager = static_cast<wl_data_device_manager*>(
		    wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

// A compositor may treat a client that leaves pings unanswered as hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial)
{
	xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBase = {Ping};

void SurfaceConfigure(void*, xdg_surface* xdgSurface, uint32_t serial)
{
	// The configure has to be acknowledged before main commits the first buffer, which waits for
	// the flag set below.
	xdg_surface_ack_configure(xdgSurface, serial);
	configured = true;
}
const xdg_surface_listener kXdgSurface = {SurfaceConfigure};

void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) {}
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                         ToplevelCapabilities};

void SourceTarget(void*, wl_data_source*, const char*) {}
// The requested type needs no check, since only one is offered. Closing the descriptor gives the
// receiver its end of file.
void SourceSend(void*, wl_data_source*, const char*, int32_t fd)
{
	[[maybe_unused]] ssize_t written = write(fd, list.data(), list.size());
	close(fd);
}
void SourceCancelled(void*, wl_data_source*)
{
	std::printf("cancelled\n");
	// A cancel that follows a finish finds 0 here and leaves the success standing; only an
	// undecided -1 becomes 1.
	if (result < 0)
		result = 1;
}
// Does not settle the result: the target may still have to read the data and say that it has
// finished.
void SourceDropPerformed(void*, wl_data_source*)
{
	std::printf("dropped\n");
}
void SourceFinished(void*, wl_data_source*)
{
	std::printf("finished\n");
	result = 0;
}
void SourceAction(void*, wl_data_source*, uint32_t action)
{
	std::printf("action %u\n", action);
}
const wl_data_source_listener kSource = {SourceTarget,        SourceSend,     SourceCancelled,
                                         SourceDropPerformed, SourceFinished, SourceAction};

void PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void PointerButton(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t, uint32_t state)
{
	// The flag is never reset, so one run starts at most one drag, and releases or further presses
	// do nothing.
	if (state != WL_POINTER_BUTTON_STATE_PRESSED || dragging)
		return;
	wl_data_source* source = wl_data_device_manager_create_data_source(manager);
	wl_data_source_add_listener(source, &kSource, nullptr);
	wl_data_source_offer(source, "text/uri-list");
	wl_data_source_set_actions(source, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
	// The serial has to be that of the press, because the compositor ties the drag to the button
	// still held. Offers and actions are set before this call; the null surface means no drag
	// icon.
	wl_data_device_start_drag(device, source, surface, nullptr, serial);
	dragging = true;
	std::printf("dragging\n");
	// Output to a file is buffered, so without the flush a test waiting for this line would not
	// see it while the program runs.
	std::fflush(stdout);
}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void PointerAxis120(void*, wl_pointer*, uint32_t, int32_t) {}
// Entries are called by position, so their order must be the protocol's event order.
const wl_pointer_listener kPointer = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxis120};

// A grey picture of the window's size, so that the compositor maps it.
wl_buffer* Picture(int width, int height)
{
	// Four bytes per pixel: 200 by 200 gives a stride of 800 and a size of 160000 bytes.
	int stride = width * 4;
	int size = stride * height;
	int fd = memfd_create("file-drag", MFD_CLOEXEC);
	if (fd < 0 || ftruncate(fd, size) != 0)
		return nullptr;
	void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	if (pixels == MAP_FAILED)
		return nullptr;
	// The same byte in all three colour channels makes grey; the fourth byte is ignored in this
	// format.
	std::memset(pixels, 0x80, size);
	munmap(pixels, size);
	wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
	wl_buffer* buffer =
	    wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
	// The buffer keeps the pool's memory alive, so the pool and the descriptor can go at once.
	wl_shm_pool_destroy(pool);
	close(fd);
	return buffer;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: WaylandFileDrag FILE\n");
		return 2;
	}
	list = std::string("file://") + argv[1] + "\r\n";
	wl_display* display = wl_display_connect(nullptr);
	if (display == nullptr) {
		std::fprintf(stderr, "no Wayland display\n");
		return 1;
	}
	wl_registry* registry = wl_display_get_registry(display);
	wl_registry_add_listener(registry, &kRegistry, nullptr);
	// Returns once the compositor has handled the registry request, so the globals it announced
	// have been through Global().
	wl_display_roundtrip(display);
	if (compositor == nullptr || shm == nullptr || wmBase == nullptr || seat == nullptr ||
	    manager == nullptr) {
		std::fprintf(stderr, "the compositor lacks what a drag needs\n");
		return 1;
	}
	xdg_wm_base_add_listener(wmBase, &kWmBase, nullptr);
	pointer = wl_seat_get_pointer(seat);
	wl_pointer_add_listener(pointer, &kPointer, nullptr);
	device = wl_data_device_manager_get_data_device(manager, seat);
	surface = wl_compositor_create_surface(compositor);
	xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
	xdg_surface_add_listener(xdgSurface, &kXdgSurface, nullptr);
	xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
	xdg_toplevel_add_listener(toplevel, &kToplevel, nullptr);
	xdg_toplevel_set_title(toplevel, "File drag");
	// Equal minimum and maximum sizes ask for a fixed window that matches the 200 by 200 picture.
	xdg_toplevel_set_min_size(toplevel, 200, 200);
	xdg_toplevel_set_max_size(toplevel, 200, 200);
	// This first commit carries no buffer on purpose: it asks for the initial configure, and
	// attaching a buffer before that is a protocol error.
	wl_surface_commit(surface);
	while (!configured && wl_display_dispatch(display) >= 0) {
	}
	wl_surface_attach(surface, Picture(200, 200), 0, 0);
	wl_surface_commit(surface);

	auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	while (result < 0 && std::chrono::steady_clock::now() < deadline) {
		// Sends what the callbacks queued, such as the start of the drag or a pong, before waiting
		// for an answer.
		wl_display_flush(display);
		pollfd waiting = {wl_display_get_fd(display), POLLIN, 0};
		// The 100 ms limit lets the loop check the deadline even when no event arrives.
		if (poll(&waiting, 1, 100) > 0 && wl_display_dispatch(display) < 0)
			return 1;
		wl_display_dispatch_pending(display);
	}
	// A result still at -1 means the minute ran out and counts as failure.
	return result == 0 ? 0 : 1;
}
