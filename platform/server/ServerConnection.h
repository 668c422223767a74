#pragma once

// The kits' one way into the display server. Every call is safe while no server runs: commands
// are dropped and questions are answered as for an empty desktop, so a kit never asks whether a
// server exists. Nothing of the server's inside (its windows, router or backend) shows here.
// This is the kits' side of the connection: it speaks the kits' points and rectangles and turns
// them into the server's own (ServerTypes.h), which is all the server itself knows.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <Point.h> // before Rect.h: Point.h completes itself with Rect.h
#include <Rect.h>

#include "server/ServerTypes.h"

inline ServerPoint ToServer(BPoint point)
{
	return {point.x, point.y};
}

inline BPoint FromServer(ServerPoint point)
{
	return BPoint(point.x, point.y);
}

inline ServerRect ToServer(BRect rect)
{
	return {rect.left, rect.top, rect.right, rect.bottom};
}

inline BRect FromServer(ServerRect rect)
{
	return BRect(rect.left, rect.top, rect.right, rect.bottom);
}

class ServerConnection {
public:
	// Starts the server on the chosen backend; false (with what is missing) when the display
	// cannot be reached.
	static bool Open(std::string* whatIsMissing);
	static void Close();

	// 0 while no server runs; the client is called on the server thread until RemoveWindow.
	static server_window_id AddWindow(ServerWindowClient* client,
	                                  const ServerWindowSettings& settings);
	static void RemoveWindow(server_window_id id);
	static void ShowWindow(server_window_id id, bool show);
	static void ActivateWindow(server_window_id id, bool active);
	static void MinimizeWindow(server_window_id id, bool minimize);
	static void MoveWindow(server_window_id id, BPoint leftTop);
	static void ResizeWindow(server_window_id id, float width, float height);
	static void SetTitle(server_window_id id, const std::string& title);
	static void SetLook(server_window_id id, uint32 look);
	static void SetFeel(server_window_id id, uint32 feel);
	static void SetFlags(server_window_id id, uint32 flags);
	static void AddToSubset(server_window_id id, server_window_id member);
	// The window `id` belongs to: it is kept above it in the desktop's stacking; 0 for none.
	static void SetOwner(server_window_id id, server_window_id owner);
	static void SetKeyboardGrab(server_window_id id, bool grab);
	static void Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
	                    int32 pixelsPerRow, BRect dirty);
	static void StartDrag(server_window_id source, BRect outline,
	                      std::shared_ptr<const void> payload);
	static void SetAppCursor(std::shared_ptr<const ServerCursor> cursor);
	static void SetWindowCursor(server_window_id id, std::shared_ptr<const ServerCursor> cursor);
	// Waits until the server has done all it was asked, at most `limit`.
	static void WaitUntilIdle(std::chrono::milliseconds limit);

	// False while no server runs: the caller keeps the text itself.
	static bool SetClipboardText(const std::string& text);
	static bool GetClipboardText(std::string* text);

	static bool IsActive(server_window_id id);
	static bool IsFront(server_window_id id);
	static bool IsMinimized(server_window_id id);
	// Front first; empty while no server runs.
	static std::vector<server_window_id> FrontToBack();
	// Without a server: the headless screen's size.
	static BRect ScreenFrame();
	// Device pixels per unit of the display: 1 while no server runs.
	static int32 Scale();
	// The content rectangle a zoomed window takes; the screen without a server.
	static BRect ZoomFrame(server_window_id id);
	static BPoint PointerPosition();
	static uint32 PointerButtons();
};
