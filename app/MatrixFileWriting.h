#pragma once

// Writing a matrix file so that no kill, crash or full disk ever leaves a part of a matrix under
// the user's name: the bytes go to a hidden temporary of this program beside it, which takes the
// name only once it is complete. Under `name` there is then nothing, the old file, the complete
// new one or, on media without hard links, the empty file that reserved the name.

#include <SupportDefs.h>

#include <sys/types.h>

#include <vector>

class BDirectory;

enum class SaveTarget {
	// The name must be free, and a file that takes it meanwhile is never replaced.
	NewName,
	// The file of that name, which the user agreed to replace, is exchanged whole.
	Replace,
};

// B_OK, or why nothing was saved; a failure leaves no temporary behind.
status_t WriteMatrixFile(BDirectory* folder, const char* name,
                         const std::vector<unsigned char>& bytes, SaveTarget target);

// The process that wrote a temporary of this name, or 0 for a name that is not exactly one of
// ours, ".kivrel-<process>-<attempt>".
pid_t WriterOfTemporary(const char* name);

// A save that was killed leaves its temporary behind; the next save into the folder removes those
// that are surely ours and dead: our exact naming, a regular file of this user, empty or of a
// matrix file's size, whose writer no longer runs. Everything else stays.
void RemoveStaleTemporaries(int folder);
