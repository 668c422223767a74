#pragma once

// The application's own questions, each a modal box that blocks its caller. Esc answers Cancel
// in every one of them; Enter the button named.

#include <SupportDefs.h>

enum class ChangesAnswer {
	Cancel,
	Discard,
	Save,
};

// Whether the file `name`, which exists, may be replaced; Enter keeps it, as Cancel does.
bool AskToReplace(const char* name);

// For a window about to close whose matrix changed since it was opened, saved or made; Enter
// saves.
ChangesAnswer AskAboutChangesBeforeClosing(const char* windowTitle);

// Once for all windows with changes when the application is to quit; Enter saves.
ChangesAnswer AskAboutChangesBeforeQuitting(int32 windows);
