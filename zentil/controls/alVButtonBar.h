#pragma once

// A column of text buttons made by the bar itself, each as wide as the bar and 20 high, 30
// pixels apart; the bar takes no other children.

#include <View.h>

class alLeftButton;

class alVButtonBar : public BView {
public:
	alVButtonBar(float x1, float y1, float width, float height);
	virtual ~alVButtonBar();

	virtual alLeftButton* AddButton(const char* title, BMessage* message);
	// Refuses every view: the caller keeps it.
	virtual void AddChild(BView* none_accepted, BView* before = nullptr) override;

	// The column's bottom end in whole pixels.
	int32 maxy;
};
