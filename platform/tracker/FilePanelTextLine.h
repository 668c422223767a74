#pragma once

// One line of text on the panel's background: the folder's path, or a note. A text too long for
// the line loses its beginning, since the end of a path is what tells folders apart.

#include <string>

#include <View.h>

class FilePanelTextLine : public BView {
public:
	FilePanelTextLine(BRect frame, const char* name, uint32 resizingMode);

	void SetText(const std::string& text);
	const std::string& Text() const { return fText; }
	void SetTextColor(rgb_color color);

	void Draw(BRect updateRect) override;

	// The end of `text` that fits `width` in the view's font, after an ellipsis when cut.
	std::string Fitted(const std::string& text, float width) const;

private:
	std::string fText;
	rgb_color fColor;
};
