/*
 * Forwards view events to plain function pointers. A new view has its flags off and its functions
 * null, so it reacts to nothing until both a flag and its function are set. The functions receive
 * the view itself and can find their own data through DataServer.
 */
#include "alQuickView.h"

alQuickView::alQuickView(float x1, float y1, float x2, float y2)
    : BView(BRect(x1, y1, x2, y2), "alQuickView", 0, B_WILL_DRAW | B_NAVIGABLE),
      DataServer(nullptr), DoDraw(false), DoMouseDown(false), DoMouseUp(false), DoKeyDown(false),
      DoKeyUp(false), userDraw(nullptr), userMouseDown(nullptr), userMouseUp(nullptr),
      userKeyDown(nullptr), userKeyUp(nullptr)
{
}

alQuickView::~alQuickView() = default;

// A flag switched on before its function is set calls nothing rather than through null.
void alQuickView::Draw(BRect)
{
	if (DoDraw && userDraw != nullptr)
		userDraw(this);
}

void alQuickView::MouseDown(BPoint p)
{
	if (DoMouseDown && userMouseDown != nullptr)
		userMouseDown(this, p);
}

void alQuickView::MouseUp(BPoint p)
{
	if (DoMouseUp && userMouseUp != nullptr)
		userMouseUp(this, p);
}

void alQuickView::KeyDown(const char* what, int32 code)
{
	if (DoKeyDown && userKeyDown != nullptr)
		userKeyDown(this, what, code);
}

void alQuickView::KeyUp(const char* what, int32 code)
{
	if (DoKeyUp && userKeyUp != nullptr)
		userKeyUp(this, what, code);
}

void alQuickView::Refresh()
{
	// Draws without invalidating, so the platform does not first erase the view: new drawing lands
	// on top of what is already there.
	if (DoDraw && userDraw != nullptr)
		userDraw(this);
}
