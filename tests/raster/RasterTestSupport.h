#pragma once

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <alBitmap.h>

namespace raster_test {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// An image that keeps every position handed to the current-colour SetPixel, in order, and then
// draws as usual: what a primitive asks for, including pixels it draws twice.
class RecordingBitmap : public alBitmap {
public:
	RecordingBitmap(int width, int height) : alBitmap(width, height)
	{
		ClearBitmap(0, 0, 0, 255);
		SetColor(255, 255, 255, 255);
	}

	void SetPixel(int x, int y) override
	{
		calls.push_back({x, y});
		alBitmap::SetPixel(x, y);
	}
	using alBitmap::SetPixel;

	// The positions drawn, each once.
	PixelSet Drawn() const { return PixelSet(calls.begin(), calls.end()); }
	// How often each position was drawn.
	std::map<Pixel, int> Counts() const
	{
		std::map<Pixel, int> counts;
		for (const Pixel& call : calls)
			counts[call]++;
		return counts;
	}
	// The drawn positions that lie inside the image.
	PixelSet DrawnInside()
	{
		PixelSet inside;
		for (const Pixel& call : calls) {
			if (call.first >= 0 && call.second >= 0 && call.first < GetWidth() &&
			    call.second < GetHeight())
				inside.insert(call);
		}
		return inside;
	}

	std::vector<Pixel> calls;
};

// The positions whose pixel word differs from `background`.
inline PixelSet ChangedPixels(alBitmap& image, unsigned int background)
{
	PixelSet changed;
	for (int y = 0; y < image.GetHeight(); y++) {
		for (int x = 0; x < image.GetWidth(); x++) {
			if (image.GetPixel(x, y) != background)
				changed.insert({x, y});
		}
	}
	return changed;
}

// Every position of the rectangle, edges included.
inline PixelSet Block(int left, int top, int right, int bottom)
{
	PixelSet block;
	for (int y = top; y <= bottom; y++) {
		for (int x = left; x <= right; x++)
			block.insert({x, y});
	}
	return block;
}

// Rows given as (y, first x, last x).
inline PixelSet Rows(std::initializer_list<std::tuple<int, int, int>> rows)
{
	PixelSet pixels;
	for (const auto& [y, from, to] : rows) {
		for (int x = from; x <= to; x++)
			pixels.insert({x, y});
	}
	return pixels;
}

// A point list as the polygon operations take it; the points live as long as the list.
class PointList {
public:
	PointList(std::initializer_list<BPoint> points) : fPoints(points)
	{
		for (BPoint& point : fPoints)
			fList.push_back(&point);
	}
	BPoint** Data() { return fList.data(); }
	int Count() const { return int(fList.size()); }
	const BPoint& operator[](size_t index) const { return fPoints[index]; }

private:
	std::vector<BPoint> fPoints;
	std::vector<BPoint*> fList;
};

} // namespace raster_test
