// BView's drawing state and drawing calls: everything goes straight into the window's
// framebuffer through the window's painter, clipped as the window computes it for this view.
#include <View.h>

#include <Bitmap.h>
#include <Painter.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- drawing state

void BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	// These two values take effect at the next drawing call, when PreparePainter hands them to the
	// painter. They count only in the drawing modes that blend.
	fState.alphaSource = srcAlpha;
	fState.alphaFunction = alphaFunc;
}

void BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
	// Either pointer may be null when the caller wants just one of the two values.
	if (srcAlpha != nullptr)
		*srcAlpha = fState.alphaSource;
	if (alphaFunc != nullptr)
		*alphaFunc = fState.alphaFunction;
}

// Null leaves the current font as it is. With a partial mask only the chosen properties are taken
// from the given font and the rest of the view's font stays.
void BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == nullptr)
		return;
	if (mask == B_FONT_ALL)
		fState.font = *font;
	else
		fState.font.SetPropertiesFrom(*font, mask);
}

void BView::GetFont(BFont* font) const
{
	if (font != nullptr)
		*font = fState.font;
}

void BView::SetFontSize(float size)
{
	fState.font.SetSize(size);
}

// Measures with the view's own font and needs no painter, so it also works before the view is in a
// window.
float BView::StringWidth(const char* text) const
{
	return fState.font.StringWidth(text);
}

float BView::StringWidth(const char* text, int32 length) const
{
	return fState.font.StringWidth(text, length);
}

void BView::GetFontHeight(font_height* height) const
{
	fState.font.GetHeight(height);
}

void BView::ConstrainClippingRegion(BRegion* region)
{
	// The flag is kept apart from the region because an empty region is still a constraint, one
	// that leaves nothing to draw on, while null means no constraint. The region is copied, so
	// later changes to the caller's object have no effect here.
	fState.constrained = region != nullptr;
	fState.clipping = region != nullptr ? *region : BRegion();
	if (fWindow != nullptr)
		fWindow->ClippingChanged();
}

void BView::GetClippingRegion(BRegion* region) const
{
	if (region == nullptr)
		return;
	// The visible part comes in window coordinates and is shifted back to the view's before it
	// meets the constraint. With the view at (10, 20) in the window and an origin of (5, 0), the
	// window point (15, 20) becomes (0, 0).
	BRegion visible = VisibleRegion();
	BPoint shift = OffsetInWindow() + fState.origin;
	visible.OffsetBy(-shift);
	if (fState.constrained)
		visible.IntersectWith(&fState.clipping);
	*region = visible;
}

void BView::PushState()
{
	// Saves a copy; the current state stays in force until it is changed. Pen, font, origin and
	// clipping are saved along with the colors.
	fSavedStates.push_back(fState);
}

void BView::PopState()
{
	// A pop without a matching push changes nothing.
	if (fSavedStates.empty())
		return;
	fState = fSavedStates.back();
	fSavedStates.pop_back();
	// The restored state may bring another origin or clipping constraint, so the window is told,
	// as in ConstrainClippingRegion.
	if (fWindow != nullptr)
		fWindow->ClippingChanged();
}

// ---- drawing

FramebufferPainter* BView::PreparePainter()
{
	// Null means there is nothing to draw on, and the callers then skip both the painting and
	// AfterDrawing.
	if (fWindow == nullptr)
		return nullptr;
	FramebufferPainter* painter = fWindow->PainterFor(this);
	if (painter == nullptr)
		return nullptr;
	// The painter belongs to the window and may still hold another view's settings, so the state
	// is handed over before each drawing call. The font is left out; DrawString sets it itself.
	painter->SetHighColor(fState.high);
	painter->SetLowColor(fState.low);
	painter->SetDrawingMode(fState.mode);
	painter->SetBlendingMode(fState.alphaSource, fState.alphaFunction);
	painter->SetPenSize(fState.penSize);
	return painter;
}

void BView::AfterDrawing(BRect windowRect)
{
	// Call this only after PreparePainter returned a painter: fWindow is used without a check. The
	// rectangle is in window coordinates.
	fWindow->DrewInto(windowRect);
}

void BView::FillRect(BRect rect, pattern fill)
{
	// The pattern of most drawing calls: get the painter, draw in window coordinates, then report
	// the touched area to the window.
	if (FramebufferPainter* painter = PreparePainter()) {
		painter->FillRect(ToWindow(rect), fill);
		AfterDrawing(ToWindow(rect));
	}
}

void BView::StrokeRect(BRect rect, pattern stroke)
{
	if (FramebufferPainter* painter = PreparePainter()) {
		painter->StrokeRect(ToWindow(rect), stroke);
		AfterDrawing(ToWindow(rect));
	}
}

void BView::StrokeLine(BPoint end, pattern stroke)
{
	StrokeLine(fState.pen, end, stroke);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern stroke)
{
	// The pen moves even when nothing can be drawn, so a chain of StrokeLine(end) calls continues
	// from the same points either way.
	fState.pen = end;
	if (FramebufferPainter* painter = PreparePainter()) {
		painter->StrokeLine(ToWindow(start), ToWindow(end), stroke);
		// The pen reaches past the end points, so the reported area grows by its size, rounded up.
		// A line from (10, 0) to (0, 0) with pen size 1.5 reports (-2, -2) to (12, 2); min and max
		// sort out the direction.
		float grow = std::ceil(fState.penSize);
		BRect area(std::min(start.x, end.x) - grow, std::min(start.y, end.y) - grow,
		           std::max(start.x, end.x) + grow, std::max(start.y, end.y) + grow);
		AfterDrawing(ToWindow(area));
	}
}

