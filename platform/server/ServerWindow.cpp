/*
 * Keeps one window's pixels and composes them into the image of its native window. StorePixels
 * copies the program's pixels into fContent, which holds content alone; Compose then builds
 * `composed` from it, adding the border and the drag outline. Both go through ResizeContent first,
 * so a changed settings.frame takes effect at the next store or composition. What needs redrawing
 * collects in fDirty, one rectangle in native pixels, which Compose empties. Frames are in display
 * units and buffers in device pixels, fScale to the unit.
 */
#include "server/ServerWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32 kBorderColor = 0xff606060;
constexpr uint32 kBlankColor = 0xffffffff;
constexpr uint32 kOutlineDark = 0xff000000;
constexpr uint32 kOutlineLight = 0xffffffff;

// Halves round up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The floor matters for
// negative coordinates, since the cast alone cuts toward zero: -1.7 becomes -2 here, not -1.
int32 Pixel(float coordinate)
{
	return static_cast<int32>(std::floor(coordinate + 0.5f));
}

} // namespace

ServerWindow::ServerWindow(server_window_id id, ServerWindowClient* client,
                           const ServerWindowSettings& windowSettings, int32 scale)
    : settings(windowSettings), fId(id), fClient(client), fScale(std::clamp(scale, 1, 4))
{
	// Needs settings and the clamped scale, both set by now. The clamp also keeps Compose from
	// dividing by zero.
	ResizeContent();
}

bool ServerWindow::IsModal() const
{
	return settings.feel == kServerModalAppFeel || settings.feel == kServerModalAllFeel ||
	       settings.feel == kServerModalSubsetFeel;
}

bool ServerWindow::IsFloating() const
{
	return settings.feel == kServerFloatingSubsetFeel || settings.feel == kServerFloatingAppFeel ||
	       settings.feel == kServerFloatingAllFeel;
}

bool ServerWindow::AcceptsFocus() const
{
	return !IsFloating() && (settings.flags & kServerAvoidFocus) == 0;
}

int32 ServerWindow::Layer() const
{
	if (IsModal())
		return 2;
	return IsFloating() ? 1 : 0;
}

int32 ServerWindow::BorderWidth() const
{
	return settings.look == kServerBorderedLook ? 1 : 0;
}

ServerRect ServerWindow::OuterFrame() const
{
	ServerRect frame = settings.frame;
	float border = BorderWidth();
	// A negative inset grows the rectangle: content from 10 to 109 with a border of 1 gives 9 to
	// 110.
	return frame.InsetByCopy(-border, -border);
}

bool ServerWindow::Covers(ServerPoint point) const
{
	ServerRect outer = OuterFrame();
	return point.x >= outer.left && point.x < outer.right + 1 && point.y >= outer.top &&
	       point.y < outer.bottom + 1;
}

int32 ServerWindow::ContentWidth() const
{
	// Inclusive edges make the count one more than the width: 0 to 99 is 100 pixels. The default,
	// invalid frame would give 0, so the minimum of 1 keeps the buffers from being empty.
	return std::max<int32>(1, Pixel(settings.frame.Width()) + 1);
}

int32 ServerWindow::ContentHeight() const
{
	return std::max<int32>(1, Pixel(settings.frame.Height()) + 1);
}

void ServerWindow::ResizeContent()
{
	int32 width = ContentWidth() * fScale;
	int32 height = ContentHeight() * fScale;
	if (width == fContentWidth && height == fContentHeight)
		return;
	std::vector<uint32> content(static_cast<size_t>(width) * height, kBlankColor);
	int32 keepWidth = std::min(width, fContentWidth);
	// The rows' starts shift with the width, so the common top left part is copied row by row:
	// going from 200 to 300 pixels wide, row 1 moves from index 200 to 300. Added space stays
	// blank.
	for (int32 row = 0; row < std::min(height, fContentHeight); row++) {
		std::memcpy(&content[static_cast<size_t>(row) * width],
		            &fContent[static_cast<size_t>(row) * fContentWidth],
		            keepWidth * sizeof(uint32));
	}
	fContent.swap(content);
	fContentWidth = width;
	fContentHeight = height;
	int32 border = BorderWidth() * fScale;
	MarkDirtyPixels(ServerRect(0, 0, width + 2 * border - 1, height + 2 * border - 1));
}

void ServerWindow::StorePixels(const uint32* pixels, int32 width, int32 height, int32 pixelsPerRow,
                               ServerRect dirty)
{
	ResizeContent();
	// Clips to the dirty part, the source and the stored content, as the source may have been
	// painted for another size. Right and bottom are inclusive: dirty up to 250, a source 200 wide
	// and content 180 wide give 179.
	int32 left = std::max(0, Pixel(dirty.left));
	int32 top = std::max(0, Pixel(dirty.top));
	int32 right = std::min({Pixel(dirty.right), width - 1, fContentWidth - 1});
	int32 bottom = std::min({Pixel(dirty.bottom), height - 1, fContentHeight - 1});
	if (pixels == nullptr || right < left || bottom < top)
		return;
	for (int32 row = top; row <= bottom; row++) {
		std::memcpy(&fContent[static_cast<size_t>(row) * fContentWidth + left],
		            pixels + static_cast<size_t>(row) * pixelsPerRow + left,
		            (right - left + 1) * sizeof(uint32));
	}
	float border = BorderWidth() * fScale;
	MarkDirtyPixels(ServerRect(left + border, top + border, right + border, bottom + border));
}

