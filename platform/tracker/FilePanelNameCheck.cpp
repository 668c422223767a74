/*
 * Tests a typed name and returns the first problem found, or an empty string.
 */
#include "FilePanelNameCheck.h"

std::string FilePanelNameProblem(const std::string& name)
{
	if (name.empty())
		return "Type a name for the file.";
	if (name == "." || name == "..")
		return "\"" + name + "\" is not a file name.";
	if (name.find('/') != std::string::npos)
		return "A file name cannot contain \"/\".";
	return {};
}
