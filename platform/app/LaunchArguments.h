#pragma once

#include <string>
#include <vector>

// The launch files among a program's arguments (argument 0 is the program): options, which begin
// with '-', are no files; after "--" every argument is one.
std::vector<std::string> LaunchFileArguments(const std::vector<std::string>& arguments);
