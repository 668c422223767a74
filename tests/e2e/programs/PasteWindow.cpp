// A small program for the end-to-end tests: one window with a text field that has the focus from
// the start; it prints the field's text at every change ("text: …"), so that a test sees what
// Ctrl+V pasted.
#include <Application.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <cstdio>

namespace {

constexpr uint32 kTextChanged = 'chng';

class PasteWindow : public BWindow {
public:
	PasteWindow() : BWindow(BRect(100, 100, 499, 159), "Paste window", B_TITLED_WINDOW, 0)
	{
		fField = new BTextControl(BRect(10, 10, 389, 40), "field", "Paste:", "", nullptr);
		fField->SetModificationMessage(new BMessage(kTextChanged));
		AddChild(fField);
		fField->MakeFocus(true);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kTextChanged) {
			BWindow::MessageReceived(message);
			return;
		}
		std::printf("text: %s\n", fField->Text());
		std::fflush(stdout);
	}

	bool QuitRequested() override
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	BTextControl* fField;
};

class PasteApplication : public BApplication {
public:
	PasteApplication() : BApplication("application/x-vnd.kivrel-paste") {}
	void ReadyToRun() override { (new PasteWindow())->Show(); }
};

} // namespace

int main()
{
	PasteApplication application;
	application.Run();
	return 0;
}
