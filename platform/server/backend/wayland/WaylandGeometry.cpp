/*
 * Plain arithmetic for the Wayland windows, with no display connection and no state outside
 * ClickCounter. Pop-up frames go from screen coordinates to whole units relative to the parent,
 * and PlacedPopupFrame turns the compositor's answer back into a screen frame. The rest counts
 * repeated clicks, expands one-bit cursors into pixels and turns a dropped URI list into local
 * paths.
 */
#include "server/backend/wayland/WaylandGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

int32 Whole(float coordinate)
{
	// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
	// give -3.
	return static_cast<int32>(std::floor(coordinate + 0.5f));
}

} // namespace

int32 LogicalExtent(float inclusiveSpan)
{
	// An inclusive span of 99 covers 100 units, hence the added one; a negative span still yields
	// 1.
	return std::max(1, static_cast<int32>(std::ceil(inclusiveSpan)) + 1);
}

PopupPlacement PlacePopup(BackendRect popupFrame, BackendPoint parentOrigin)
{
	PopupPlacement placement;
	placement.x = Whole(popupFrame.left - parentOrigin.x);
	placement.y = Whole(popupFrame.top - parentOrigin.y);
	placement.width = LogicalExtent(popupFrame.Width());
	placement.height = LogicalExtent(popupFrame.Height());
	return placement;
}

BackendRect PlacedPopupFrame(BackendRect popupFrame, BackendPoint parentOrigin, int32 x, int32 y)
{
	BackendRect placed = popupFrame;
	placed.OffsetTo(
	    {parentOrigin.x + static_cast<float>(x), parentOrigin.y + static_cast<float>(y)});
	return placed;
}

int32 ClickCounter::Press(uint32 button, BackendPoint point, uint32 timeMs)
{
	// The unsigned difference stays right when the millisecond clock wraps past zero. Place and
	// time are compared with the previous press, not the first of the series.
	bool again = fClicks > 0 && button == fButton && timeMs - fTimeMs <= kIntervalMs &&
	             std::fabs(point.x - fPoint.x) <= kRadius &&
	             std::fabs(point.y - fPoint.y) <= kRadius;
	fClicks = again ? fClicks + 1 : 1;
	fButton = button;
	fPoint = point;
	fTimeMs = timeMs;
	return fClicks;
}

std::vector<uint32> CursorPixels(const ServerCursor& shape, int32 scale)
{
	int32 side = 16 * scale;
	std::vector<uint32> pixels(static_cast<size_t>(side) * side, 0);
	for (int32 y = 0; y < side; y++) {
		for (int32 x = 0; x < side; x++) {
			int32 column = x / scale;
			// Two bytes hold a row, highest bit leftmost: at scale 2, x = 20 and y = 6 read column
			// 10 of row 3, so byte 7 and bit 0x20.
			int32 index = (y / scale) * 2 + column / 8;
			auto bit = static_cast<uint8>(0x80 >> (column % 8));
			if ((shape.maskBits[index] & bit) == 0)
				continue;
			bool black = (shape.colorBits[index] & bit) != 0;
			pixels[static_cast<size_t>(y) * side + x] = black ? 0xff000000 : 0xffffffff;
		}
	}
	return pixels;
}

std::vector<std::string> DroppedPaths(const std::string& uriList)
{
	std::vector<std::string> paths;
	size_t start = 0;
	while (start < uriList.size()) {
		size_t end = uriList.find('\n', start);
		if (end == std::string::npos)
			end = uriList.size();
		std::string line = uriList.substr(start, end - start);
		start = end + 1;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		const std::string scheme = "file://";
		if (line.rfind(scheme, 0) != 0)
			continue;
		size_t slash = line.find('/', scheme.size());
		if (slash == std::string::npos)
			continue;
		std::string host = line.substr(scheme.size(), slash - scheme.size());
		if (!host.empty() && host != "localhost")
			continue;
		std::string path;
		bool broken = false;
		for (size_t i = slash; i < line.size(); i++) {
			if (line[i] != '%') {
				path += line[i];
				continue;
			}
			auto hex = [](char c) {
				return c >= '0' && c <= '9'   ? c - '0'
				       : c >= 'a' && c <= 'f' ? c - 'a' + 10
				       : c >= 'A' && c <= 'F' ? c - 'A' + 10
				                              : -1;
			};
			int high = i + 2 < line.size() ? hex(line[i + 1]) : -1;
			int low = i + 2 < line.size() ? hex(line[i + 2]) : -1;
			// An escaped zero byte is refused like a malformed escape, since it would end the path
			// early in C calls; the whole line is then dropped.
			if (high < 0 || low < 0 || (high == 0 && low == 0)) {
				broken = true;
				break;
			}
			path += static_cast<char>(high * 16 + low);
			i += 2;
		}
		if (!broken)
			paths.push_back(path);
	}
	return paths;
}
