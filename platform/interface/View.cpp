/*
 * Keeps the tree of views in a window: parent and child links, frames, scrolling, visibility and
 * the conversion between coordinate systems. A view's coordinates reach the window by adding each
 * ancestor's frame corner and subtracting its scroll, which OffsetInWindow does; ToWindow adds the
 * drawing origin as well. Changes to an attached view are reported to its window through
 * ViewTreeChanged and followed by an Invalidate where pixels change. Joining and leaving a window
 * run recursively through AttachTo and DetachFromWindow, which call the hooks in a fixed order.
 */
#include <View.h>

#include <Bitmap.h>
#include <Cursor.h>
#include <Message.h>
#include <Painter.h>
#include <ScrollBar.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "server/ServerConnection.h"

// The resizing mode lives in the low 16 bits and the flags in the high 16; each argument is masked
// to its own half.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode & 0xffff), fFlags(flags & ~0xffffu)
{
	fState.font = *be_plain_font;
}

// Leaves the parent first, then deletes the children, which the view owns. By now the derived part
// is gone, so the detach hooks called for this view are BView's own, while those of its children
// still run in full.
BView::~BView()
{
	if (fParent != nullptr)
		RemoveSelf();
	// Works on a copy of the list. Clearing fParent keeps the child's destructor from calling
	// RemoveSelf on a parent that is being destroyed.
	for (BView* child : std::vector<BView*>(fChildren)) {
		child->fParent = nullptr;
		delete child;
	}
}

// ---- the tree

void BView::AddChild(BView* child, BView* before)
{
	// A child that already has a parent is ignored and must be removed from it first.
	if (child == nullptr || child->fParent != nullptr || child == this)
		return;
	// A null `before`, or one that is not a child here, is not found, so the child goes to the
	// end.
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(position, child);
	child->fParent = this;
	if (fWindow != nullptr) {
		child->AttachTo(fWindow);
		fWindow->ViewTreeChanged();
		child->Invalidate();
	}
}

bool BView::RemoveChild(BView* child)
{
	if (child == nullptr || child->fParent != this)
		return false;
	return child->RemoveSelf();
}

// Unlinks the view without deleting it; afterwards it belongs to the caller.
bool BView::RemoveSelf()
{
	if (fParent == nullptr)
		return false;
	BWindow* window = fWindow;
	// The area must be worked out while the parent links still stand. The origin is taken off
	// again because ToWindow adds it, while the bounds do not move with it.
	BRect area = window != nullptr
	                 ? ToWindow(Bounds()).OffsetByCopy(-fState.origin.x, -fState.origin.y)
	                 : BRect();
	// Detaching comes before the unlinking, so the hooks can still reach the parent and the
	// window.
	if (window != nullptr)
		DetachFromWindow();
	auto& siblings = fParent->fChildren;
	siblings.erase(std::find(siblings.begin(), siblings.end(), this));
	fParent = nullptr;
	if (window != nullptr) {
		window->ViewTreeChanged();
		window->InvalidateWindowRect(area);
	}
	return true;
}

BView* BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= CountChildren())
		return nullptr;
	return fChildren[index];
}

BView* BView::NextSibling() const
{
	if (fParent == nullptr)
		return nullptr;
	auto& siblings = fParent->fChildren;
	auto found = std::find(siblings.begin(), siblings.end(), this);
	return found + 1 < siblings.end() ? *(found + 1) : nullptr;
}

BView* BView::PreviousSibling() const
{
	if (fParent == nullptr)
		return nullptr;
	auto& siblings = fParent->fChildren;
	auto found = std::find(siblings.begin(), siblings.end(), this);
	return found > siblings.begin() ? *(found - 1) : nullptr;
}

