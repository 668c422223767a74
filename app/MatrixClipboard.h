#pragma once

// The grid's matrix and the result as text on the desktop's clipboard, and a text matrix from
// it in the grid's place: what spreadsheets, text editors and kivrel-det exchange.

class KivrelWin;
struct MatrixReading;

// One row a line, the values tab-separated at full precision.
void CopyMatrix(KivrelWin* win);

// The clipboard's text replaces the matrix, or a box says why it cannot and nothing changes.
void PasteMatrix(KivrelWin* win);

// The one place where a pasted matrix takes the grid's place: the entries, a coefficient of 1
// (the value is then the text's determinant), and the text's size where it differs. Takes the
// window's lock.
void PutMatrix(KivrelWin* win, const MatrixReading& reading);

// The value as the shortest text that reads back to the same float.
void CopyValue(float value);
