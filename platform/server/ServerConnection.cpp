/*
 * Hands the kits' calls on to the running DisplayServer and keeps no state of its own. Apart from
 * Open and Close, each method asks DisplayServer::Get() anew and takes null to mean that no server
 * runs, so starting or stopping one shows at the next call. Geometry is converted on the way:
 * BPoint and BRect arguments go in through ToServer, and results come back through FromServer.
 * Looks, feels and flags cross as bare numbers, which holds only because the assertions at the top
 * compare both sides at compile time.
 */
#include "server/ServerConnection.h"

#include <InterfaceDefs.h>

#include <thread>

#include "server/BackendRegistry.h"
#include "server/DisplayServer.h"

// The server's and the backends' buttons, modifiers, key bytes, looks, feels and flags are the
// kits' values, so they pass unchanged.
namespace {

// Both values widen to int64 first, so enumerators of unrelated types and signedness compare by
// value: an unsigned 0xffffffff stays different from -1. It must stay constexpr to be usable in
// static_assert.
constexpr bool Same(int64 server, int64 kit)
{
	return server == kit;
}

// No table translates these numbers at run time, so a mismatch would show only as the wrong
// button, modifier or key reaching a window. Here it stops the build instead. A constant added to
// the backends' set and passed on to the kits needs its own entry.
static_assert(Same(kBackendPrimaryButton, B_PRIMARY_MOUSE_BUTTON) &&
              Same(kBackendSecondaryButton, B_SECONDARY_MOUSE_BUTTON) &&
              Same(kBackendTertiaryButton, B_TERTIARY_MOUSE_BUTTON));
static_assert(Same(kBackendShiftKey, B_SHIFT_KEY) && Same(kBackendCommandKey, B_COMMAND_KEY) &&
              Same(kBackendControlKey, B_CONTROL_KEY) && Same(kBackendCapsLock, B_CAPS_LOCK) &&
              Same(kBackendNumLock, B_NUM_LOCK) && Same(kBackendOptionKey, B_OPTION_KEY));
static_assert(Same(kBackendHome, B_HOME) && Same(kBackendEnd, B_END) &&
              Same(kBackendInsert, B_INSERT) && Same(kBackendBackspace, B_BACKSPACE) &&
              Same(kBackendTab, B_TAB) && Same(kBackendEnter, B_ENTER) &&
              Same(kBackendPageUp, B_PAGE_UP) && Same(kBackendPageDown, B_PAGE_DOWN) &&
              Same(kBackendFunctionKey, B_FUNCTION_KEY) && Same(kBackendEscape, B_ESCAPE) &&
              Same(kBackendLeftArrow, B_LEFT_ARROW) && Same(kBackendRightArrow, B_RIGHT_ARROW) &&
              Same(kBackendUpArrow, B_UP_ARROW) && Same(kBackendDownArrow, B_DOWN_ARROW) &&
              Same(kBackendDelete, B_DELETE) && Same(kBackendF1Key, B_F1_KEY));
// These travel the other way, from the program into the server. ServerWindow compares
// settings.look and settings.feel with the server's names, so if the two bordered values differed,
// for example, a bordered window would be laid out and drawn without its border.
static_assert(Same(kServerTitledLook, B_TITLED_WINDOW_LOOK) &&
              Same(kServerModalLook, B_MODAL_WINDOW_LOOK) &&
              Same(kServerNoBorderLook, B_NO_BORDER_WINDOW_LOOK) &&
              Same(kServerBorderedLook, B_BORDERED_WINDOW_LOOK));
static_assert(Same(kServerNormalFeel, B_NORMAL_WINDOW_FEEL) &&
              Same(kServerModalAppFeel, B_MODAL_APP_WINDOW_FEEL) &&
              Same(kServerModalSubsetFeel, B_MODAL_SUBSET_WINDOW_FEEL) &&
              Same(kServerModalAllFeel, B_MODAL_ALL_WINDOW_FEEL) &&
              Same(kServerFloatingAppFeel, B_FLOATING_APP_WINDOW_FEEL) &&
              Same(kServerFloatingSubsetFeel, B_FLOATING_SUBSET_WINDOW_FEEL) &&
              Same(kServerFloatingAllFeel, B_FLOATING_ALL_WINDOW_FEEL));
// Flags arrive as one word and are tested bit by bit, as AcceptsFocus does with kServerAvoidFocus,
// so every bit the server names has to sit where the kits put it.
static_assert(Same(kServerNotMovable, B_NOT_MOVABLE) &&
              Same(kServerNotResizable, B_NOT_RESIZABLE) &&
              Same(kServerWillAcceptFirstClick, B_WILL_ACCEPT_FIRST_CLICK) &&
              Same(kServerNotClosable, B_NOT_CLOSABLE) &&
              Same(kServerNotZoomable, B_NOT_ZOOMABLE) && Same(kServerAvoidFocus, B_AVOID_FOCUS) &&
              Same(kServerNotMinimizable, B_NOT_MINIMIZABLE));

} // namespace

bool ServerConnection::Open(std::string* whatIsMissing)
{
	return DisplayServer::Start(whatIsMissing);
}

void ServerConnection::Close()
{
	DisplayServer::Stop();
}

