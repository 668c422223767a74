#pragma once

// One row of the application's command table (code_plug_server::Commands): its code, where it
// shows in the menus, whom it needs and what it does. The main window builds its menus from the
// table and the dispatcher runs its rows, so a new command is one new row.

#include <SupportDefs.h>

#include "KivrelCommandCodes.h"

class BMessage;
class KivrelWin;

// The application's commands that are no number of the one series.
constexpr uint32 CONST_Undo = 'KUnd';
constexpr uint32 CONST_Redo = 'KRdo';
// A quit that saves first: the window saves itself, then the application goes on quitting.
constexpr uint32 kSaveBeforeQuitting = 'KSvQ';
constexpr uint32 kGoOnQuitting = 'KGoQ';

enum class CommandMenu {
	// Reached by a toolbar button, a control or another part of the program only.
	None,
	Matrix,
	Precision,
};

enum class CommandScope {
	Application,
	// Acts on the front main window; ignored while the front window is none.
	FrontWindow,
};

struct CommandContext {
	BMessage* message;
	// The front main window, or null.
	KivrelWin* front;
};

struct KivrelCommand {
	uint32 code;
	CommandMenu menu;
	// The menu item's label; null for CommandMenu::None.
	const char* label;
	CommandScope scope;
	void (*run)(const CommandContext& context);
	// The menu item's key, typed with Alt or Ctrl (and these modifiers besides); 0 for none.
	char shortcut = 0;
	uint32 shortcutModifiers = 0;
};