// Searches depth first: a child, then all below it, then the next child. The view's own name is
// not compared, and with duplicate names the first one met wins.
BView* BView::FindView(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	for (BView* child : fChildren) {
		if (child->Name() != nullptr && std::strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

// AttachedToWindow runs from the parent down, with the window already set; AllAttached runs once
// everything below the view is attached.
void BView::AttachTo(BWindow* window)
{
	fWindow = window;
	window->AddHandler(this);
	AttachedToWindow();
	for (BView* child : fChildren)
		child->AttachTo(window);
	AllAttached();
}

// The reverse of AttachTo: children go first, and fWindow is cleared last because the hooks and
// the two calls to the window still need it.
void BView::DetachFromWindow()
{
	for (BView* child : fChildren)
		child->DetachFromWindow();
	DetachedFromWindow();
	AllDetached();
	fWindow->ViewDetached(this);
	fWindow->RemoveHandler(this);
	fWindow = nullptr;
}

// ---- hooks

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyDown(const char*, int32) {}
void BView::KeyUp(const char*, int32) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::Pulse() {}
void BView::WindowActivated(bool) {}

void BView::MessageReceived(BMessage* message)
{
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		ScrollByWheel(message);
		return;
	}
	BHandler::MessageReceived(message);
}

// Hands the wheel to this view's scroll bars. Without any, the message climbs through each
// parent's MessageReceived until a view with a bar takes it, or is dropped at the top.
void BView::ScrollByWheel(BMessage* message)
{
	if (fHorizontalBar == nullptr && fVerticalBar == nullptr) {
		// A view without bars of its own lets the first scrolled parent take the wheel.
		if (fParent != nullptr)
			fParent->MessageReceived(message);
		return;
	}
	float dx = 0, dy = 0;
	message->FindFloat("be:wheel_delta_x", &dx);
	message->FindFloat("be:wheel_delta_y", &dy);
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	// Shift turns a plain wheel sideways, as desktop programs do.
	if ((modifiers & B_SHIFT_KEY) != 0 && dx == 0) {
		// Applies only when there is no sideways movement already, so a wheel that reports both
		// directions keeps them.
		dx = dy;
		dy = 0;
	}
	if (fHorizontalBar != nullptr)
		fHorizontalBar->ScrollByWheel(dx);
	if (fVerticalBar != nullptr)
		fVerticalBar->ScrollByWheel(dy);
}

void BView::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr)
		*width = fFrame.Width();
	if (height != nullptr)
		*height = fFrame.Height();
}

void BView::ResizeToPreferred()
{
	float width = 0, height = 0;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BView::MakeFocus(bool focus)
{
	if (fWindow != nullptr)
		fWindow->SetFocusView(this, focus);
}

bool BView::IsFocus() const
{
	return fWindow != nullptr && fWindow->CurrentFocus() == this;
}

void BView::SetFlags(uint32 flags)
{
	fFlags = flags & ~0xffffu;
	if (fWindow != nullptr)
		fWindow->ViewTreeChanged();
}

void BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode & 0xffff;
}

// Hide and Show are counted: after two calls of Hide, only the second Show brings the view back. A
// Show too many is ignored and does not make the count negative.
void BView::Show()
{
	if (fHideLevel > 0 && --fHideLevel == 0 && fWindow != nullptr) {
		fWindow->ViewTreeChanged();
		Invalidate();
	}
}

void BView::Hide()
{
	if (fHideLevel++ == 0 && fWindow != nullptr) {
		Invalidate();
		fWindow->ViewTreeChanged();
	}
}

// A view counts as hidden when any of its ancestors is, even if it was never hidden itself.
bool BView::IsHidden() const
{
	for (const BView* view = this; view != nullptr; view = view->fParent) {
		if (view->fHideLevel > 0)
			return true;
	}
	return false;
}

// ---- geometry

BRect BView::Bounds() const
{
	// Scrolling moves the bounds, not the frame: a frame 99 wide and 49 high, scrolled to (0, 20),
	// has bounds from (0, 20) to (99, 69).
	return BRect(fScroll.x, fScroll.y, fScroll.x + fFrame.Width(), fScroll.y + fFrame.Height());
}

void BView::ScrollTo(BPoint where)
{
	if (where == fScroll)
		return;
	fScroll = where;
	if (fWindow != nullptr) {
		fWindow->ViewTreeChanged();
		Invalidate();
	}
}

void BView::MoveTo(BPoint where)
{
	MoveBy(where.x - fFrame.left, where.y - fFrame.top);
}

// Invalidates before and after the move, so that both the place left and the place taken are
// redrawn.
void BView::MoveBy(float dx, float dy)
{
	if (dx == 0 && dy == 0)
		return;
	if (fWindow != nullptr)
		Invalidate();
	fFrame.OffsetBy(dx, dy);
	if (fWindow != nullptr) {
		fWindow->ViewTreeChanged();
		Invalidate();
		if (fFlags & B_FRAME_EVENTS)
			FrameMoved(fFrame.LeftTop());
	}
}

void BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}

// Takes the change in size because the children's edges are shifted by that amount. They are laid
// out before FrameResized, so the hook sees them in their new places.
void BView::ResizeBy(float dx, float dy)
{
	if (dx == 0 && dy == 0)
		return;
	if (fWindow != nullptr)
		Invalidate();
	fFrame.right += dx;
	fFrame.bottom += dy;
	LayoutChildren(dx, dy);
	if (fWindow != nullptr) {
		fWindow->ViewTreeChanged();
		Invalidate();
		if (fFlags & B_FRAME_EVENTS)
			FrameResized(fFrame.Width(), fFrame.Height());
	}
}

