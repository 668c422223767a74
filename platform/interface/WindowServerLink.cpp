/*
 * Turns each display server event into a BMessage and posts it to the window, whose
 * DispatchMessage acts on it later. HandleServerEvent chooses the message code by event kind;
 * pointer and key events share the two builders, while the other kinds fill in their fields
 * directly. Field names must match those that the window's handlers look up, since a missing field
 * there just leaves a default in place.
 */
#include "WindowServerLink.h"

#include <AppDefs.h>
#include <EntryRef.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <filesystem>

namespace {

// The time is that of building the message, not one carried by the event. Points pass through
// FromServer, and the fields for clicks and _inside go only with the codes that use them.
BMessage PointerMessage(uint32 what, const ServerEvent& event)
{
	BMessage message(what);
	message.AddInt64("when", system_time());
	message.AddPoint("where", FromServer(event.where));
	message.AddPoint("screen_where", FromServer(event.screenPoint));
	message.AddInt32("buttons", static_cast<int32>(event.buttons));
	message.AddInt32("modifiers", static_cast<int32>(event.modifiers));
	if (what == B_MOUSE_DOWN)
		message.AddInt32("clicks", event.clicks);
	if (what == B_MOUSE_MOVED)
		message.AddBool("_inside", event.pointerInside);
	return message;
}

BMessage KeyMessage(uint32 what, const ServerEvent& event)
{
	BMessage message(what);
	message.AddInt64("when", system_time());
	message.AddString("bytes", event.bytes.c_str());
	// One entry for each byte: "é" in UTF-8 is C3 A9 and is stored as -61 and -87. A key without
	// text adds no entry, though "bytes" is still there as an empty string.
	for (char byte : event.bytes)
		message.AddInt8("byte", static_cast<int8>(byte));
	message.AddInt32("key", event.key);
	message.AddInt32("raw_char", event.rawChar);
	message.AddInt32("modifiers", static_cast<int32>(event.modifiers));
	return message;
}

} // namespace

void WindowServerLink::HandleServerEvent(const ServerEvent& event)
{
	BMessage message;
	switch (event.kind) {
	case ServerEventKind::MouseDown:
		message = PointerMessage(B_MOUSE_DOWN, event);
		break;
	case ServerEventKind::MouseUp:
		message = PointerMessage(B_MOUSE_UP, event);
		break;
	case ServerEventKind::MouseMoved:
		message = PointerMessage(B_MOUSE_MOVED, event);
		break;
	case ServerEventKind::MouseWheel:
		message = PointerMessage(B_MOUSE_WHEEL_CHANGED, event);
		message.AddFloat("be:wheel_delta_x", event.wheelX);
		message.AddFloat("be:wheel_delta_y", event.wheelY);
		break;
	case ServerEventKind::KeyDown:
		message = KeyMessage(B_KEY_DOWN, event);
		break;
	case ServerEventKind::KeyUp:
		message = KeyMessage(B_KEY_UP, event);
		break;
	case ServerEventKind::Activated:
		message.what = B_WINDOW_ACTIVATED;
		message.AddBool("active", event.active);
		break;
	case ServerEventKind::Moved:
		message.what = B_WINDOW_MOVED;
		message.AddPoint("where", FromServer(event.origin));
		message.AddBool("_by_program", event.byProgram);
		break;
	case ServerEventKind::Resized:
		message.what = B_WINDOW_RESIZED;
		message.AddFloat("width", event.width);
		message.AddFloat("height", event.height);
		message.AddBool("_by_program", event.byProgram);
		break;
	case ServerEventKind::QuitRequested:
		message.what = B_QUIT_REQUESTED;
		break;
	case ServerEventKind::Minimize:
		message.what = B_MINIMIZE;
		message.AddBool("minimize", event.minimize);
		break;
	case ServerEventKind::Zoom:
		message.what = B_ZOOM;
		break;
	case ServerEventKind::FileDropped: {
		// As a file manager's drop: the file's ref, for the window itself to take.
		message.what = B_SIMPLE_DATA;
		// A path such as /tmp/a.txt is split into the directory /tmp and the leaf a.txt.
		std::filesystem::path path(event.file);
		entry_ref ref(path.parent_path().c_str(), path.filename().c_str());
		message.AddRef("refs", &ref);
		break;
	}
	case ServerEventKind::Dropped: {
		// The dragged message travels inside, and becomes the dropped one on arrival.
		message.what = kWindowDropMessage;
		// The payload is untyped, so it must be a BMessage, as BWindow::StartDrag supplies; the
		// cast checks nothing.
		auto dragged = static_cast<const BMessage*>(event.payload.get());
		// Without a payload the field is left out, and HandleDrop then ends without delivering
		// anything.
		if (dragged != nullptr)
			message.AddMessage("message", dragged);
		message.AddPoint("where", FromServer(event.where));
		message.AddPoint("screen_where", FromServer(event.screenPoint));
		break;
	}
	}
	fWindow->PostMessage(&message);
}
