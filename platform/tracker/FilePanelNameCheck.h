#pragma once

// Whether a name typed into the save panel names an entry inside the chosen folder.

#include <string>

// Empty when the name may be used; otherwise a short sentence that says why not.
std::string FilePanelNameProblem(const std::string& name);
