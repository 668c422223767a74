#pragma once

#include <SupportDefs.h>

// Lengths that callers size their buffers by, terminating zero included.
#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 4096
#define B_ATTR_NAME_LENGTH 256
#define B_MIME_TYPE_LENGTH 256

// Open modes of BFile: one access mode, plus any of the flags below it.
enum : uint32 {
	B_READ_ONLY = 0x0000,
	B_WRITE_ONLY = 0x0001,
	B_READ_WRITE = 0x0002,
	B_ACCESS_MODE_MASK = 0x0003,

	B_CREATE_FILE = 0x0200,
	B_ERASE_FILE = 0x0400,
	B_FAIL_IF_EXISTS = 0x0800,
	B_OPEN_AT_END = 0x1000,
};

// The kinds of entries a folder holds, combined as a mask.
enum node_flavor {
	B_FILE_NODE = 0x01,
	B_SYMLINK_NODE = 0x02,
	B_DIRECTORY_NODE = 0x04,
	B_ANY_NODE = 0x07,
};

// The attribute type of MIME type strings: a file's type and its preferred application.
enum : type_code {
	B_MIME_STRING_TYPE = 'MIMS',
};
