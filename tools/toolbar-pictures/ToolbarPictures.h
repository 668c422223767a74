#pragma once

#include <array>
#include <string>

#include "GlyphFont.h"
#include "PictureCanvas.h"

// Draws the toolbar's eight pictures, each 40 × 40 on the olive-to-black background.
class ToolbarPictures
{
public:
	static constexpr int kSize = 40;
	// In the order of their resource ids 1 … 8.
	static constexpr std::array<const char*, 8> kNames = {"quit", "mirror", "new",  "open",
	                                                      "save", "exec",   "move", "type"};

	explicit ToolbarPictures(const GlyphFont& font) : font_(font) {}

	// The picture of the given name, or null with `error` set.
	SurfacePointer Draw(const std::string& name, std::string& error) const;

private:
	bool DrawSubject(PictureCanvas& canvas, const std::string& name, std::string& error) const;
	bool DrawQuit(PictureCanvas& canvas, std::string& error) const;
	static void DrawMirror(PictureCanvas& canvas);
	static void DrawNew(PictureCanvas& canvas);
	static void DrawOpen(PictureCanvas& canvas);
	static void DrawSave(PictureCanvas& canvas);
	bool DrawExec(PictureCanvas& canvas, std::string& error) const;
	static void DrawMove(PictureCanvas& canvas);
	bool DrawType(PictureCanvas& canvas, std::string& error) const;

	const GlyphFont& font_;
};
