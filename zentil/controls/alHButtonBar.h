#pragma once

// A row of text buttons made by the bar itself, left to right with a gap of about 10 pixels;
// the bar grows to the tallest button and takes no other children.

#include <View.h>

class alLeftButton;

class alHButtonBar : public BView {
public:
	alHButtonBar(float x1, float y1, float width);
	virtual ~alHButtonBar();

	virtual alLeftButton* AddButton(const char* title, BMessage* message);
	// Refuses every view: the caller keeps it.
	virtual void AddChild(BView* none_accepted, BView* before = nullptr) override;

	// The row's right end in whole pixels.
	int32 maxx;
};
