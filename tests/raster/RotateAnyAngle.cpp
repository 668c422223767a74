// Rotate at angles other than the quarter turns, compared pixel by pixel with the turn worked out
// here step by step from its rules: corners turned with single-precision sine and cosine, the
// canvas from their bounds, two sides walked down from the top corner in groups of rows, each
// run turned back at its ends only (with the row terms rounded to float once) and stepped between
// in whole numbers, channels carried over where the source position falls outside.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <alBitmap.h>

namespace {

struct Pixel4 {
	int red = 0, green = 0, blue = 0, alpha = 0;
};

// A plain image: the numbered source and the expected result.
struct Grid {
	int width = 0, height = 0;
	std::vector<Pixel4> pixels;

	Grid(int w, int h) : width(w), height(h), pixels(size_t(w > 0 && h > 0 ? w * h : 0)) {}
	bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
	Pixel4& At(int64_t x, int64_t y) { return pixels[size_t(x + y * width)]; }
};

// The source: every pixel its own colour, opaque except one transparent pixel.
Grid Numbered(int width, int height)
{
	Grid grid(width, height);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++)
			grid.At(x, y) = Pixel4{(40 + 20 * x) % 256, (30 + 25 * y) % 256,
			                       (7 * (x + y * width) + 3) % 256, 255};
	}
	grid.At(width - 1, 0).alpha = 0;
	return grid;
}

// Blending onto a pixel, as drawing always does: each channel moves by (c - C) * a >> 8 towards
// the colour, the alpha grows by a and stops at 255.
void Blend(Pixel4& onto, const Pixel4& colour)
{
	auto mix = [&](int to, int from) { return from + (((to - from) * colour.alpha) >> 8); };
	onto.blue = mix(colour.blue, onto.blue);
	onto.green = mix(colour.green, onto.green);
	onto.red = mix(colour.red, onto.red);
	onto.alpha = std::min(onto.alpha + colour.alpha, 255);
}

struct Corner {
	float x, y;
};

struct Walker {
	int index;
	int64_t centre, dx, dy, base;

	int64_t Offset(int64_t t) const { return dy == 0 ? dx : (t + base) * dx / dy; }
};

Grid TurnByHand(Grid source, float angle)
{
	const float theta = float(angle * 3.1416 / 180);
	const double polyTheta = angle * 3.1416 / 180;
	const float s = float(std::sin(polyTheta));
	const float c = float(std::cos(polyTheta));
	Corner corners[4] = {{0, 0},
	                     {float(source.width), 0},
	                     {float(source.width), float(source.height)},
	                     {0, float(source.height)}};
	for (Corner& p : corners) {
		float dx = p.x, dy = p.y;
		float turnedX = dx * c - dy * s;
		float turnedY = dx * s + dy * c;
		p.x = 0 + turnedX;
		p.y = 0 + turnedY;
	}
	float left = corners[0].x, top = corners[0].y, right = corners[0].x, bottom = corners[0].y;
	for (const Corner& p : corners) {
		left = std::min(left, p.x);
		top = std::min(top, p.y);
		right = std::max(right, p.x);
		bottom = std::max(bottom, p.y);
	}
	const int64_t deltax = int64_t(-left);
	const int64_t deltay = int64_t(-top);
	for (Corner& p : corners) {
		p.x = p.x + float(deltax);
		p.y = p.y + float(deltay);
	}
	Grid result(int(right - left), int(bottom - top));

	int topIndex = 0;
	for (int i = 1; i < 4; i++) {
		if (int64_t(corners[i].y) < int64_t(corners[topIndex].y))
			topIndex = i;
	}
	Corner corner[4];
	for (int k = 0; k < 4; k++)
		corner[k] = corners[(topIndex + k) % 4];
	auto start = [&](int index) {
		return Walker{index, int64_t(corner[0].x), int64_t(corner[index].x - corner[0].x),
		              int64_t(corner[index].y - corner[0].y), 0};
	};
	Walker leftSide = start(3);
	Walker rightSide = start(1);
	// From the corner reached, the next edges are measured until one goes down or the sides meet.
	auto moveOn = [&](Walker& side, int step, bool isLeft, const Walker& other) {
		side.base = 0;
		const Corner origin = corner[side.index];
		for (;;) {
			int next = side.index + step;
			if (next >= 0 && next <= 3) {
				side.dx = int64_t(corner[next].x - origin.x);
				side.dy = int64_t(corner[next].y - origin.y);
			}
			side.index = next;
			bool apart = isLeft ? side.index > other.index : other.index > side.index;
			if (side.dy > 0 || !apart)
				return;
		}
	};

	const float cosBack = float(std::cos(-double(theta)));
	const float sinBack = float(std::sin(-double(theta)));
	Pixel4 carried;
	auto sampleRun = [&](int64_t y, int64_t xLeft, int64_t xRight) {
		int64_t v = y - deltay;
		float rowSin = -float(v) * sinBack;
		float rowCos = float(v) * cosBack;
		auto back = [&](int64_t x, int64_t* sx, int64_t* sy) {
			int64_t u = x - deltax;
			*sx = int64_t((long double)u * cosBack + rowSin);
			*sy = int64_t((long double)u * sinBack + rowCos);
		};
		int64_t sxL, syL, sxR, syR;
		back(xLeft, &sxL, &syL);
		back(xRight, &sxR, &syR);
		int64_t first = std::min(xLeft, xRight);
		int64_t last = std::max(xLeft, xRight);
		int64_t n = last - first == 0 ? 1 : last - first;
		for (int64_t x = first; x <= last; x++) {
			int64_t k = x - first;
			int64_t sx = sxL + k * (sxR - sxL) / n;
			int64_t sy = syL + k * (syR - syL) / n;
			if (source.Inside(sx, sy))
				carried = source.At(sx, sy);
			if (result.Inside(x, y))
				Blend(result.At(x, y), carried);
		}
	};

	int64_t y = int64_t(corner[0].y);
	int64_t t = 0;
	for (int guard = 0; guard < 1000; guard++) {
		bool moved = false;
		while (!moved) {
			int64_t leftOffset = leftSide.Offset(t);
			int64_t rightOffset = rightSide.Offset(t);
			sampleRun(y, leftSide.centre + leftOffset, rightSide.centre + rightOffset);
			bool leftMoved = t + leftSide.base == std::llabs(leftSide.dy);
			if (leftMoved) {
				leftSide.centre += leftOffset;
				moveOn(leftSide, -1, true, rightSide);
			}
			bool rightMoved = t + rightSide.base == std::llabs(rightSide.dy);
			if (rightMoved) {
				rightSide.centre += rightOffset;
				moveOn(rightSide, 1, false, leftSide);
			}
			if (leftMoved && !rightMoved)
				rightSide.base += t;
			if (rightMoved && !leftMoved)
				leftSide.base += t;
			moved = leftMoved || rightMoved;
			y++;
			t++;
		}
		if (leftSide.index < rightSide.index)
			break;
		t = 1;
	}
	return result;
}

