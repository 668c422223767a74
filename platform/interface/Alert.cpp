#include <Alert.h>

#include <Button.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>

#include <LooperRegistry.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "AlertView.h"

// Shared by the alert and its Go(): the alert is gone by the time Go() reads the answer.
struct AlertAnswer {
	std::atomic<int32> index{-1};
	std::atomic<bool> given{false};
	// Set by Go() before the alert is shown; without it nobody waits on `done`.
	std::atomic<bool> awaited{false};
	std::atomic<thread_id> waiter{-1};
	sem_id done = -1;
};

namespace {

constexpr uint32 kButtonChosen = 'alBt';
constexpr float kButtonGap = 10;
constexpr float kUsualButtonWidth = 75;
constexpr float kMinimumTextHeight = 36;
// How often a modal wait on a window's thread paints what was invalidated meanwhile.
constexpr bigtime_t kUpdatePoll = 10000;

bool IsUpdateWork(const BMessage* message, void*)
{
	switch (message->what) {
	case B_WINDOW_UPDATE_REQUESTED:
	case B_PULSE:
	case B_MOUSE_MOVED:
	case B_WINDOW_ACTIVATED:
	case B_WINDOW_MOVED:
	case B_WINDOW_RESIZED:
		return true;
	default:
		return false;
	}
}

} // namespace

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : BAlert(title, text, button0, button1, button2, width, B_EVEN_SPACING, type)
{
}

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, button_spacing spacing, alert_type type)
    : BWindow(BRect(0, 0, kWidth - 1, 99), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
      fAnswer(std::make_shared<AlertAnswer>())
{
	const char* labels[3] = {button0, button1, button2};
	Build(text, labels, width, spacing, type);
}

BAlert::~BAlert()
{
	if (!fAnswer->awaited) {
		delete_sem(fAnswer->done);
		return;
	}
	// Closed without an answer (the application quitting): the caller still returns.
	if (!fAnswer->given.exchange(true)) {
		LooperRegistry::ModalWaitAnswered(fAnswer->waiter);
		release_sem(fAnswer->done);
	}
}

void BAlert::Build(const char* text, const char* const labels[3], button_width width,
                   button_spacing spacing, alert_type type)
{
	fAnswer->done = create_sem(0, "alert answer");
	fBody = new AlertView(Bounds(), type, text);
	AddChild(fBody);
	for (int32 i = 0; i < 3 && labels[i] != nullptr; i++) {
		auto* message = new BMessage(kButtonChosen);
		message->AddInt32("index", i);
		fButtons[i] = new BButton(BRect(0, 0, 74, 23), "alert button", labels[i], message);
		fBody->AddChild(fButtons[i]);
		fButtonCount++;
	}
	if (fButtonCount > 0)
		fButtons[fButtonCount - 1]->MakeDefault(true);

	// The buttons decide the least width; the text then wraps to it.
	float totalWidth = kWidth;
	float needed = LayOutButtons(kWidth, width, spacing, 0);
	if (needed > totalWidth)
		totalWidth = std::ceil(needed);
	LayOutButtons(totalWidth, width, spacing, 0);
	float height = LayOutText(totalWidth);

	BRect screen = BScreen().Frame();
	float left = std::floor((screen.Width() - totalWidth) / 2);
	float top = std::floor(std::max(0.0f, (screen.Height() - height) / 3));
	ResizeTo(totalWidth - 1, height);
	MoveTo(left, top);
}

float BAlert::LayOutText(float width)
{
	float textHeight = std::max(kMinimumTextHeight, fBody->WrapText(width));
	float buttonTop = AlertView::kMargin + textHeight + AlertView::kMargin;
	for (int32 i = 0; i < fButtonCount; i++)
		fButtons[i]->MoveTo(fButtons[i]->Frame().left, buttonTop);
	float buttonHeight = fButtonCount > 0 ? fButtons[0]->Frame().Height() : 0;
	return buttonTop + buttonHeight + AlertView::kMargin;
}

void BAlert::SetText(const char* text)
{
	fBody->SetText(text);
	float height = LayOutText(Bounds().Width() + 1);
	if (height != Bounds().Height())
		ResizeTo(Bounds().Width(), height);
	fBody->Invalidate();
}

// Places the buttons along the bottom right (the offset spacing puts button 0 at the left) and
// returns the width the alert needs for them.
float BAlert::LayOutButtons(float width, button_width widthMode, button_spacing spacing, float top)
{
	float widths[3] = {};
	float widest = 0;
	for (int32 i = 0; i < fButtonCount; i++) {
		float preferred = 0, height = 0;
		fButtons[i]->GetPreferredSize(&preferred, &height);
		fButtons[i]->ResizeTo(preferred, height);
		widths[i] =
		    widthMode == B_WIDTH_AS_USUAL ? std::max(preferred, kUsualButtonWidth) : preferred;
		widest = std::max(widest, widths[i]);
	}
	float sum = 0;
	for (int32 i = 0; i < fButtonCount; i++) {
		if (widthMode == B_WIDTH_FROM_WIDEST)
			widths[i] = widest;
		fButtons[i]->ResizeTo(widths[i], fButtons[i]->Frame().Height());
		sum += widths[i] + 1;
	}
	float x = width - AlertView::kMargin;
	for (int32 i = fButtonCount - 1; i >= 0; i--) {
		bool offset = spacing == B_OFFSET_SPACING && i == 0 && fButtonCount > 1;
		float left = offset ? fBody->TextLeft() : x - widths[i] - 1;
		left = std::min(left, x - widths[i] - 1);
		fButtons[i]->MoveTo(left, top);
		x = left - kButtonGap;
	}
	float gaps = kButtonGap * std::max<int32>(0, fButtonCount - 1);
	if (spacing == B_OFFSET_SPACING && fButtonCount > 1)
		gaps += 2 * kButtonGap;
	return fBody->TextLeft() + sum + gaps + AlertView::kMargin;
}

void BAlert::SetShortcut(int32 index, char key)
{
	if (index < 0 || index >= fButtonCount)
		return;
	fShortcuts[index] = key;
	if (key != B_ENTER)
		return;
	// The button Enter answers is the one drawn as the default, and it takes the focus from the
	// button that had it, so that Space and Enter agree.
	bool focusMoves = false;
	for (int32 i = 0; i < fButtonCount; i++) {
		if (i != index && fButtons[i]->IsFocus())
			focusMoves = true;
		fButtons[i]->MakeDefault(i == index);
	}
	if (focusMoves)
		fButtons[index]->MakeFocus(true);
}

char BAlert::Shortcut(int32 index) const
{
	return index >= 0 && index < fButtonCount ? fShortcuts[index] : 0;
}

BButton* BAlert::ButtonAt(int32 index) const
{
	return index >= 0 && index < fButtonCount ? fButtons[index] : nullptr;
}

void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = nullptr;
		if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr &&
		    std::strlen(bytes) == 1) {
			for (int32 i = 0; i < fButtonCount; i++) {
				if (fShortcuts[i] != 0 && fShortcuts[i] == bytes[0]) {
					// The key is the shortcut's alone, whichever button has the focus.
					fButtons[i]->Invoke();
					return;
				}
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kButtonChosen) {
		int32 index = -1;
		message->FindInt32("index", &index);
		Answer(index);
		return;
	}
	BWindow::MessageReceived(message);
}