void BView::LayoutChildren(float dx, float dy)
{
	for (BView* child : fChildren)
		child->FollowParent(dx, dy);
}

// Adjusts the frame to a parent that grew by dx and dy, then passes its own growth on to its
// children. Redrawing is left to the ResizeBy that started the layout.
void BView::FollowParent(float dx, float dy)
{
	// Each edge keeps its distance to the parent's edge its mode names, or to the middle.
	auto shift = [](uint32 rule, float delta) {
		switch (rule) {
		case _VIEW_RIGHT_:
		case _VIEW_BOTTOM_:
			return delta;
		case _VIEW_CENTER_:
			return delta / 2;
		// An edge tied to the parent's left or top stays where it is, as the parent's coordinates
		// start there.
		default:
			return 0.0f;
		}
	};
	uint32 mode = fResizingMode;
	BRect frame = fFrame;
	// Each edge has four bits of the mode. When the parent grows by 50, a left edge held left and
	// a right edge held right widen the view by 50; with both held to the centre, it moves by 25
	// and keeps its width.
	frame.left += shift((mode >> 12) & 0xf, dx);
	frame.top += shift((mode >> 8) & 0xf, dy);
	frame.right += shift((mode >> 4) & 0xf, dx);
	frame.bottom += shift(mode & 0xf, dy);
	bool moved = frame.LeftTop() != fFrame.LeftTop();
	float grownX = frame.Width() - fFrame.Width();
	float grownY = frame.Height() - fFrame.Height();
	fFrame = frame;
	if (grownX != 0 || grownY != 0)
		LayoutChildren(grownX, grownY);
	if (fWindow != nullptr && (fFlags & B_FRAME_EVENTS)) {
		if (moved)
			FrameMoved(fFrame.LeftTop());
		if (grownX != 0 || grownY != 0)
			FrameResized(fFrame.Width(), fFrame.Height());
	}
}

// Shifts the drawing coordinates only; Bounds and the places of the children stay the same.
void BView::SetOrigin(BPoint origin)
{
	fState.origin = origin;
	if (fWindow != nullptr)
		fWindow->ClippingChanged();
}

// For a view at (10, 10) in a top view at (5, 5) that is scrolled to (0, 20), the result is (15,
// -5). The drawing origin is not included.
BPoint BView::OffsetInWindow() const
{
	BPoint offset;
	for (const BView* view = this; view != nullptr; view = view->fParent)
		offset += view->fFrame.LeftTop() - view->fScroll;
	return offset;
}

BRect BView::ToWindow(BRect rect) const
{
	BPoint shift = OffsetInWindow() + fState.origin;
	return rect.OffsetByCopy(shift.x, shift.y);
}

// The part of the view open to its own drawing, in window coordinates: its bounds cut by every
// ancestor's bounds, less the frames of its shown children. It is empty for a view that is hidden
// or in no window. Overlapping siblings are not taken out.
BRegion BView::VisibleRegion() const
{
	BRegion visible;
	if (fWindow == nullptr || IsHidden())
		return visible;
	BPoint offset = OffsetInWindow();
	BRect area = Bounds().OffsetByCopy(offset.x, offset.y);
	// Taking this view's own step off its offset leaves the parent's; the loop does the same for
	// each ancestor in turn.
	BPoint parentOffset = offset - (fFrame.LeftTop() - fScroll);
	for (const BView* parent = fParent; parent != nullptr; parent = parent->fParent) {
		area = area & parent->Bounds().OffsetByCopy(parentOffset.x, parentOffset.y);
		parentOffset -= parent->fFrame.LeftTop() - parent->fScroll;
	}
	if (!area.IsValid())
		return visible;
	visible.Set(area);
	for (const BView* child : fChildren) {
		if (child->fHideLevel == 0)
			visible.Exclude(child->fFrame.OffsetByCopy(offset.x, offset.y));
	}
	return visible;
}

void BView::ConvertToScreen(BPoint* point) const
{
	*point = ConvertToScreen(*point);
}

// Without a window the result stays in the coordinates of the topmost ancestor.
BPoint BView::ConvertToScreen(BPoint point) const
{
	BPoint inWindow = ToWindow(point);
	return fWindow != nullptr ? fWindow->ConvertToScreen(inWindow) : inWindow;
}

void BView::ConvertFromScreen(BPoint* point) const
{
	*point = ConvertFromScreen(*point);
}

BPoint BView::ConvertFromScreen(BPoint point) const
{
	BPoint inWindow = fWindow != nullptr ? fWindow->ConvertFromScreen(point) : point;
	// Undoes ToWindow, so the origin has to come off here as well.
	return inWindow - OffsetInWindow() - fState.origin;
}

