#include <KivrelVersion.h>

#include <cstdio>
#include <cstring>

#include "KivrelAppGlobals.h"
#include "KivrelEntry.h"
#include "alQuickApp.h"

namespace {

const char kUsage[] = "Usage: Kivrel [OPTION]... [FILE]...\n"
                      "Edit square matrices of 32-bit floats and compute their determinants.\n"
                      "Each FILE, a saved matrix, opens in a main window of its own.\n"
                      "\n"
                      "  -h, --help     show this help and exit\n"
                      "  -V, --version  show the version and exit\n"
                      "  --             every argument after this one is a file\n";

// The options are answered before any display is opened; -1 means "go on and run".
int AnswerOptions(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		if (std::strcmp(argument, "--") == 0)
			break;
		if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
			std::fputs(kUsage, stdout);
			return 0;
		}
		if (std::strcmp(argument, "-V") == 0 || std::strcmp(argument, "--version") == 0) {
			std::printf("Kivrel %s\n", KIVREL_VERSION);
			return 0;
		}
		if (argument[0] == '-' && argument[1] != '\0') {
			std::fprintf(stderr, "Kivrel: unknown option '%s'\n", argument);
			std::fputs(kUsage, stderr);
			return 2;
		}
	}
	return -1;
}

} // namespace

// The platform hands the launch files over as a refs message; main only answers the options.
int main(int argc, char** argv)
{
	int answered = AnswerOptions(argc, argv);
	if (answered >= 0)
		return std::fflush(stdout) == 0 ? answered : 1;
	KivrelEntry();
	prog->Run();
	// The application object stays: windows may still report to it while the process ends.
	return 0;
}