bool BAlert::QuitRequested()
{
	return true;
}

void BAlert::Answer(int32 index)
{
	if (fAnswer->given.exchange(true))
		return;
	fAnswer->index = index;
	if (fAnswer->awaited)
		LooperRegistry::ModalWaitAnswered(fAnswer->waiter);
	release_sem(fAnswer->done);
	Quit();
}

int32 BAlert::Go()
{
	std::shared_ptr<AlertAnswer> answer = fAnswer;
	BLooper* caller = BLooper::LooperForThread(find_thread(nullptr));
	auto* callingWindow = dynamic_cast<BWindow*>(caller);
	answer->waiter = find_thread(nullptr);
	answer->awaited = true;
	// A box asked on a window's thread is that window's: it opens over it, not over whichever
	// window happens to be in front.
	if (callingWindow != nullptr)
		SetOwner(callingWindow);
	Show();
	if (caller != nullptr)
		LooperRegistry::BeginModalWait();
	if (callingWindow != nullptr) {
		// The window's lock is let go while waiting, so that other threads can still lock the
		// window (to invalidate it, say) instead of waiting for the answer too.
		int32 locks = callingWindow->CountLocks();
		for (int32 i = 0; i < locks; i++)
			callingWindow->Unlock();
		while (acquire_sem_etc(answer->done, 1, B_RELATIVE_TIMEOUT, kUpdatePoll) != B_OK) {
			callingWindow->Lock();
			while (callingWindow->DispatchQueuedMessage(0, IsUpdateWork, nullptr)) {
			}
			callingWindow->Unlock();
		}
		for (int32 i = 0; i < locks; i++)
			callingWindow->Lock();
	} else {
		while (acquire_sem(answer->done) == B_INTERRUPTED) {
		}
	}
	if (caller != nullptr)
		LooperRegistry::EndModalWait();
	delete_sem(answer->done);
	return answer->index;
}
