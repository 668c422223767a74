#pragma once

// The progress window's line below its bar: how long the calculation will still take, centred,
// apart from the bar's own labels so that the two never read as one.

#include <View.h>

#include <string>

class TimeLeftView : public BView {
public:
	explicit TimeLeftView(BRect frame);

	void SetText(const char* text);
	const char* Text() const { return fText.c_str(); }

	void Draw(BRect updateRect) override;

private:
	std::string fText;
};