void BView::FillEllipse(BRect rect, pattern fill)
{
	if (FramebufferPainter* painter = PreparePainter()) {
		painter->FillEllipse(ToWindow(rect), fill);
		AfterDrawing(ToWindow(rect));
	}
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern fill)
{
	// A center of (50, 40) with radii 20 and 10 gives the rectangle (30, 30, 70, 50).
	FillEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius),
	    fill);
}

void BView::StrokeEllipse(BRect rect, pattern stroke)
{
	if (FramebufferPainter* painter = PreparePainter()) {
		painter->StrokeEllipse(ToWindow(rect), stroke);
		AfterDrawing(ToWindow(rect));
	}
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern stroke)
{
	StrokeEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius),
	    stroke);
}

void BView::FillRegion(BRegion* region, pattern fill)
{
	if (region == nullptr)
		return;
	if (FramebufferPainter* painter = PreparePainter()) {
		// Works on a copy, since the shift to window coordinates would otherwise change the
		// caller's region. The area reported afterwards is the region's bounding box.
		BRegion inWindow = *region;
		inWindow.OffsetBy(OffsetInWindow() + fState.origin);
		painter->FillRegion(&inWindow, fill);
		AfterDrawing(inWindow.Frame());
	}
}

void BView::InvertRect(BRect rect)
{
	if (FramebufferPainter* painter = PreparePainter()) {
		painter->InvertRect(ToWindow(rect));
		AfterDrawing(ToWindow(rect));
	}
}

void BView::DrawString(const char* text, const escapement_delta* delta)
{
	// Null text counts as length 0, which the full version below turns into a mere pen move.
	DrawString(text, text != nullptr ? static_cast<int32>(std::strlen(text)) : 0, fState.pen,
	           delta);
}

void BView::DrawString(const char* text, BPoint where, const escapement_delta* delta)
{
	DrawString(text, text != nullptr ? static_cast<int32>(std::strlen(text)) : 0, where, delta);
}

void BView::DrawString(const char* text, int32 length, const escapement_delta* delta)
{
	DrawString(text, length, fState.pen, delta);
}

void BView::DrawString(const char* text, int32 length, BPoint where, const escapement_delta* delta)
{
	// Nothing to draw still places the pen at the requested point.
	if (text == nullptr || length <= 0) {
		fState.pen = where;
		return;
	}
	FramebufferPainter* painter = PreparePainter();
	// Without a painter the pen still advances, by the width the font measures.
	if (painter == nullptr) {
		fState.pen = where + BPoint(fState.font.StringWidth(text, length), 0);
		return;
	}
	painter->SetFont(fState.font);
	BPoint start = ToWindow(where);
	// The painter works in window coordinates but returns a distance, so it can be added to
	// `where` in view coordinates without converting.
	BPoint advance = painter->DrawString(text, length, start, delta);
	fState.pen = where + advance;
	font_height height;
	fState.font.GetHeight(&height);
	// Covers the line from ascent to descent with two pixels to spare on each side. A start of
	// (100, 50), ascent 9.3, descent 2.1 and advance 40 give (98, 38, 142, 55).
	AfterDrawing(BRect(start.x - 2, start.y - std::ceil(height.ascent) - 2, start.x + advance.x + 2,
	                   start.y + std::ceil(height.descent) + 2));
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, fState.pen);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr)
		return;
	// Moves the bounds so that their left top lands on `where`, whatever corner they start from.
	// The size is unchanged, so the bitmap is drawn unscaled.
	BRect bounds = bitmap->Bounds();
	DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where.x, where.y));
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap != nullptr)
		DrawBitmap(bitmap, bitmap->Bounds(), destination);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap == nullptr)
		return;
	if (FramebufferPainter* painter = PreparePainter()) {
		// The source stays in the bitmap's own coordinates; only the destination is converted.
		painter->DrawBitmap(bitmap, source, ToWindow(destination));
		AfterDrawing(ToWindow(destination));
	}
}

void BView::Invalidate(BRect rect)
{
	if (fWindow == nullptr || !rect.IsValid())
		return;
	BPoint offset = OffsetInWindow();
	// The origin shifts the rectangle but not the view's edges, and the intersection keeps the
	// update from spilling over them. With the view 100 pixels wide at x = 10 and no origin, a
	// rectangle from x = 90 to 120 becomes 100 to 130 and is cut at 109.
	fWindow->InvalidateWindowRect(ToWindow(rect) & Bounds().OffsetByCopy(offset.x, offset.y));
}

void BView::Invalidate()
{
	if (fWindow == nullptr)
		return;
	// The whole view, wherever its origin stands, children included.
	BPoint offset = OffsetInWindow();
	fWindow->InvalidateWindowRect(Bounds().OffsetByCopy(offset.x, offset.y));
}

void BView::Sync() const
{
	if (fWindow != nullptr)
		fWindow->Sync();
}

void BView::Flush() const
{
	if (fWindow != nullptr)
		fWindow->Flush();
}
