// The process-wide settings that the engine reads; the application's entry defines the rest.
#include <KivrelDefs.h>

std::atomic<int> GLOBAL_ACCURACY{4};
std::atomic<int> GLOBAL_MATRIXSIZE{100};
std::atomic<bool> oneisrunning{false};
MatrixControl* MasterMatrix = nullptr;
ShowProgressWin* theone = nullptr;
