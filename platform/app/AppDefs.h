#pragma once

// The platform's own message codes, four characters each. Codes of the form '_ABC' count as
// system messages (BMessage::IsSystem).

#include <SupportDefs.h>

enum : uint32 {
	B_ABOUT_REQUESTED = '_ABR',
	B_APP_ACTIVATED = '_AAC',
	B_ARGV_RECEIVED = '_ARG',
	B_CANCEL = '_CNC',
	B_KEY_DOWN = '_KYD',
	B_KEY_UP = '_KYU',
	B_MINIMIZE = '_WMN',
	B_MODIFIERS_CHANGED = '_MCH',
	B_MOUSE_DOWN = '_MDN',
	B_MOUSE_MOVED = '_MMV',
	B_MOUSE_UP = '_MUP',
	B_MOUSE_WHEEL_CHANGED = '_MWC',
	B_PULSE = '_PUL',
	B_QUIT_REQUESTED = '_QRQ',
	B_READY_TO_RUN = '_RTR',
	B_REFS_RECEIVED = '_RRC',
	B_SAVE_REQUESTED = '_SRQ',
	B_SCREEN_CHANGED = '_SCH',
	B_UNMAPPED_KEY_DOWN = '_UKD',
	B_UNMAPPED_KEY_UP = '_UKU',
	B_VIEW_MOVED = '_VMV',
	B_VIEW_RESIZED = '_VRS',
	B_WINDOW_ACTIVATED = '_ACT',
	B_WINDOW_MOVED = '_WMV',
	B_WINDOW_RESIZED = '_WRS',
	B_WORKSPACE_ACTIVATED = '_WAC',
	B_ZOOM = '_WZM',

	B_SIMPLE_DATA = 'DATA',
	B_MIME_DATA = 'MIME',
	B_SET_PROPERTY = 'PSET',
	B_GET_PROPERTY = 'PGET',
	B_MESSAGE_NOT_UNDERSTOOD = '_NUN',
	B_NO_REPLY = '_NRP',
	B_REPLY = '_RPY',

	// The window's own request to paint what was invalidated; never sent by applications.
	B_WINDOW_UPDATE_REQUESTED = '_UPD',
};

// The message port capacity a looper gets unless it asks for another.
#define B_LOOPER_PORT_DEFAULT_CAPACITY 200
