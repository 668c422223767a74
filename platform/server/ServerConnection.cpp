#include "server/ServerConnection.h"

#include <thread>

#include "server/BackendRegistry.h"
#include "server/DisplayServer.h"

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
		server->MoveWindow(id, leftTop);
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
	if (DisplayServer* server = DisplayServer::Get())
		server->Present(id, pixels, width, height, pixelsPerRow, dirty);
}

void ServerConnection::StartDrag(server_window_id source, BRect outline,
                                 std::shared_ptr<const void> payload)
{
	if (DisplayServer* server = DisplayServer::Get())
		server->StartDrag(source, outline, std::move(payload));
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
	auto deadline = std::chrono::steady_clock::now() + limit;
	while (!server->IsIdle() && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool ServerConnection::SetClipboardText(const std::string& text)
{
	DisplayServer* server = DisplayServer::Get();
	if (server == nullptr)
		return false;
	server->SetClipboardText(text);
	return true;
}

bool ServerConnection::GetClipboardText(std::string* text)
{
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
		return server->ScreenFrame();
	// Before any server runs, sizes are planned for the headless screen.
	return FromBackend(BackendRegistry::HeadlessScreenFrame());
}

int32 ServerConnection::Scale()
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->Scale() : 1;
}

BRect ServerConnection::ZoomFrame(server_window_id id)
{
	if (DisplayServer* server = DisplayServer::Get())
		return server->ZoomFrame(id);
	return ScreenFrame();
}

BPoint ServerConnection::PointerPosition()
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->PointerPosition() : BPoint();
}

uint32 ServerConnection::PointerButtons()
{
	DisplayServer* server = DisplayServer::Get();
	return server != nullptr ? server->PointerButtons() : 0;
}
