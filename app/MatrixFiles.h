#pragma once

// Matrix files: 4 · (n² + 2) bytes of little-endian 32-bit floats (n, the coefficient, the
// entries row by row), no header; the type and the preferred application in the attributes.

#include <SupportDefs.h>

class BMessage;

// The largest dimension that a file or the keypad may ask for: a grid that a person can still
// scroll through and edit, and whose matrix fits easily in memory.
constexpr int32 kLargestDimension = 500;

// Writes the matrix of the save message's "MatrixControl" to "directory"/"name". An existing
// file of that name is never touched; a failure is reported and leaves nothing behind.
void SaveMatrixToFile(BMessage* message);

// Opens one shown main window for each readable file of the "refs" field.
void OpenMatrixFiles(BMessage* message);
