#pragma once

// The one look of every control we draw: light grey panels, dark outlines, a blue focus mark.
// Shared so that buttons, sliders, scroll bars, menus and text fields agree pixel for pixel.

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;

namespace ControlLook {

constexpr rgb_color kPanel = {216, 216, 216, 255};
constexpr rgb_color kFace = {236, 236, 236, 255};
constexpr rgb_color kFacePressed = {184, 184, 184, 255};
constexpr rgb_color kFaceDisabled = {226, 226, 226, 255};
constexpr rgb_color kOutline = {80, 80, 80, 255};
constexpr rgb_color kOutlineDisabled = {160, 160, 160, 255};
constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kTextDisabled = {150, 150, 150, 255};
constexpr rgb_color kFocus = {32, 96, 208, 255};
constexpr rgb_color kHighlight = {64, 120, 216, 255};
constexpr rgb_color kHighlightText = {255, 255, 255, 255};
constexpr rgb_color kTrough = {164, 164, 164, 255};
constexpr rgb_color kFill = {64, 150, 64, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kShine = {250, 250, 250, 255};
constexpr rgb_color kShade = {150, 150, 150, 255};

// A raised face: outline, a light top-left edge and a darker bottom-right edge.
void DrawFace(BView* view, BRect rect, bool pressed, bool enabled);
// A frame of two pixels just inside `rect`, for the view that has the keyboard focus.
void DrawFocusMark(BView* view, BRect rect);
// Text centred on a rectangle, in the view's current font.
void DrawCentredText(BView* view, const char* text, BRect rect);
// The baseline that centres the current font's letters vertically on a rectangle.
float CentredBaseline(BView* view, BRect rect);

} // namespace ControlLook
