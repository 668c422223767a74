#include "server/backend/sdl/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <climits>

namespace X11Clipboard {

namespace {

using Clock = std::chrono::steady_clock;

// The next event within the time left, or false.
bool NextEvent(Display* display, XEvent* event, Clock::time_point deadline)
{
	while (XPending(display) == 0) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
		if (left.count() <= 0)
			return false;
		pollfd connection{ConnectionNumber(display), POLLIN, 0};
		poll(&connection, 1, static_cast<int>(left.count()));
	}
	XNextEvent(display, event);
	return true;
}

// Takes the property's whole value and deletes it, which asks an incremental owner for the next
// part; false when there is none. `type` is the property's type.
bool TakeProperty(Display* display, Window window, Atom property, Atom* type, std::string* value)
{
	int format = 0;
	unsigned long items = 0, after = 0;
	unsigned char* data = nullptr;
	if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, type,
	                       &format, &items, &after, &data) != Success)
		return false;
	if (data != nullptr) {
		value->assign(reinterpret_cast<const char*>(data),
		              items * static_cast<unsigned>(format) / 8);
		XFree(data);
	}
	return true;
}

class Connection {
public:
	Connection() : display(XOpenDisplay(nullptr)) {}
	~Connection()
	{
		if (display == nullptr)
			return;
		if (window != 0)
			XDestroyWindow(display, window);
		XCloseDisplay(display);
	}
	Display* display;
	Window window = 0;
};

} // namespace

unsigned long Owner()
{
	Connection x;
	if (x.display == nullptr)
		return 0;
	return XGetSelectionOwner(x.display, XInternAtom(x.display, "CLIPBOARD", False));
}

bool ReadText(int timeoutMs, std::string* text)
{
	Connection x;
	if (x.display == nullptr)
		return false;
	Atom clipboard = XInternAtom(x.display, "CLIPBOARD", False);
	Atom incremental = XInternAtom(x.display, "INCR", False);
	Atom property = XInternAtom(x.display, "KIVREL_CLIPBOARD", False);
	if (XGetSelectionOwner(x.display, clipboard) == None)
		return false;
	x.window = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 1, 1, 0, 0, 0);
	// Before the request: the owner's parts are announced as changes of the property.
	XSelectInput(x.display, x.window, PropertyChangeMask);
	XConvertSelection(x.display, clipboard, XInternAtom(x.display, "UTF8_STRING", False), property,
	                  x.window, CurrentTime);
	XFlush(x.display);

	// The patience is for each answer, not the whole: a text sent in many parts on a busy
	// machine takes longer, and an owner left waiting for a part that is never taken may hold up
	// every other program that asks it for its text.
	const auto patience = std::chrono::milliseconds(timeoutMs);
	Clock::time_point deadline = Clock::now() + patience;
	bool inParts = false;
	text->clear();
	XEvent event;
	while (NextEvent(x.display, &event, deadline)) {
		Atom type = None;
		std::string value;
		if (!inParts && event.type == SelectionNotify) {
			if (event.xselection.property == None ||
			    !TakeProperty(x.display, x.window, property, &type, &value))
				return false;
			if (type != incremental) {
				*text = std::move(value);
				return true;
			}
			inParts = true;
		} else if (inParts && event.type == PropertyNotify && event.xproperty.atom == property &&
		           event.xproperty.state == PropertyNewValue) {
			if (!TakeProperty(x.display, x.window, property, &type, &value))
				return false;
			// An empty part ends the transfer.
			if (value.empty())
				return true;
			text->append(value);
			deadline = Clock::now() + patience;
		}
	}
	return false;
}

} // namespace X11Clipboard
