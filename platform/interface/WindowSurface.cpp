/*
 * Keeps a window's pixel buffer at display scale, gathers the drawn areas into one bounding
 * rectangle and sends that part to the display server.
 */
#include "WindowSurface.h"

#include <cmath>

#include "server/ServerConnection.h"

void WindowSurface::Resize(int32 width, int32 height, uint32 background)
{
	fScale = ServerConnection::Scale();
	fWidth = width * fScale;
	fHeight = height * fScale;
	// Earlier content is discarded; the painter is given the new buffer below because this may
	// move the pixels.
	fPixels.assign(static_cast<size_t>(fWidth) * fHeight, background);
	PainterFramebuffer target;
	target.pixels = fPixels.data();
	target.width = fWidth;
	target.height = fHeight;
	target.bytesPerRow = fWidth * 4;
	target.scale = fScale;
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
	BRect pixels = fDrawn;
	// Rectangle edges are inclusive: at scale 2, units 0 to 9 become pixels 0 to 19.
	if (fScale > 1) {
		// Every pixel of each unit the drawn area touches.
		pixels = BRect(std::floor(fDrawn.left) * fScale, std::floor(fDrawn.top) * fScale,
		               (std::ceil(fDrawn.right) + 1) * fScale - 1,
		               (std::ceil(fDrawn.bottom) + 1) * fScale - 1);
	}
	ServerConnection::Present(serverId, fPixels.data(), fWidth, fHeight, fWidth, pixels);
	fDrawn = BRect();
}
