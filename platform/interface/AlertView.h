#pragma once

// The body of an alert: the icon in its strip at the left and the text, wrapped to the width it
// is given. The buttons are its children.

#include <string>
#include <vector>

#include <View.h>

class AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type, const char* text);

	// Lays the text out for a view of `width` and says how tall it is.
	float WrapText(float width);
	// A new text, laid out at the next WrapText.
	void SetText(const char* text) { fText = text != nullptr ? text : ""; }
	// Left edge of the text, and of a button pushed aside by the offset spacing.
	float TextLeft() const;
	const std::vector<std::string>& Lines() const { return fLines; }
	float LineHeight() const;

	void Draw(BRect updateRect) override;

	// Lines of at most `width` pixels in `font`: breaks at spaces, at new lines, and inside a
	// word that is wider than a line, never inside a character.
	static std::vector<std::string> Wrap(const BFont& font, const std::string& text, float width);

	static constexpr float kMargin = 12;
	static constexpr float kIconStrip = 50;

private:
	alert_type fType;
	std::string fText;
	std::vector<std::string> fLines;
};
