#pragma once

// The Zentil framework: message sinks, windows, the application object, boxes and text
// conversion, resources, controls, the tree view and the raster image library.

#include <zentil.h>

#if __has_include(<alHandler.h>)
#include <alHandler.h>
#endif
#if __has_include(<alLooper.h>)
#include <alLooper.h>
#endif
#if __has_include(<alThread.h>)
#include <alThread.h>
#endif
#if __has_include(<ZentilCodes.h>)
#include <ZentilCodes.h>
#endif
#if __has_include(<alResourceFile.h>)
#include <alResourceFile.h>
#endif
#if __has_include(<alRect.h>)
#include <alRect.h>
#endif
#if __has_include(<alBitmap.h>)
#include <alBitmap.h>
#endif
