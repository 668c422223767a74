#pragma once

// The application object's cursors, in the platform's 16 × 16 one-bit cursor format.

constexpr int kZentilCursorBytes = 70;

extern const unsigned char zentil_arrow[kZentilCursorBytes];
extern const unsigned char zentil_busy[kZentilCursorBytes];
extern const unsigned char zentil_cross[kZentilCursorBytes];
extern const unsigned char zentil_pen[kZentilCursorBytes];
extern const unsigned char zentil_help[kZentilCursorBytes];
// Set by ReadyToRun only; never recorded as the current cursor.
extern const unsigned char zentil_ready_arrow[kZentilCursorBytes];