struct TurnCase {
	float angle;
	int width, height;
};

class RotateAnyAngle : public testing::TestWithParam<TurnCase> {};

TEST_P(RotateAnyAngle, MatchesTheTurnWorkedOutStepByStep)
{
	const TurnCase& c = GetParam();
	Grid source = Numbered(c.width, c.height);
	alBitmap image(c.width, c.height);
	for (int y = 0; y < c.height; y++) {
		for (int x = 0; x < c.width; x++) {
			const Pixel4& p = source.At(x, y);
			image.CopyPixel(x, y, (unsigned char)p.red, (unsigned char)p.green,
			                (unsigned char)p.blue, (unsigned char)p.alpha);
		}
	}
	image.Rotate(c.angle);
	Grid expected = TurnByHand(source, c.angle);
	ASSERT_EQ(image.GetWidth(), expected.width);
	ASSERT_EQ(image.GetHeight(), expected.height);
	int differences = 0;
	for (int y = 0; y < expected.height; y++) {
		for (int x = 0; x < expected.width; x++) {
			const Pixel4& e = expected.At(x, y);
			unsigned int word = unsigned(e.alpha) << 24 | unsigned(e.red) << 16 |
			                    unsigned(e.green) << 8 | unsigned(e.blue);
			if (image.GetPixel(x, y) != word && differences++ < 10)
				ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << image.GetPixel(x, y)
				              << " instead of " << word;
		}
	}
	EXPECT_EQ(differences, 0);
}

// 30 and 45 degrees on a few shapes; the other angles are ones where a detail shows: the
// channels carried over (135, 165, 210), the run's smaller-x end taking the left side's source
// (141), and the extended precision of the turned-back ends (26, 95).
INSTANTIATE_TEST_SUITE_P(Turns, RotateAnyAngle,
                         testing::Values(TurnCase{30, 5, 4}, TurnCase{45, 5, 4}, TurnCase{30, 7, 3},
                                         TurnCase{45, 3, 6}, TurnCase{30, 13, 11},
                                         TurnCase{45, 40, 30}, TurnCase{135, 5, 4},
                                         TurnCase{165, 5, 4}, TurnCase{210, 5, 4},
                                         TurnCase{141, 3, 9}, TurnCase{26, 97, 2},
                                         TurnCase{95, 97, 31}));

} // namespace
