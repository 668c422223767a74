#include "alToolTip.h"

#include <Font.h>
#include <String.h>

#include "alHandler.h"
#include "alNormalWindow.h"
#include "alQuickView.h"

namespace {

const rgb_color kTipBackground = {200, 200, 30, 255};

} // namespace

alToolTip::alToolTip(BString* tip, int, BPoint p)
    : Invokator(nullptr), TTWindow(nullptr), tipx(tip), view(nullptr), timeleft(0), buildup(0),
      offset(0), qView(nullptr)
{
	p.x += 20;
	p.y += 20;
	const char* text = tip != nullptr ? tip->String() : "";
	int w = static_cast<int>(be_plain_font->StringWidth(text));
	font_height height;
	be_plain_font->GetHeight(&height);
	// The full height of a line and a pixel above and below it, so that no glyph is cut off.
	float lineHeight = height.ascent + height.descent + 2 * height.leading;
	int h = static_cast<int>(lineHeight) + 2;

	auto* handler = new alHandler(ToolTipHandler, "ToolTipHandler");
	TTWindow = new alNormalWindow(handler, p.x, p.y, p.x + w + 10, p.y + h, "ToolTip Information");
	TTWindow->SetLook(B_BORDERED_WINDOW_LOOK);
	TTWindow->SetFeel(B_FLOATING_SUBSET_WINDOW_FEEL);

	// The baseline that centres the line in the view.
	int H = static_cast<int>(TTWindow->Frame().Height());
	offset =
	    static_cast<float>(static_cast<int>((H - lineHeight) / 2 + height.leading + height.ascent));

	qView = new alQuickView(0, 0, w + 10, H);
	qView->SetResizingMode(B_FOLLOW_ALL_SIDES);
	qView->SetViewColor(kTipBackground);
	qView->userDraw = ToolTipDraw;
	qView->DoDraw = true;
	qView->userMouseDown = KillToolTipOnMouseAction;
	qView->DoMouseDown = true;
	qView->DataServer = this;
	qView->SetDrawingMode(B_OP_OVER);
	TTWindow->AddChild(qView);
}

alToolTip::~alToolTip()
{
	// A window that a click has closed is gone, and its handler went with it.
	if (!Claim())
		return;
	alHandler* handler = TTWindow->AnyMessageHandler;
	if (TTWindow->Lock()) {
		TTWindow->RemoveChild(qView);
		delete qView;
		qView = nullptr;
		TTWindow->CloseWin();
	}
	delete handler;
}

bool alToolTip::Claim()
{
	std::lock_guard<std::mutex> guard(fClaimLock);
	if (fWindowClaimed)
		return false;
	fWindowClaimed = true;
	return true;
}

bool alToolTip::ClaimWindowForClick()
{
	return Claim();
}

void ToolTipHandler(BMessage*, alHandler*) {}

void ToolTipDraw(alQuickView* me)
{
	auto* tip = static_cast<alToolTip*>(me->DataServer);
	if (tip == nullptr || tip->tipx == nullptr)
		return;
	me->SetHighColor(0, 0, 0, 0);
	me->DrawString(tip->tipx->String(), BPoint(5, tip->offset));
}

void KillToolTipOnMouseAction(alQuickView* me, BPoint)
{
	auto* tip = static_cast<alToolTip*>(me->DataServer);
	auto* window = dynamic_cast<alNormalWindow*>(me->Window());
	if (tip == nullptr || window == nullptr || !tip->ClaimWindowForClick())
		return;
	// From here on the tip may be deleted at any time: nothing in the window may refer to it.
	me->DataServer = nullptr;
	me->DoDraw = false;
	me->DoMouseDown = false;
	window->DeleteMyHandler(true);
	window->CloseWin();
}
