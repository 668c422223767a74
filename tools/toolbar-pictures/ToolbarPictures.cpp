/*
 * Paints the toolbar pictures from plain shapes and text. Draw looks the name up, makes a canvas
 * with the gradient on it and runs the drawing method at the same position in kSubjects; the
 * canvas is averaged down only if that method returns true. The subjects use fixed coordinates on
 * a 40 × 40 field, so the same numbers serve every scale. Later shapes cover earlier ones, so the
 * order of calls inside a subject matters.
 */
#include "ToolbarPictures.h"

#include <algorithm>
#include <vector>

namespace {

constexpr SDL_Color kOlive{128, 128, 0, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kGreen{60, 235, 60, 255};
constexpr SDL_Color kBlue{50, 110, 255, 255};
constexpr SDL_Color kLightBlue{130, 175, 255, 255};
constexpr SDL_Color kYellow{255, 220, 0, 255};
constexpr SDL_Color kDarkYellow{170, 130, 0, 255};
constexpr SDL_Color kRed{235, 30, 30, 255};
constexpr SDL_Color kPink{255, 120, 200, 255};
constexpr SDL_Color kBeige{240, 220, 175, 255};
constexpr SDL_Color kBrown{120, 95, 60, 255};
constexpr SDL_Color kRim{165, 155, 130, 255};
constexpr SDL_Color kDarkGrey{60, 60, 60, 255};
constexpr SDL_Color kLightGrey{215, 215, 215, 255};

// Gives 25 points, both ends included. For DrawOpen's curve the middle one (t = 0.5) is x = 3 + 5
// + 5.625 = 13.625, y = 8 + 4.5 + 2.375 = 14.875.
std::vector<SDL_FPoint> QuadraticCurve(SDL_FPoint from, SDL_FPoint control, SDL_FPoint to)
{
	std::vector<SDL_FPoint> points;
	constexpr int kSteps = 24;
	for (int step = 0; step <= kSteps; step++) {
		float t = float(step) / kSteps, u = 1 - t;
		points.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
		                  u * u * from.y + 2 * u * t * control.y + t * t * to.y});
	}
	return points;
}

// A matrix sheet: a beige square with three by three cells.
void SmallGrid(PictureCanvas& canvas, float x, float y, float size)
{
	canvas.FillRect(x, y, size, size, kBeige);
	canvas.FrameRect(x, y, size, size, 1, kBrown);
	for (int line = 1; line < 3; line++) {
		// The half unit centres each line on its third: with size 13 the first covers 3.83 to 4.83
		// from the edge.
		canvas.FillRect(x + size * line / 3 - 0.5f, y, 1, size, kBrown);
		canvas.FillRect(x, y + size * line / 3 - 0.5f, size, 1, kBrown);
	}
}

// A hole seen at a slant: a light rim round a black inside.
void DarkOpening(PictureCanvas& canvas, SDL_FPoint centre, float radiusX, float radiusY)
{
	canvas.FillEllipse(centre, radiusX, radiusY, kRim);
	// The shift down makes the rim thicker at the top (1.6) than at the bottom (0.8). The radii
	// must stay above 1.5 and 1.2.
	canvas.FillEllipse({centre.x, centre.y + 0.4f}, radiusX - 1.5f, radiusY - 1.2f, kBlack);
}

} // namespace

SurfacePointer ToolbarPictures::Draw(const std::string& name, std::string& error, int scale) const
{
	// Comparing with a std::string compares the text, not the pointers held in kNames.
	auto named = std::find(kNames.begin(), kNames.end(), name);
	if (named == kNames.end()) {
		error = "no toolbar picture is called \"" + name + "\"";
		return nullptr;
	}
	constexpr int kSupersampling = 8;
	auto canvas = PictureCanvas::Create(kSize, kSize, kSupersampling, error, scale);
	if (!canvas)
		return nullptr;
	canvas->HorizontalGradient(kOlive, kBlack);
	// The index links the two arrays, so they must keep the same order: "save" is at 4, and so is
	// DrawSave.
	if (!(this->*kSubjects[named - kNames.begin()])(*canvas, error))
		return nullptr;
	return canvas->Finish(error);
}

bool ToolbarPictures::DrawQuit(PictureCanvas& canvas, std::string& error) const
{
	return canvas.DrawText(font_, "Quit", 15, {20, 20}, kGreen, error);
}

bool ToolbarPictures::DrawMirror(PictureCanvas& canvas, std::string&) const
{
	canvas.FillRect(11, 11, 18, 18, kBlue);
	// Lightens the half above the diagonal; the white line comes afterwards to cover the seam.
	canvas.FillTriangle({11, 11}, {29, 11}, {29, 29}, kLightBlue);
	canvas.StrokeLine({11, 11}, {29, 29}, 1.5f, kWhite);
	SDL_FPoint fromUpperRight[] = {{38, 2}, {28.5f, 11.5f}};
	SDL_FPoint fromLowerLeft[] = {{2, 38}, {11.5f, 28.5f}};
	canvas.StrokeArrow(fromUpperRight, 2.5f, 6, 7, kYellow);
	canvas.StrokeArrow(fromLowerLeft, 2.5f, 6, 7, kYellow);
	return true;
}

