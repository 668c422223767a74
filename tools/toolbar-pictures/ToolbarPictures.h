#pragma once

#include <array>
#include <string>

#include "GlyphFont.h"
#include "PictureCanvas.h"

// Draws the toolbar's eight pictures, each 40 × 40 on the olive-to-black background.
class ToolbarPictures {
public:
	static constexpr int kSize = 40;
	// In the order of their resource ids 1 … 8.
	static constexpr std::array<const char*, 8> kNames = {"quit", "mirror", "new",  "open",
	                                                      "save", "exec",   "move", "type"};

	explicit ToolbarPictures(const GlyphFont& font) : font_(font) {}

	// The picture of the given name, `scale` times kSize pixels wide and high, or null with
	// `error` set.
	SurfacePointer Draw(const std::string& name, std::string& error, int scale = 1) const;

private:
	bool DrawQuit(PictureCanvas& canvas, std::string& error) const;
	bool DrawMirror(PictureCanvas& canvas, std::string& error) const;
	bool DrawNew(PictureCanvas& canvas, std::string& error) const;
	bool DrawOpen(PictureCanvas& canvas, std::string& error) const;
	bool DrawSave(PictureCanvas& canvas, std::string& error) const;
	bool DrawExec(PictureCanvas& canvas, std::string& error) const;
	bool DrawMove(PictureCanvas& canvas, std::string& error) const;
	bool DrawType(PictureCanvas& canvas, std::string& error) const;

	using Subject = bool (ToolbarPictures::*)(PictureCanvas&, std::string&) const;
	// Paired with kNames.
	static constexpr std::array<Subject, 8> kSubjects = {
	    &ToolbarPictures::DrawQuit, &ToolbarPictures::DrawMirror, &ToolbarPictures::DrawNew,
	    &ToolbarPictures::DrawOpen, &ToolbarPictures::DrawSave,   &ToolbarPictures::DrawExec,
	    &ToolbarPictures::DrawMove, &ToolbarPictures::DrawType};

	const GlyphFont& font_;
};
