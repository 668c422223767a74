// BWindow's message dispatch: input routed to its views, frame notifications, the coalesced
// update that paints invalidated parts, and the hand-over of drawn pixels to the display server.
#include <Window.h>

#include <AppDefs.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <View.h>

#include <cstring>

#include "WindowServerLink.h"
#include "WindowSurface.h"
#include "server/ServerConnection.h"

// Sends each message to its handler by code, and passes the codes it has no case for to BLooper
// with the given target. Whichever way a message goes, Present runs at the end, so all that its
// handlers drew is shown together.
void BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	switch (message->what) {
	case B_MOUSE_DOWN:
	case B_MOUSE_UP:
		HandleMouse(message);
		break;
	case B_MOUSE_MOVED: {
		BPoint where;
		message->FindPoint("where", &where);
		HandleMouseMoved(message, where);
		break;
	}
	case B_MOUSE_WHEEL_CHANGED: {
		// The view under the pointer scrolls; it passes what it does not use to its parents.
		BPoint where;
		message->FindPoint("where", &where);
		BView* view = FindView(where);
		BLooper::DispatchMessage(message, view != nullptr ? view : fTopView);
		break;
	}
	case B_KEY_DOWN:
	case B_KEY_UP:
		HandleKey(message);
		break;
	case B_WINDOW_ACTIVATED: {
		bool active = false;
		message->FindBool("active", &active);
		WindowActivated(active);
		// Walks the view tree with a stack of its own instead of recursion. A view's children are
		// read after its hook has run, so children the hook adds are told too.
		std::vector<BView*> pending = {fTopView};
		while (!pending.empty()) {
			BView* view = pending.back();
			pending.pop_back();
			view->WindowActivated(active);
			pending.insert(pending.end(), view->fChildren.begin(), view->fChildren.end());
		}
		break;
	}
	case B_WINDOW_MOVED:
		HandleMove(message);
		break;
	case B_WINDOW_RESIZED:
		HandleResize(message);
		break;
	case B_MINIMIZE: {
		// A message without the field minimizes.
		bool minimize = true;
		message->FindBool("minimize", &minimize);
		Minimize(minimize);
		break;
	}
	case B_ZOOM:
		Zoom();
		break;
	case B_PULSE:
		HandlePulse();
		break;
	case B_WINDOW_UPDATE_REQUESTED:
		// Cleared before painting, so that a Draw hook which invalidates something posts a fresh
		// request. Cleared afterwards, the flag would swallow that request and the new dirty part
		// would wait.
		fUpdatePending = false;
		PaintUpdate();
		break;
	case kWindowDropMessage:
		HandleDrop(message);
		break;
	default:
		BLooper::DispatchMessage(message, target);
		break;
	}
	Present();
}

void BWindow::HandleMouse(BMessage* message)
{
	BPoint where;
	message->FindPoint("where", &where);
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);
	BView* view;
	if (message->what == B_MOUSE_DOWN) {
		view = FindView(where);
		if (view == nullptr)
			view = fTopView;
		// Remembered so that moves and the release still reach this view when the pointer has left
		// it.
		fPressedView = view;
	} else {
		view = fPressedView != nullptr ? fPressedView : FindView(where);
		// The hold ends only with the last button: releasing one of two leaves buttons non-zero,
		// and the second release goes to the same view.
		if (buttons == 0)
			fPressedView = nullptr;
		if (view == nullptr)
			view = fTopView;
	}
	// The view gets the point in its own coordinates, without its origin's shift.
	BPoint local = where - view->OffsetInWindow();
	// With the point at (50, 40) in the window and the view at (20, 10), the view gets (30, 30).
	message->ReplacePoint("where", local);
	message->AddPoint("be:view_where", local);
	if (message->what == B_MOUSE_DOWN)
		view->MouseDown(local);
	else
		view->MouseUp(local);
}

void BWindow::SendViewTransit(BView* view, BPoint windowPoint, uint32 transit,
                              const BMessage* dragMessage)
{
	view->MouseMoved(windowPoint - view->OffsetInWindow(), transit, dragMessage);
}

void BWindow::HandleMouseMoved(BMessage* message, BPoint where)
{
	// Outside the window no view counts as under the pointer, so the view that was there gets its
	// exit below. A message without the field counts as inside.
	bool inside = true;
	message->FindBool("_inside", &inside);
	BView* under = nullptr;
	if (inside) {
		under = FindView(where);
		if (under == nullptr)
			under = fTopView;
	}
	if (under != fMouseView) {
		BView* left = fMouseView;
		// Set before the hooks run, so that they already see the new state.
		fMouseView = under;
		if (left != nullptr)
			SendViewTransit(left, where, B_EXITED_VIEW, nullptr);
		// The exit hook may have changed fMouseView; the enter is sent only if it still names this
		// view.
		if (fMouseView == under && under != nullptr)
			SendViewTransit(under, where, B_ENTERED_VIEW, nullptr);
	} else if (under != nullptr) {
		SendViewTransit(under, where, B_INSIDE_VIEW, nullptr);
	}
	// The view holding a press hears of the pointer wherever it goes, until the release.
	if (fPressedView != nullptr && fPressedView != fMouseView && fPressedView->fWindow == this)
		SendViewTransit(fPressedView, where, B_OUTSIDE_VIEW, nullptr);
	UpdateCursorFor(where);
}