server_window_id ServerConnection::AddWindow(ServerWindowClient* client,
                                             const ServerWindowSettings& settings)
{
	// The client is a plain pointer that the server calls back from its own thread, so it must
	// stay alive until RemoveWindow. The frame inside the settings is already a ServerRect: the
	// caller converts it, whereas MoveWindow converts its point here.
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->AddWindow(client, settings) : 0;
}

void ServerConnection::RemoveWindow(server_window_id id)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->RemoveWindow(id);
}

void ServerConnection::ShowWindow(server_window_id id, bool show)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->ShowWindow(id, show);
}

void ServerConnection::ActivateWindow(server_window_id id, bool active)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->ActivateWindow(id, active);
}

void ServerConnection::MinimizeWindow(server_window_id id, bool minimize)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->MinimizeWindow(id, minimize);
}

void ServerConnection::MoveWindow(server_window_id id, BPoint leftTop)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->MoveWindow(id, ToServer(leftTop));
}

void ServerConnection::ResizeWindow(server_window_id id, float width, float height)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->ResizeWindow(id, width, height);
}

void ServerConnection::SetTitle(server_window_id id, const std::string& title)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetTitle(id, title);
}

void ServerConnection::SetLook(server_window_id id, uint32 look)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetLook(id, look);
}

void ServerConnection::SetFeel(server_window_id id, uint32 feel)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetFeel(id, feel);
}

void ServerConnection::SetFlags(server_window_id id, uint32 flags)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetFlags(id, flags);
}

void ServerConnection::AddToSubset(server_window_id id, server_window_id member)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->AddToSubset(id, member);
}

void ServerConnection::SetKeyboardGrab(server_window_id id, bool grab)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetKeyboardGrab(id, grab);
}

void ServerConnection::Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
                               int32 pixelsPerRow, BRect dirty)
{
	// Only the dirty rectangle needs converting. Its edges stay inclusive, so BRect(0, 0, 9, 9)
	// still names ten by ten pixels.
	if (DisplayServer* server = DisplayServer::Get())
		server->Present(id, pixels, width, height, pixelsPerRow, ToServer(dirty));
}

void ServerConnection::StartDrag(server_window_id source, BRect outline,
                                 std::shared_ptr<const void> payload)
{
	// The payload comes in by value and is moved on, so the caller's own reference is untouched.
	// Without a server the parameter simply releases its share on return.
	if (DisplayServer* server = DisplayServer::Get())
		server->StartDrag(source, ToServer(outline), std::move(payload));
}

void ServerConnection::SetAppCursor(std::shared_ptr<const ServerCursor> cursor)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetAppCursor(std::move(cursor));
}

void ServerConnection::SetWindowCursor(server_window_id id,
                                       std::shared_ptr<const ServerCursor> cursor)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetWindowCursor(id, std::move(cursor));
}

void ServerConnection::WaitUntilIdle(std::chrono::milliseconds limit)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == nullptr)
		return;
	// The deadline is fixed once, on the steady clock, so a change of the system time neither
	// shortens nor prolongs the wait. Idleness is tested before the time: with a limit of 0 the
	// server is still asked once, and the method returns without sleeping. The last sleep may run
	// slightly past the limit. Nothing is returned, so a caller cannot tell an idle server from an
	// expired limit.
	auto deadline = std::chrono::steady_clock::now() + limit;
	while (!server->IsIdle() && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool ServerConnection::SetClipboardText(const std::string& text)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == nullptr)
		return false;
	// True means that a server was there to take the text; the result of the call itself is not
	// reported.
	server->SetClipboardText(text);
	return true;
}

bool ServerConnection::GetClipboardText(std::string* text)
{
	// On false, *text keeps what it held, so a caller can pass in its own copy and use it either
	// way. On true it is overwritten, even by an empty text.
	DisplayServer* server = DisplayServer::Get();
	if (server == nullptr)
		return false;
	*text = server->ClipboardText();
	return true;
}

void ServerConnection::SetOwner(server_window_id id, server_window_id owner)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->SetOwner(id, owner);
}

bool ServerConnection::IsActive(server_window_id id)
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr && server->IsActive(id);
}

bool ServerConnection::IsFront(server_window_id id)
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr && server->IsFront(id);
}

bool ServerConnection::IsMinimized(server_window_id id)
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr && server->IsMinimized(id);
}

std::vector<server_window_id> ServerConnection::FrontToBack()
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->FrontToBack() : std::vector<server_window_id>();
}

BRect ServerConnection::ScreenFrame()
{
	if (DisplayServer* server = DisplayServer::Get())
		return FromServer(server->ScreenFrame());
	// Before any server runs, sizes are planned for the headless screen.
	return FromServer(FromBackend(BackendRegistry::HeadlessScreenFrame()));
}

int32 ServerConnection::Scale()
{
	// The fallback of 1 is neutral for callers that multiply or divide by the scale.
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->Scale() : 1;
}

BRect ServerConnection::ZoomFrame(server_window_id id)
{
	if (DisplayServer* server = DisplayServer::Get())
		return FromServer(server->ZoomFrame(id));
	// Reached only without a server, where ScreenFrame normally falls back to the headless screen
	// in turn.
	return ScreenFrame();
}

BPoint ServerConnection::PointerPosition()
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? FromServer(server->PointerPosition()) : BPoint();
}

uint32 ServerConnection::PointerButtons()
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->PointerButtons() : 0;
}
