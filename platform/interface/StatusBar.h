#pragma once

// A progress bar with a line of text above it: the label and a text at the left, a trailing text
// and the trailing label at the right. The bar is filled in proportion of the value to the
// maximum (100 unless set); the value stays within 0 and the maximum.

#include <string>

#include <View.h>

class BStatusBar : public BView {
public:
	BStatusBar(BRect frame, const char* name, const char* label = nullptr,
	           const char* trailingLabel = nullptr);
	virtual ~BStatusBar();

	// Adds `delta` to the value. A text that is null or empty leaves the one shown; the labels
	// never change here.
	virtual void Update(float delta, const char* text = nullptr,
	                    const char* trailingText = nullptr);
	virtual void Reset(const char* label = nullptr, const char* trailingLabel = nullptr);
	virtual void SetMaxValue(float max);
	float MaxValue() const { return fMax; }
	float CurrentValue() const { return fValue; }
	void SetText(const char* text);
	void SetTrailingText(const char* text);
	const char* Label() const { return fLabel.c_str(); }
	const char* TrailingLabel() const { return fTrailingLabel.c_str(); }
	const char* Text() const { return fText.c_str(); }
	const char* TrailingText() const { return fTrailingText.c_str(); }
	void SetBarColor(rgb_color color);
	rgb_color BarColor() const { return fBarColor; }

	// The bar's rectangle in the view, below the line of text.
	BRect BarFrame() const;

	void Draw(BRect updateRect) override;
	void GetPreferredSize(float* width, float* height) override;

private:
	void SetValue(float value);
	float TextBandHeight() const;

	std::string fLabel;
	std::string fTrailingLabel;
	std::string fText;
	std::string fTrailingText;
	float fValue = 0;
	float fMax = 100;
	rgb_color fBarColor;
};