void BView::ConvertToScreen(BRect* rect) const
{
	*rect = ConvertToScreen(*rect);
}

BRect BView::ConvertToScreen(BRect rect) const
{
	// Conversion only shifts, so moving the left top corner is enough and the size is kept.
	BPoint leftTop = ConvertToScreen(rect.LeftTop());
	return rect.OffsetToCopy(leftTop.x, leftTop.y);
}

void BView::ConvertFromScreen(BRect* rect) const
{
	*rect = ConvertFromScreen(*rect);
}

BRect BView::ConvertFromScreen(BRect rect) const
{
	BPoint leftTop = ConvertFromScreen(rect.LeftTop());
	return rect.OffsetToCopy(leftTop.x, leftTop.y);
}

void BView::ConvertToParent(BPoint* point) const
{
	*point = ConvertToParent(*point);
}

// Includes the drawing origin, as the screen conversions do; ConvertFromParent takes the same
// terms off again.
BPoint BView::ConvertToParent(BPoint point) const
{
	return point - fScroll + fFrame.LeftTop() + fState.origin;
}

void BView::ConvertFromParent(BPoint* point) const
{
	*point = ConvertFromParent(*point);
}

BPoint BView::ConvertFromParent(BPoint point) const
{
	return point + fScroll - fFrame.LeftTop() - fState.origin;
}

void BView::ConvertToParent(BRect* rect) const
{
	*rect = ConvertToParent(*rect);
}

BRect BView::ConvertToParent(BRect rect) const
{
	BPoint leftTop = ConvertToParent(rect.LeftTop());
	return rect.OffsetToCopy(leftTop.x, leftTop.y);
}

void BView::ConvertFromParent(BRect* rect) const
{
	*rect = ConvertFromParent(*rect);
}

BRect BView::ConvertFromParent(BRect rect) const
{
	BPoint leftTop = ConvertFromParent(rect.LeftTop());
	return rect.OffsetToCopy(leftTop.x, leftTop.y);
}

// ---- input

void BView::GetMouse(BPoint* location, uint32* buttons, bool)
{
	// Asks for the pointer as it is now, not as it was when the message being handled was sent.
	// The location is given without the drawing origin, in the coordinates of Bounds.
	BPoint screen = ServerConnection::PointerPosition();
	if (location != nullptr) {
		BPoint inWindow = fWindow != nullptr ? fWindow->ConvertFromScreen(screen) : screen;
		*location = inWindow - OffsetInWindow();
	}
	if (buttons != nullptr)
		*buttons = ServerConnection::PointerButtons();
}

void BView::DragMessage(BMessage* message, BRect rect, BHandler*)
{
	if (message == nullptr || fWindow == nullptr)
		return;
	// The rectangle is in drawing coordinates, so the outline starts over what was drawn there.
	fWindow->StartDrag(*message, fWindow->ConvertToScreen(ToWindow(rect)));
}

// Drags an outline of the bitmap's size, placed so that `offset` within it lies under the pointer.
// A pointer at (50, 40) with offset (5, 5) puts its corner at (45, 35) when the origin is zero.
void BView::DragMessage(BMessage* message, BBitmap* bitmap, BPoint offset, BHandler* replyTo)
{
	if (bitmap == nullptr)
		return;
	BPoint pointer;
	GetMouse(&pointer, nullptr);
	// The origin is taken off because the other DragMessage adds it through ToWindow.
	BRect outline = bitmap->Bounds().OffsetToCopy(pointer.x - offset.x - fState.origin.x,
	                                              pointer.y - offset.y - fState.origin.y);
	// The bitmap is owned here from the call on, and only its size was needed; the caller must not
	// use it afterwards.
	delete bitmap;
	DragMessage(message, outline, replyTo);
}

// Null drops the view's own cursor shape.
void BView::SetViewCursor(const BCursor* cursor, bool)
{
	fCursor = cursor != nullptr ? cursor->Shape() : nullptr;
	if (fWindow != nullptr)
		fWindow->ViewCursorChanged(this);
}

BScrollBar* BView::ScrollBar(orientation direction) const
{
	return direction == B_HORIZONTAL ? fHorizontalBar : fVerticalBar;
}

// Records the bar that ScrollByWheel will use, or null for none. The view does not own it and does
// not delete it.
void BView::SetScrollBarFor(orientation direction, BScrollBar* bar)
{
	if (direction == B_HORIZONTAL)
		fHorizontalBar = bar;
	else
		fVerticalBar = bar;
}
