/*
 * Keeps at most one tip and deletes it on exit, deactivation, a new text or destruction.
 */
#include "alToolTipHost.h"

#include <View.h>
#include <Window.h>

#include "alNormalWindow.h"
#include "alToolTip.h"

alToolTipHost::~alToolTipHost()
{
	Remove();
}

void alToolTipHost::SetText(const char* tip)
{
	// The tip points at fText and holds no copy, so it goes before the text changes.
	Remove();
	fText = tip != nullptr ? tip : "";
}

void alToolTipHost::MouseMoved(BPoint where, uint32 transit)
{
	if (transit == B_EXITED_VIEW || transit == B_OUTSIDE_VIEW) {
		Remove();
		return;
	}
	// A tip closed by a click leaves fTip set, so no new one opens until Remove has run.
	BWindow* window = fOwner->Window();
	if (fTip != nullptr || fText.Length() == 0 || window == nullptr || !window->IsActive())
		return;
	if (transit != B_ENTERED_VIEW && transit != B_INSIDE_VIEW)
		return;
	// Mouse points come without the scroll shift that ConvertToScreen adds.
	fTip = new alToolTip(&fText, 0, fOwner->ConvertToScreen(where - fOwner->Origin()));
	fTip->TTWindow->AddToSubset(window);
	fTip->TTWindow->Show();
}

void alToolTipHost::WindowActivated(bool active)
{
	if (!active)
		Remove();
}

void alToolTipHost::Remove()
{
	delete fTip;
	fTip = nullptr;
}
