#pragma once

// A modal box: an icon for its type, a text wrapped to its width (a long text makes the box
// taller), and one to three buttons counted from 0 left to right, the last one the default.
// Go() shows it modal to the application, blocks the caller until a button is chosen, returns
// that button's index and deletes the alert. Called on a window's thread, that window keeps
// painting its updates meanwhile. An alert closed any other way answers -1.

#include <memory>

#include <Window.h>

class AlertView;
class BButton;
struct AlertAnswer;

class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
	       const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
	       alert_type type = B_INFO_ALERT);
	BAlert(const char* title, const char* text, const char* button0, const char* button1,
	       const char* button2, button_width width, button_spacing spacing,
	       alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	// A key typed anywhere in the alert presses the button; 0 removes the shortcut.
	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;
	BButton* ButtonAt(int32 index) const;
	int32 CountButtons() const { return fButtonCount; }
	// Shows another text; the box grows or shrinks to its lines, keeping its width and top.
	// Called with the alert locked (from its own messages, say).
	void SetText(const char* text);

	int32 Go();

	void DispatchMessage(BMessage* message, BHandler* handler) override;
	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	static constexpr float kWidth = 340;

private:
	void Build(const char* text, const char* const labels[3], button_width width,
	           button_spacing spacing, alert_type type);
	float LayOutButtons(float width, button_width widthMode, button_spacing spacing, float top);
	// Wraps the text to `width` and places the buttons under it; returns the alert's height.
	float LayOutText(float width);
	void Answer(int32 index);

	AlertView* fBody = nullptr;
	BButton* fButtons[3] = {};
	char fShortcuts[3] = {};
	int32 fButtonCount = 0;
	std::shared_ptr<AlertAnswer> fAnswer;
};