BMenuBar* BWindow::KeyMenuBar() const
{
	std::vector<BView*> pending = {fTopView};
	// The vector is a queue, so the search goes level by level and the bar nearest the top view
	// wins. It is walked by index because inserting may move its storage and would invalidate an
	// iterator.
	for (size_t next = 0; next < pending.size(); next++) {
		if (auto* bar = dynamic_cast<BMenuBar*>(pending[next]))
			return bar;
		pending.insert(pending.end(), pending[next]->fChildren.begin(),
		               pending[next]->fChildren.end());
	}
	return nullptr;
}

// F10 opens the menus, and a key with Alt (the command key), or with Ctrl as desktop users type
// it, chooses the item whose shortcut it is, wherever the focus stands; such keys never reach
// the focus view. Ctrl keys that are no shortcut go on to the focus view.
bool BWindow::HandleMenuKey(BMessage* message, const char* bytes)
{
	BMenuBar* bar = KeyMenuBar();
	// Only single-byte keys can be menu keys. The empty string is ruled out first, which makes
	// reading bytes[1] valid.
	if (bar == nullptr || bar->IsHidden() || bytes[0] == '\0' || bytes[1] != '\0')
		return false;
	int32 key = 0, modifiers = 0;
	message->FindInt32("key", &key);
	message->FindInt32("modifiers", &modifiers);
	// All function keys share one byte, so the key code must tell F10 from the others.
	if (bytes[0] == B_FUNCTION_KEY && key == B_F10_KEY) {
		bar->ToggleFromKeyboard();
		return true;
	}
	if ((modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) == 0)
		return false;
	BMenuItem* item = bar->FindShortcut(bytes[0], static_cast<uint32>(modifiers));
	if (item == nullptr)
		return false;
	// A disabled item still uses up its shortcut: nothing is invoked, but the key does not go on
	// to the focus view.
	if (item->IsEnabled()) {
		bar->CloseMenus();
		item->Invoke();
	}
	return true;
}

void BWindow::HandleKey(BMessage* message)
{
	const char* bytes = nullptr;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr)
		return;
	if (message->what == B_KEY_DOWN && HandleMenuKey(message, bytes))
		return;
	if (fFocus == nullptr)
		return;
	// Counts bytes, not characters: a two-byte UTF-8 character gives 2.
	int32 length = static_cast<int32>(std::strlen(bytes));
	if (message->what == B_KEY_DOWN)
		fFocus->KeyDown(bytes, length);
	else
		fFocus->KeyUp(bytes, length);
}

void BWindow::HandleDrop(BMessage* message)
{
	BMessage dropped;
	if (message->FindMessage("message", &dropped) != B_OK)
		return;
	BPoint where, screen;
	message->FindPoint("where", &where);
	message->FindPoint("screen_where", &screen);
	// AddPoint appends to a field that already exists, and lookups read the first value, so a
	// point left from an earlier drop must go first.
	dropped.RemoveName("_drop_point_");
	dropped.AddPoint("_drop_point_", screen);
	BView* view = FindView(where);
	BHandler* handler = view != nullptr ? static_cast<BHandler*>(view) : this;
	BLooper::DispatchMessage(&dropped, handler);
}

void BWindow::HandleMove(BMessage* message)
{
	BPoint where;
	message->FindPoint("where", &where);
	bool byProgram = false;
	message->FindBool("_by_program", &byProgram);
	// A move by the program leaves fFrame alone; FrameMoved is called in either case.
	if (!byProgram)
		fFrame.OffsetTo(where);
	FrameMoved(where);
}

void BWindow::HandleResize(BMessage* message)
{
	float width = 0, height = 0;
	message->FindFloat("width", &width);
	message->FindFloat("height", &height);
	bool byProgram = false;
	message->FindBool("_by_program", &byProgram);
	// ApplySize is skipped when the size is already in fFrame, but FrameResized still hears of it.
	if (!byProgram && (width != fFrame.Width() || height != fFrame.Height()))
		ApplySize(width, height);
	FrameResized(width, height);
}

// ---- updates

void BWindow::InvalidateWindowRect(BRect rect)
{
	rect = rect & Bounds();
	if (!rect.IsValid())
		return;
	fDirty.Include(rect);
	// Many invalidations share one posted request; the flag stays set until that request is
	// dispatched.
	if (!fUpdatePending) {
		fUpdatePending = true;
		PostMessage(B_WINDOW_UPDATE_REQUESTED);
	}
}

void BWindow::InvalidateWindowRegion(const BRegion& region)
{
	for (int32 i = 0; i < region.CountRects(); i++)
		InvalidateWindowRect(region.RectAt(i));
}

