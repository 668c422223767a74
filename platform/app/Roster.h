#pragma once

// What a running application knows about itself.

#include <EntryRef.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

struct app_info {
	thread_id thread = -1;
	team_id team = -1;
	port_id port = -1;
	uint32 flags = 0;
	entry_ref ref; // the executable
	char signature[B_MIME_TYPE_LENGTH] = {};
};

// Application flags, as the resources of an executable carry them.
enum : uint32 {
	B_SINGLE_LAUNCH = 0x0,
	B_MULTIPLE_LAUNCH = 0x1,
	B_EXCLUSIVE_LAUNCH = 0x2,
	B_LAUNCH_MASK = 0x3,
	B_BACKGROUND_APP = 0x4,
	B_ARGV_ONLY = 0x8,
};