void ServerWindow::MarkDirty(ServerRect nativeRect)
{
	// Rounds outward to whole units, then takes all their pixels: at scale 2, units 3 to 5 become
	// pixels 6 to 11.
	if (fScale > 1 && nativeRect.IsValid()) {
		nativeRect =
		    ServerRect(std::floor(nativeRect.left) * fScale, std::floor(nativeRect.top) * fScale,
		               (std::ceil(nativeRect.right) + 1) * fScale - 1,
		               (std::ceil(nativeRect.bottom) + 1) * fScale - 1);
	}
	MarkDirtyPixels(nativeRect);
}

void ServerWindow::MarkDirtyPixels(ServerRect pixels)
{
	// An empty fDirty must be replaced, not joined: its zero corner would stretch a mark at 50 to
	// 60 into 0 to 60.
	fDirty = fDirty.IsValid() ? (fDirty | pixels) : pixels;
}

ServerRect ServerWindow::Compose(ServerRect dragOutline)
{
	ResizeContent();
	int32 border = BorderWidth() * fScale;
	int32 width = fContentWidth + 2 * border;
	int32 height = fContentHeight + 2 * border;
	if (width != composedWidth || height != composedHeight) {
		composed.assign(static_cast<size_t>(width) * height, kBlankColor);
		composedWidth = width;
		composedHeight = height;
		fDirty = ServerRect(0, 0, width - 1, height - 1);
	}
	ServerRect area = fDirty & ServerRect(0, 0, width - 1, height - 1);
	fDirty = ServerRect();
	if (!area.IsValid())
		return area;
	int32 left = Pixel(area.left), top = Pixel(area.top);
	int32 right = Pixel(area.right), bottom = Pixel(area.bottom);
	for (int32 y = top; y <= bottom; y++) {
		uint32* out = &composed[static_cast<size_t>(y) * width];
		int32 cy = y - border;
		if (cy < 0 || cy >= fContentHeight) {
			std::fill(out + left, out + right + 1, kBorderColor);
			continue;
		}
		// Content rows are copied whole; only the border columns are drawn one by one.
		int32 from = std::max(left, border);
		int32 to = std::min(right, border + fContentWidth - 1);
		for (int32 x = left; x < from; x++)
			out[x] = kBorderColor;
		// Fails when the area touches only a side border; the copy's length would then be zero or
		// negative.
		if (from <= to) {
			std::memcpy(out + from,
			            &fContent[static_cast<size_t>(cy) * fContentWidth + (from - border)],
			            (to - from + 1) * sizeof(uint32));
		}
		for (int32 x = std::max(to + 1, left); x <= right; x++)
			out[x] = kBorderColor;
	}
	if (dragOutline.IsValid()) {
		ServerRect outer = OuterFrame();
		int32 oLeft = Pixel(dragOutline.left - outer.left);
		int32 oTop = Pixel(dragOutline.top - outer.top);
		int32 oRight = Pixel(dragOutline.right - outer.left);
		int32 oBottom = Pixel(dragOutline.bottom - outer.top);
		// The outline is a unit wide, its dashes two units long, in pixels of the scale.
		int32 scale = fScale;
		// Pixels outside the area were not refreshed and are not reported, so they stay untouched.
		// Dashes count from the window's corner, so parts redrawn separately join up: at scale 1
		// in row 0, pixels 0 and 1 are dark, 2 and 3 light. An outline that moves or ends needs
		// its old place marked dirty, where the content then covers it.
		auto plot = [&](int32 x, int32 y) {
			if (x < left || x > right || y < top || y > bottom)
				return;
			composed[static_cast<size_t>(y) * width + x] =
			    ((x / scale + y / scale) / 2) % 2 == 0 ? kOutlineDark : kOutlineLight;
		};
		int32 firstX = oLeft * scale, lastX = oRight * scale + scale - 1;
		int32 firstY = oTop * scale, lastY = oBottom * scale + scale - 1;
		for (int32 across = 0; across < scale; across++) {
			for (int32 x = std::max(firstX, left); x <= std::min(lastX, right); x++) {
				plot(x, oTop * scale + across);
				plot(x, oBottom * scale + across);
			}
			for (int32 y = std::max(firstY, top); y <= std::min(lastY, bottom); y++) {
				plot(oLeft * scale + across, y);
				plot(oRight * scale + across, y);
			}
		}
	}
	return ServerRect(left, top, right, bottom);
}
