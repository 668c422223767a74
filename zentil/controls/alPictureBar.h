#pragma once

// What the two picture bars (alHPictureBar, alVPictureBar) are: picture buttons and switches
// lined up 2 pixels apart in a window, in a row or in a column. The bar is not a view and owns
// nothing: the window keeps the controls.

class BBitmap;
class BMessage;
class alBitmapButton;
class alNormalWindow;
class alSwitchButton;

class alPictureBar {
public:
	virtual ~alPictureBar();

	// Each control is made at the next position, added to the window and returned.
	virtual alSwitchButton* AddSwitch(const char* f1, const char* f2, BMessage* on, BMessage* off);
	virtual alBitmapButton* AddButton(const char* f1, const char* f2, BMessage* activated);
	virtual alSwitchButton* AddSwitch(BBitmap* f1, BBitmap* f2, BMessage* on, BMessage* off);
	virtual alBitmapButton* AddButton(BBitmap* f1, BBitmap* f2, BMessage* activated);

	float maximum;
	float x;
	float y;
	alNormalWindow* Window;

protected:
	enum class Direction { Across, Down };
	alPictureBar(float xi, float yi, alNormalWindow* anywin, Direction direction);

private:
	template <typename Control> Control* Place(Control* control);

	Direction fDirection;
};
