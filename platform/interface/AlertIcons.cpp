/*
 * Paints the alert pictures from filled ellipses, rectangles and single-pixel rows, with
 * coordinates relative to the icon's left top corner. Draw picks the painter for the type and
 * brackets it with a saved view state, so the painters set colours without restoring them. Within
 * a painter the order matters, because later shapes cover earlier ones.
 */
#include "AlertIcons.h"

#include <View.h>

#include <algorithm>
#include <cmath>

namespace AlertIcons {

namespace {

// One row of a shape that is symmetric about the vertical centre line: `halfWidth` each side.
void FillSymmetricRow(BView* view, BPoint leftTop, float row, float halfWidth)
{
	// Both line ends are drawn, hence the 1 taken off the right one: with leftTop.x 0 and
	// halfWidth 16 the row runs from 0 to 31, exactly 32 pixels.
	float centre = leftTop.x + kSize / 2;
	view->StrokeLine(BPoint(std::round(centre - halfWidth), leftTop.y + row),
	                 BPoint(std::round(centre + halfWidth) - 1, leftTop.y + row));
}

void DrawInfo(BView* view, BPoint at)
{
	view->SetHighColor(28, 84, 184);
	view->FillEllipse(BRect(at.x, at.y, at.x + 31, at.y + 31));
	view->SetHighColor(255, 255, 255);
	view->FillEllipse(BRect(at.x + 13, at.y + 5, at.x + 18, at.y + 10));
	view->FillRect(BRect(at.x + 13, at.y + 13, at.x + 18, at.y + 25));
	view->FillRect(BRect(at.x + 11, at.y + 13, at.x + 13, at.y + 14));
	view->FillRect(BRect(at.x + 11, at.y + 24, at.x + 20, at.y + 26));
}

void DrawIdea(BView* view, BPoint at)
{
	view->SetHighColor(255, 214, 40);
	view->FillEllipse(BRect(at.x + 6, at.y + 1, at.x + 25, at.y + 20));
	view->FillRect(BRect(at.x + 11, at.y + 17, at.x + 20, at.y + 23));
	view->SetHighColor(176, 128, 0);
	view->StrokeEllipse(BRect(at.x + 6, at.y + 1, at.x + 25, at.y + 20));
	view->StrokeLine(BPoint(at.x + 13, at.y + 19), BPoint(at.x + 15, at.y + 11));
	view->StrokeLine(BPoint(at.x + 18, at.y + 19), BPoint(at.x + 16, at.y + 11));
	view->SetHighColor(112, 112, 112);
	view->FillRect(BRect(at.x + 11, at.y + 24, at.x + 20, at.y + 29));
	view->SetHighColor(200, 200, 200);
	view->StrokeLine(BPoint(at.x + 11, at.y + 26), BPoint(at.x + 20, at.y + 26));
	view->SetHighColor(70, 70, 70);
	view->FillRect(BRect(at.x + 14, at.y + 30, at.x + 17, at.y + 31));
}

void DrawWarning(BView* view, BPoint at)
{
	// The dark triangle goes first and the yellow one on top leaves its border. At the same row
	// the yellow half width is 2.5 smaller: at row 28 it is 12.5 against 15.
	view->SetHighColor(96, 72, 0);
	for (float row = 1; row < 31; row++)
		FillSymmetricRow(view, at, row, row / 2 + 1);
	view->SetHighColor(255, 206, 20);
	for (float row = 4; row < 29; row++)
		FillSymmetricRow(view, at, row, (row - 3) / 2);
	view->SetHighColor(0, 0, 0);
	view->FillRect(BRect(at.x + 15, at.y + 10, at.x + 16, at.y + 21));
	view->FillRect(BRect(at.x + 15, at.y + 24, at.x + 16, at.y + 26));
}

void DrawStop(BView* view, BPoint at)
{
	view->SetHighColor(200, 24, 24);
	for (float row = 0; row < 32; row++) {
		// Distance to the nearer of the top and bottom rows. The half width grows from 7 at row 0
		// to 16 at row 9, stays there through row 22 and shrinks back to 7 at row 31, which cuts
		// the corners.
		float fromEdge = std::min(row, 31 - row);
		FillSymmetricRow(view, at, row, std::min(16.0f, 7 + fromEdge));
	}
	view->SetHighColor(255, 255, 255);
	view->FillRect(BRect(at.x + 6, at.y + 13, at.x + 25, at.y + 18));
}

} // namespace

void Draw(BView* view, alert_type type, BPoint leftTop)
{
	// Colours and drawing mode set below are undone by PopState, so every path must reach it; that
	// is why the cases break rather than return.
	view->PushState();
	view->SetDrawingMode(B_OP_COPY);
	switch (type) {
	case B_INFO_ALERT:
		DrawInfo(view, leftTop);
		break;
	case B_IDEA_ALERT:
		DrawIdea(view, leftTop);
		break;
	case B_WARNING_ALERT:
		DrawWarning(view, leftTop);
		break;
	case B_STOP_ALERT:
		DrawStop(view, leftTop);
		break;
	default:
		break;
	}
	view->PopState();
}

} // namespace AlertIcons
