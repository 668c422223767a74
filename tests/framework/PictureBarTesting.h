/*
 * Builds a window for picture controls and lets tests check both what those controls draw and what
 * they send. The fixture's handler stores every code in a record, from which the tests read the
 * commands back, while pixels are read from the window at positions relative to a control. A test
 * adds its controls to the window and must show it before reading pixels.
 */
#pragma once

// A headless framework application with a shown framework window whose handler records the
// commands that its picture controls send, and plain-coloured 40 × 40 pictures.

#include <Bitmap.h>
#include <Control.h>

#include <filesystem>
#include <memory>
#include <string>

#include "QuickAppTesting.h"
#include "alNormalWindow.h"

namespace picture_bar_testing {

using namespace quick_app_testing;

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kShadow = {150, 150, 150, 255};
const rgb_color kBlack = {0, 0, 0, 255};

// Alpha is left out, so only the visible colour has to match.
inline bool SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline std::unique_ptr<BBitmap> Picture(rgb_color colour, float size = 40)
{
	// BRect edges are inclusive, so 40 pixels run from 0 to 39.
	auto picture = std::make_unique<BBitmap>(BRect(0, 0, size - 1, size - 1), B_RGB32);
	auto* bytes = static_cast<uint8*>(picture->Bits());
	// B_RGB32 stores each pixel as blue, green, red, alpha.
	for (int32 i = 0; i + 3 < picture->BitsLength(); i += 4) {
		bytes[i] = colour.blue;
		bytes[i + 1] = colour.green;
		bytes[i + 2] = colour.red;
		bytes[i + 3] = 255;
	}
	return picture;
}

class PictureTest : public HeadlessQuickApp {
protected:
	void SetUp() override
	{
		HeadlessQuickApp::SetUp();
		windowHandler = RecordingHandler(&commands, "toolbar window");
		window = new alNormalWindow(windowHandler, 100, 100, 499, 299, "toolbar");
	}
	void TearDown() override
	{
		// The window goes first, because it still reports its end to the handler deleted next.
		if (window->Lock())
			window->Quit();
		delete windowHandler;
		HeadlessQuickApp::TearDown();
	}
	// The codes the window handed its handler, without the framework's own reports.
	std::vector<uint32> Sent()
	{
		std::vector<uint32> sent;
		for (uint32 code : commands.Codes()) {
			// Commands in these tests must stay below 1000, or they are dropped here.
			if (code < 1000)
				sent.push_back(code);
		}
		return sent;
	}
	rgb_color Pixel(BView* view, BPoint point)
	{
		// The frame is in the parent's coordinates, so this fits only views placed directly in the
		// window.
		return TestDriver::PixelAt(window, point + view->Frame().LeftTop());
	}
	int32 ValueOf(BControl* control)
	{
		window->Lock();
		int32 value = control->Value();
		window->Unlock();
		return value;
	}
	void Screenshot(const std::string& name)
	{
		std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
		TestDriver::SaveWindowPNG(window, std::string(KIVREL_TEST_ARTIFACTS) + "/" + name + ".png");
	}

	HandlerRecord commands;
	alHandler* windowHandler = nullptr;
	alNormalWindow* window = nullptr;
};

} // namespace picture_bar_testing
