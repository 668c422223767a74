/*
 * Joins a control to its scroll bars and its tool tip. A scroll value is read from a bar only when
 * the control is bound to a pair that has one. The tip follows the mouse transits: it is made
 * while the pointer is inside and the window active, and deleted on exit or loss of focus. In
 * between, showagain is false, which keeps a second tip from being made.
 */
#include "alControl.h"

#include <Cursor.h>
#include <ScrollBar.h>
#include <Window.h>

#include "ZentilCodes.h"
#include "alNormalWindow.h"
#include "alScrollControl.h"
#include "alToolTip.h"

alControl::alControl(float x1, float y1, float x2, float y2, const char* name, const char* label,
                     BMessage* message, uint32 resMode, uint32 flags)
    : BControl(BRect(x1, y1, x2, y2), name, label, message, resMode, flags), ToolTipText(nullptr),
      tooltipstyle(CONST_TTNotShow), showagain(true), tooltipinited(false), isattached(false),
      floater(nullptr), x_minRange(0), x_maxRange(0), y_minRange(0), y_maxRange(0), Parent(nullptr),
      HasScroller(false), oldtransit(0), custom_cursor(nullptr)
{
}

alControl::~alControl()
{
	// The tip reads the text while it draws, so it goes first.
	RemoveToolTip();
	delete ToolTipText;
	delete custom_cursor;
}

float alControl::GetScrollX()
{
	if (!HasScroller || Parent == nullptr || !Parent->HasHorizontal)
		return 0;
	BScrollBar* bar = ScrollBar(B_HORIZONTAL);
	return bar != nullptr ? bar->Value() : 0;
}

float alControl::GetScrollY()
{
	if (!HasScroller || Parent == nullptr || !Parent->HasVertical)
		return 0;
	BScrollBar* bar = ScrollBar(B_VERTICAL);
	return bar != nullptr ? bar->Value() : 0;
}

// CustomScroll calls these after it has moved the origin, so an override already finds the new
// one.
void alControl::NewHScrollValue(float) {}

void alControl::NewVScrollValue(float) {}

void alControl::MouseMoved(BPoint p, uint32 transit, const BMessage*)
{
	// The flag lets the very first event through even if its code equals the starting 0 of
	// oldtransit.
	if (fSeenTransit && transit == oldtransit)
		return;
	CheckToolTip(static_cast<int>(transit), p);
	if (custom_cursor != nullptr)
		SetViewCursor(custom_cursor, false);
	oldtransit = transit;
	fSeenTransit = true;
}

void alControl::CheckBars()
{
	if (HasScroller && Parent != nullptr)
		Parent->UpdateScrolls();
}

void alControl::MakeAttached()
{
	isattached = true;
}

bool alControl::IsAttached()
{
	return isattached;
}

void alControl::SetCursor(void* buf)
{
	// The new cursor is built before the old one is deleted; if building it throws, the old one
	// stays in use.
	auto* cursor = new BCursor(buf);
	delete custom_cursor;
	custom_cursor = cursor;
}

void alControl::ActivateToolTip(const char* tip)
{
	// The tip was given a pointer to the text, so it has to go before the text is replaced.
	RemoveToolTip();
	delete ToolTipText;
	ToolTipText = new BString(tip);
	tooltipinited = true;
	showagain = true;
}

void alControl::DeactivateToolTip()
{
	tooltipinited = false;
	RemoveToolTip();
}

void alControl::SetToolTipStyle(int style)
{
	// Read only when a tip is made, so one already on screen keeps its style.
	tooltipstyle = style;
}

void alControl::CheckToolTip(int transit, BPoint p)
{
	// A tip goes with the pointer whatever the window's state: an inactive window must not keep
	// one on screen.
	if (transit == B_EXITED_VIEW && !showagain) {
		RemoveToolTip();
		showagain = true;
	}
	if (!IsAttached() || Window() == nullptr || !Window()->IsActive())
		return;
	// Mouse points come without the scroll shift that ConvertToScreen adds.
	p = ConvertToScreen(p - Origin());
	// The tip waits for the inside code and does not come on entry. As MouseMoved drops repeated
	// codes, this is reached once per visit unless the code changes in between.
	if (transit == B_INSIDE_VIEW && showagain && tooltipinited) {
		showagain = false;
		floater = new alToolTip(ToolTipText, tooltipstyle, p);
		floater->Invokator = this;
		floater->TTWindow->AddToSubset(Window());
		floater->TTWindow->Show();
	}
}

void alControl::WindowActivated(bool active)
{
	// A window that loses the focus (a modal box opening over it) takes its control's tip away.
	if (!active && floater != nullptr) {
		RemoveToolTip();
		showagain = true;
	}
	BControl::WindowActivated(active);
}

void alControl::RemoveToolTip()
{
	// Deleting null does nothing, so no tip is needed to call this, and clearing the pointer makes
	// a second call harmless.
	delete floater;
	floater = nullptr;
}
