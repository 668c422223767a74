/*
 * Picks the file names out of the arguments in one pass, keeping their order.
 */
#include "LaunchArguments.h"

std::vector<std::string> LaunchFileArguments(const std::vector<std::string>& arguments)
{
	std::vector<std::string> files;
	bool optionsEnded = false;
	for (size_t i = 1; i < arguments.size(); i++) {
		const std::string& argument = arguments[i];
		if (!optionsEnded && argument == "--") {
			optionsEnded = true;
			continue;
		}
		// A lone "-" counts as a file; "app -v a -- -b" gives a and -b.
		if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
			continue;
		files.push_back(argument);
	}
	return files;
}
