#pragma once

// The base of the controls: a view with a label, a 32-bit value, an enabled state, and an
// invoker whose message goes to the control's window unless another target is set.
// Navigable controls take the keyboard focus when clicked, and Tab moves it on.

#include <memory>
#include <string>

#include <Invoker.h>
#include <View.h>

class BLooper;
class BMessage;

class BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
	         uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	virtual void SetLabel(const char* label);
	const char* Label() const { return fHasLabel ? fLabel.c_str() : nullptr; }
	virtual void SetValue(int32 value);
	int32 Value() const { return fValue; }
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	void MakeFocus(bool focus = true) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MouseDown(BPoint where) override;
	void WindowActivated(bool active) override;

protected:
	BLooper* DefaultLooper() const override;
	// Sets the value without calling the virtual SetValue, for the controls' own tracking.
	void SetValueNoUpdate(int32 value) { fValue = value; }
	// Moves the focus to the next navigable view of the window (backwards when `forward` is
	// false); false when there is none.
	bool NavigateFocus(bool forward);

private:
	std::string fLabel;
	bool fHasLabel = false;
	int32 fValue = 0;
	bool fEnabled = true;
};
