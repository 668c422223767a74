#pragma once

// Matrix files: 4 · (n² + 2) bytes of little-endian 32-bit floats (n, the coefficient, the
// entries row by row), no header; the type and the preferred application in the attributes.

#include <SupportDefs.h>

class BMessage;

// A message in this field of the save message is sent once the matrix is saved: B_QUIT_REQUESTED
// to the grid's window, anything else to the application.
constexpr const char* kThenField = "then";

// Writes the matrix of the save message's "MatrixControl" to "directory"/"name". An existing file
// of that name is replaced, whole, only when the user agrees; a failure is reported and leaves
// nothing behind.
void SaveMatrixToFile(BMessage* message);

// Opens one shown main window for each file of the "refs" field that holds a matrix file or a
// text matrix; a box names each other file and says why it did not open.
void OpenMatrixFiles(BMessage* message);