void BWindow::UpdateIfNeeded()
{
	// Only the thread that holds the window may paint it.
	if (!IsLocked())
		return;
	// The flag for a pending request is left set. When that request arrives it finds fDirty empty,
	// unless more was invalidated meanwhile, and paints nothing.
	PaintUpdate();
	Present();
}

void BWindow::PaintUpdate()
{
	if (fDirty.IsEmpty())
		return;
	// The dirty region is taken over and emptied before any drawing, so what Draw hooks invalidate
	// gathers for the next update.
	fUpdateRegion = fDirty;
	fDirty.MakeEmpty();
	fInUpdate = true;
	// Forces PainterFor to build a clip cut to the update region. The reset after painting does
	// the reverse, so later drawing is not held to this region.
	fClipOwner = nullptr;
	PaintView(fTopView, fUpdateRegion);
	fInUpdate = false;
	fClipOwner = nullptr;
	DrewInto(fUpdateRegion.Frame());
	fUpdateRegion.MakeEmpty();
}

// Paints a view before its children, so they land on top. A hidden view hides its whole subtree,
// but a view with nothing to paint still has its children visited.
void BWindow::PaintView(BView* view, const BRegion& update)
{
	if (view->fHideLevel > 0)
		return;
	BRegion area = view->VisibleRegion();
	area.IntersectWith(&update);
	if (!area.IsEmpty()) {
		if (view->fViewColor != B_TRANSPARENT_COLOR) {
			fSurface->Painter().SetClipping(&area);
			// The painter's clipping was just replaced, so the clip remembered for a view no
			// longer matches it.
			fClipOwner = nullptr;
			fSurface->Painter().SetDrawingMode(B_OP_COPY);
			fSurface->Painter().SetHighColor(view->fViewColor);
			fSurface->Painter().FillRect(area.Frame());
		}
		if (view->fFlags & B_WILL_DRAW) {
			// From window to drawing coordinates: with the view at x 100 and an origin of 5,
			// window x 120 becomes 15.
			BPoint shift = view->OffsetInWindow() + view->fState.origin;
			view->Draw(area.Frame().OffsetByCopy(-shift.x, -shift.y));
		}
	}
	for (size_t i = 0; i < view->fChildren.size(); i++)
		PaintView(view->fChildren[i], update);
}

// Returns null while the surface has no pixels, so callers must check. The clip is rebuilt only
// when another view draws; whatever changes a view's visible region, origin or constraint must
// reset fClipOwner, or the old clip stays in use.
FramebufferPainter* BWindow::PainterFor(BView* view)
{
	if (fSurface->IsEmpty())
		return nullptr;
	if (fClipOwner != view) {
		fClip = view->VisibleRegion();
		if (fInUpdate)
			fClip.IntersectWith(&fUpdateRegion);
		if (view->fState.constrained) {
			BRegion constraint = view->fState.clipping;
			constraint.OffsetBy(view->OffsetInWindow() + view->fState.origin);
			fClip.IntersectWith(&constraint);
		}
		fSurface->Painter().SetClipping(&fClip);
		fClipOwner = view;
	}
	return &fSurface->Painter();
}

void BWindow::DrewInto(BRect windowRect)
{
	fSurface->Drew(windowRect & Bounds());
}

void BWindow::Sync()
{
	Present();
}

void BWindow::Flush()
{
	Present();
}

void BWindow::EnableUpdates()
{
	// Calls nest, and only the one that brings the count to zero presents. A surplus call does
	// nothing.
	if (fUpdatesDisabled > 0 && --fUpdatesDisabled == 0)
		Present();
}

void BWindow::Present()
{
	// While updates are disabled the drawn area stays recorded in the surface, so a later call
	// shows it.
	if (fUpdatesDisabled == 0)
		fSurface->Present(fServerId);
}

// ---- drag and cursor

void BWindow::StartDrag(const BMessage& message, BRect screenOutline)
{
	// The drag gets its own shared copy, so the caller's message may go away before the drop.
	ServerConnection::StartDrag(fServerId, screenOutline, std::make_shared<BMessage>(message));
}

void BWindow::ViewCursorChanged(BView*)
{
	// The same view may still decide the cursor; without this reset UpdateCursorFor would return
	// early and the new shape would not be sent.
	fCursorView = nullptr;
	UpdateCursorFor(ConvertFromScreen(ServerConnection::PointerPosition()));
}

void BWindow::UpdateCursorFor(BPoint)
{
	// A view without a cursor takes that of its nearest ancestor with one.
	BView* shaped = fMouseView;
	while (shaped != nullptr && shaped->fCursor == nullptr)
		shaped = shaped->fParent;
	// Null is sent even when fCursorView is null too: after ViewCursorChanged that value means
	// "unknown", and a removed cursor must still reach the server.
	if (shaped == fCursorView && shaped != nullptr)
		return;
	fCursorView = shaped;
	ServerConnection::SetWindowCursor(fServerId, shaped != nullptr ? shaped->fCursor : nullptr);
}
