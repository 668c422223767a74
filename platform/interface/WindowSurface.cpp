/*
 * Keeps a window's pixels together with a single rectangle that covers everything drawn since the
 * last hand-over.
 */
#include "WindowSurface.h"

#include "server/ServerConnection.h"

void WindowSurface::Resize(int32 width, int32 height, uint32 background)
{
	fWidth = width;
	fHeight = height;
	fPixels.assign(static_cast<size_t>(fWidth) * fHeight, background);
	// Refilling the vector may move its storage, so the painter needs the new address after each
	// resize.
	PainterFramebuffer target;
	target.pixels = fPixels.data();
	target.width = fWidth;
	target.height = fHeight;
	target.bytesPerRow = fWidth * 4;
	fPainter.SetTarget(target);
}

void WindowSurface::Drew(BRect area)
{
	if (area.IsValid())
		fDrawn = fDrawn.IsValid() ? (fDrawn | area) : area;
}

void WindowSurface::Present(int32 serverId)
{
	if (!fDrawn.IsValid())
		return;
	ServerConnection::Present(serverId, fPixels.data(), fWidth, fHeight, fWidth, fDrawn);
	fDrawn = BRect();
}