bool ToolbarPictures::DrawNew(PictureCanvas& canvas, std::string&) const
{
	for (int row = 0; row < 4; row++) {
		for (int column = 0; column < 4; column++) {
			// Centres fall at 6, 15.33, 24.66 and 33.99, so arms of 3.5 leave about 2.5 units free
			// on every side.
			float x = 6 + column * 9.33f, y = 6 + row * 9.33f;
			canvas.FillRect(x - 3.5f, y - 1, 7, 2, kBlue);
			canvas.FillRect(x - 1, y - 3.5f, 2, 7, kBlue);
		}
	}
	return true;
}

bool ToolbarPictures::DrawOpen(PictureCanvas& canvas, std::string&) const
{
	DarkOpening(canvas, {12, 33}, 10, 4.5f);
	SmallGrid(canvas, 24, 3, 13);
	// Runs from inside the hole to 1.5 units short of the sheet, level with its middle (3 + 13 / 2
	// = 9.5).
	auto curve = QuadraticCurve({12, 32}, {10, 9}, {22.5f, 9.5f});
	canvas.StrokeArrow(curve, 3, 7, 8, kRed);
	return true;
}

bool ToolbarPictures::DrawSave(PictureCanvas& canvas, std::string&) const
{
	DarkOpening(canvas, {28, 33}, 10, 4.5f);
	SmallGrid(canvas, 3, 3, 13);
	// The reverse of DrawOpen: it starts half a unit right of the sheet, and its tip at y = 30
	// lies below the rim's top edge at 28.5.
	auto curve = QuadraticCurve({16.5f, 9.5f}, {29, 9}, {28, 30});
	canvas.StrokeArrow(curve, 3, 7, 8, kPink);
	return true;
}

bool ToolbarPictures::DrawExec(PictureCanvas& canvas, std::string& error) const
{
	constexpr float kLeft = 2, kTop = 11, kCell = 6;
	canvas.FillRect(kLeft, kTop, 3 * kCell, 3 * kCell, kLightGrey);
	// Three cells need four lines. Each is centred on a cell border, and the extra unit of length
	// closes the outer corners.
	for (int line = 0; line <= 3; line++) {
		canvas.FillRect(kLeft + line * kCell - 0.5f, kTop - 0.5f, 1, 3 * kCell + 1, kDarkGrey);
		canvas.FillRect(kLeft - 0.5f, kTop + line * kCell - 0.5f, 3 * kCell + 1, 1, kDarkGrey);
	}
	// The red frames fit between the grid lines: the first cell spans 2 to 8, its frame 2.5 to
	// 7.5.
	for (int column = 0; column < 3; column++)
		canvas.FrameRect(kLeft + column * kCell + 0.5f, kTop + 0.5f, kCell - 1, kCell - 1, 1, kRed);
	canvas.FillRect(23, 16.5f, 6, 2, kWhite);
	canvas.FillRect(23, 21.5f, 6, 2, kWhite);
	return canvas.DrawText(font_, "?", 16, {34.5f, 20}, kWhite, error);
}

bool ToolbarPictures::DrawMove(PictureCanvas& canvas, std::string&) const
{
	// The middle block is lifted a little out of the row, which is what the hand is doing.
	for (float x : {2.0f, 28.0f}) {
		canvas.FillRect(x, 27, 10, 10, kYellow);
		canvas.FrameRect(x, 27, 10, 10, 1, kDarkYellow);
	}
	canvas.FillRect(14.5f, 20, 12, 13, kYellow);
	canvas.FrameRect(14.5f, 20, 12, 13, 1, kDarkYellow);
	// The hand: each part once in dark grey and a little larger, then in white, as an outline.
	struct Part {
		float x, y, width, height, radius;
	};
	// Fingers 3.2 wide stand 3.5 apart, so below the palm a 0.3 strip of the grey pass stays
	// visible between them.
	const Part parts[] = {
	    {16.5f, 0, 9, 8, 1}, // wrist
	    {13, 6, 15, 13, 4},  // palm
	    {13.5f, 14, 3.2f, 11, 1.6f}, {17, 14, 3.2f, 12, 1.6f},
	    {20.5f, 14, 3.2f, 12, 1.6f}, {24, 14, 3.2f, 11, 1.6f}, // fingers over the front
	    {10, 10, 4, 10, 2},                                    // thumb
	};
	// All grey shapes must come before any white one; otherwise one part's outline would cut
	// across its neighbour where they overlap.
	for (const Part& part : parts) {
		canvas.FillRoundedRect(part.x - 0.8f, part.y - 0.8f, part.width + 1.6f, part.height + 1.6f,
		                       part.radius + 0.8f, kDarkGrey);
	}
	for (const Part& part : parts)
		canvas.FillRoundedRect(part.x, part.y, part.width, part.height, part.radius, kWhite);
	return true;
}

bool ToolbarPictures::DrawType(PictureCanvas& canvas, std::string& error) const
{
	if (!canvas.DrawText(font_, "5.", 24, {16, 20}, kWhite, error))
		return false;
	// The stem runs from 9 to 31 and so overlaps both end bars; all three are centred on x = 32.
	canvas.FillRect(31, 9, 2, 22, kWhite);
	canvas.FillRect(28.5f, 8, 7, 1.6f, kWhite);
	canvas.FillRect(28.5f, 30.4f, 7, 1.6f, kWhite);
	return true;
}
