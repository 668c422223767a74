/*
 * Paints from back to front: background, shadow, face, picture, outline. Each layer hides part of
 * the one before, so the order makes the look.
 */
#include "alBitmapButtonFace.h"

#include <Bitmap.h>
#include <Control.h>
#include <Window.h>

namespace {

const rgb_color kBackground = {255, 255, 255, 255};
const rgb_color kShadow = {150, 150, 150, 255};
const rgb_color kFace = {255, 255, 255, 255};
const rgb_color kOutline = {0, 0, 0, 255};

} // namespace

BBitmap* alBitmapButtonLook::CopyOf(const BBitmap* picture)
{
	// The new bitmap belongs to the calling code; null stays null.
	return picture != nullptr ? new BBitmap(picture, false, false) : nullptr;
}

void alBitmapButtonLook::Draw(BControl* control, const alBitmapButtonFace& face)
{
	BWindow* window = control->Window();
	// Without a window or its lock nothing is drawn. From here on the lock is held until the end.
	if (window == nullptr || !window->Lock())
		return;
	float width = control->Frame().Width();
	float height = control->Frame().Height();
	control->SetHighColor(kBackground);
	control->FillRect(BRect(0, 0, width, height), B_SOLID_HIGH);
	if (control->IsEnabled()) {
		control->SetHighColor(kShadow);
		// At width 25 a released face ends at 20, which leaves 5 of the shadow showing.
		control->FillRect(BRect(5, 5, width, height), B_SOLID_HIGH);
	}
	if (face.drawn) {
		control->SetHighColor(kFace);
		control->FillRect(face.fill, B_SOLID_HIGH);
		if (face.picture != nullptr)
			control->DrawBitmap(face.picture, face.pictureAt);
		control->SetHighColor(kOutline);
		control->StrokeRect(face.outline, B_SOLID_HIGH);
	}
	control->Sync();
	window->Unlock();
}
