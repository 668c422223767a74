/*
 * Keeps the state shared by the controls and moves the keyboard focus among them. The setters
 * return early when nothing changes and otherwise invalidate the view, so subclasses only need to
 * draw the current state. Tab in KeyDown leads to NavigateFocus, which lists the window's
 * navigable views afresh on each call and gives the focus to the next one that can take it.
 */
#include <Control.h>

#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include <vector>

#include "ControlLook.h"

namespace {

void CollectNavigable(BView* view, std::vector<BView*>* found)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		// Skips the hidden view's children as well.
		if (child->IsHidden())
			continue;
		// A parent is listed before its children, which sets the Tab order.
		if ((child->Flags() & B_NAVIGABLE) != 0)
			found->push_back(child);
		CollectNavigable(child, found);
	}
}

} // namespace

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, nullptr)
{
	SetLabel(label);
	SetViewColor(ControlLook::kPanel);
	SetLowColor(ControlLook::kPanel);
}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label)
{
	fHasLabel = label != nullptr;
	fLabel = label != nullptr ? label : "";
	Invalidate();
}

void BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

void BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// Runs after fEnabled is cleared; MakeFocus refuses a disabled control only when asked to give
	// it the focus.
	if (!enabled && IsFocus())
		MakeFocus(false);
	Invalidate();
}

BLooper* BControl::DefaultLooper() const
{
	return Window();
}

void BControl::MakeFocus(bool focus)
{
	if (focus && !fEnabled)
		return;
	if (focus != IsFocus()) {
		BView::MakeFocus(focus);
		Invalidate();
	}
}

void BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_TAB) {
		NavigateFocus(true);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BControl::MouseDown(BPoint where)
{
	if (fEnabled && (Flags() & B_NAVIGABLE) != 0)
		MakeFocus(true);
	BView::MouseDown(where);
}

void BControl::WindowActivated(bool active)
{
	// The focus mark shows only in the active window.
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}

bool BControl::NavigateFocus(bool forward)
{
	BWindow* window = Window();
	if (window == nullptr || window->ChildAt(0) == nullptr)
		return false;
	std::vector<BView*> navigable;
	for (int32 i = 0; i < window->CountChildren(); i++) {
		BView* top = window->ChildAt(i);
		if (!top->IsHidden() && (top->Flags() & B_NAVIGABLE) != 0)
			navigable.push_back(top);
		CollectNavigable(top, &navigable);
	}
	if (navigable.empty())
		return false;
	size_t count = navigable.size();
	// If this control is not in the list, going forward starts at index 0.
	size_t at = count - 1;
	for (size_t i = 0; i < count; i++) {
		if (navigable[i] == this)
			at = i;
	}
	for (size_t step = 1; step <= count; step++) {
		// Adding count keeps the unsigned sum from wrapping: backwards from 0 of 3 gives (0 + 3 -
		// 1) % 3 = 2. The last step comes back to this control.
		size_t next = forward ? (at + step) % count : (at + count - step) % count;
		auto* control = dynamic_cast<BControl*>(navigable[next]);
		if (control != nullptr && !control->IsEnabled())
			continue;
		navigable[next]->MakeFocus(true);
		return true;
	}
	return false;
}
