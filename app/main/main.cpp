#include <KivrelDefs.h>

#include "KivrelAppGlobals.h"
#include "KivrelEntry.h"
#include "alQuickApp.h"

int main()
{
	KivrelEntry();
	prog->Run();
	// The application object stays: windows may still report to it while the process ends.
	return 0;
}
