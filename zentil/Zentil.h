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
#if __has_include(<alNormalWindow.h>)
#include <alNormalWindow.h>
#endif
#if __has_include(<alQAWin.h>)
#include <alQAWin.h>
#endif
#if __has_include(<alQuickApp.h>)
#include <alQuickApp.h>
#endif
#if __has_include(<alResourceFile.h>)
#include <alResourceFile.h>
#endif
#if __has_include(<alRect.h>)
#include <alRect.h>
#endif
#if __has_include(<alControl.h>)
#include <alControl.h>
#endif
#if __has_include(<alScrollControl.h>)
#include <alScrollControl.h>
#endif
#if __has_include(<CustomScroll.h>)
#include <CustomScroll.h>
#endif
#if __has_include(<alToolTip.h>)
#include <alToolTip.h>
#endif
#if __has_include(<alBitmapButton.h>)
#include <alBitmapButton.h>
#endif
#if __has_include(<alSwitchButton.h>)
#include <alSwitchButton.h>
#endif
#if __has_include(<alHPictureBar.h>)
#include <alHPictureBar.h>
#endif
#if __has_include(<alVPictureBar.h>)
#include <alVPictureBar.h>
#endif
#if __has_include(<alLeftButton.h>)
#include <alLeftButton.h>
#endif
#if __has_include(<alRightButton.h>)
#include <alRightButton.h>
#endif
#if __has_include(<alDynButton.h>)
#include <alDynButton.h>
#endif
#if __has_include(<alHButtonBar.h>)
#include <alHButtonBar.h>
#endif
#if __has_include(<alVButtonBar.h>)
#include <alVButtonBar.h>
#endif
#if __has_include(<alQuickView.h>)
#include <alQuickView.h>
#endif
#if __has_include(<alTreeViewOBJ.h>)
#include <alTreeViewOBJ.h>
#endif
#if __has_include(<alBitmap.h>)
#include <alBitmap.h>
#endif
