#pragma once

// The framework's command codes. The application's own codes stay below 100 or are
// four-character codes, so the two never collide.

const int CONST_AppWantsToQuit = 1000;
const int CONST_AppReadyToRun = 1001;
const int CONST_MainFrameQuits = 1002;
// Defined for handler functions to use; the framework itself never sends it.
const int CONST_QuitThisFrame = 1003;
const int CONST_PULSE = 1004;

// Tool-tip styles: values stored with a control, not messages.
const int CONST_TTPopStyle = 2000;
const int CONST_TTZoomStyle = 2001;
const int CONST_TTNotShow = 2002;
