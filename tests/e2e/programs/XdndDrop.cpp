// A small program for the end-to-end tests: it drops one file on a window as a file manager
// does, by the X drag-and-drop protocol (version 5): enter, position, drop, the file's URI
// through the selection, and the target's finish. Usage: XdndDrop WINDOW X Y FILE, the point
// in screen coordinates. Exits 0 once the target has finished, 1 on a refusal or a timeout.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Display* display = nullptr;
Window source = 0;
Window target = 0;

Atom Intern(const char* name)
{
	return XInternAtom(display, name, False);
}

void Send(const char* type, long l1, long l2, long l3, long l4)
{
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = target;
	event.xclient.message_type = Intern(type);
	event.xclient.format = 32;
	event.xclient.data.l[0] = static_cast<long>(source);
	event.xclient.data.l[1] = l1;
	event.xclient.data.l[2] = l2;
	event.xclient.data.l[3] = l3;
	event.xclient.data.l[4] = l4;
	XSendEvent(display, target, False, NoEventMask, &event);
	XFlush(display);
}

// The next event within the time left, or false.
bool NextEvent(XEvent* event, std::chrono::steady_clock::time_point deadline)
{
	while (XPending(display) == 0) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		    deadline - std::chrono::steady_clock::now());
		if (left.count() <= 0)
			return false;
		pollfd connection{ConnectionNumber(display), POLLIN, 0};
		poll(&connection, 1, static_cast<int>(left.count()));
	}
	XNextEvent(display, event);
	return true;
}

// "file:///…" with the bytes that a URI may not hold escaped.
std::string FileUri(const std::string& path)
{
	std::string uri = "file://";
	for (unsigned char c : path) {
		if (std::isalnum(c) || std::strchr("/-_.~", c) != nullptr) {
			uri += static_cast<char>(c);
		} else {
			char escaped[4];
			std::snprintf(escaped, sizeof escaped, "%%%02X", c);
			uri += escaped;
		}
	}
	return uri + "\r\n";
}

void AnswerSelection(const XSelectionRequestEvent& request, const std::string& uris)
{
	XEvent reply{};
	reply.xselection.type = SelectionNotify;
	reply.xselection.requestor = request.requestor;
	reply.xselection.selection = request.selection;
	reply.xselection.target = request.target;
	reply.xselection.time = request.time;
	reply.xselection.property = None;
	if (request.target == Intern("text/uri-list")) {
		XChangeProperty(display, request.requestor, request.property, request.target, 8,
		                PropModeReplace, reinterpret_cast<const unsigned char*>(uris.data()),
		                static_cast<int>(uris.size()));
		reply.xselection.property = request.property;
	}
	XSendEvent(display, request.requestor, False, NoEventMask, &reply);
	XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 5) {
		std::fprintf(stderr, "usage: XdndDrop WINDOW X Y FILE\n");
		return 2;
	}
	display = XOpenDisplay(nullptr);
	if (display == nullptr)
		return 1;
	target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
	long x = std::strtol(argv[2], nullptr, 10);
	long y = std::strtol(argv[3], nullptr, 10);
	std::string uris = FileUri(argv[4]);
	source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
	XSetSelectionOwner(display, Intern("XdndSelection"), source, CurrentTime);
	long version = 5;
	Send("XdndEnter", version << 24, static_cast<long>(Intern("text/uri-list")), 0, 0);
	Send("XdndPosition", 0, (x << 16) | y, CurrentTime,
	     static_cast<long>(Intern("XdndActionCopy")));

	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	bool dropped = false;
	XEvent event;
	while (NextEvent(&event, deadline)) {
		if (event.type == SelectionRequest) {
			AnswerSelection(event.xselectionrequest, uris);
		} else if (event.type == ClientMessage &&
		           event.xclient.message_type == Intern("XdndStatus") && !dropped) {
			if ((event.xclient.data.l[1] & 1) == 0) {
				Send("XdndLeave", 0, 0, 0, 0);
				std::fprintf(stderr, "XdndDrop: the window refuses the drop\n");
				return 1;
			}
			Send("XdndDrop", 0, CurrentTime, 0, 0);
			dropped = true;
		} else if (event.type == ClientMessage &&
		           event.xclient.message_type == Intern("XdndFinished")) {
			std::printf("finished\n");
			return 0;
		}
	}
	std::fprintf(stderr, "XdndDrop: no answer from the window\n");
	return 1;
}
