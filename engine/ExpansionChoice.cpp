/*
 * Compares the environment variable exactly, case included, on every call.
 */
#include "ExpansionChoice.h"

#include <cstdlib>
#include <cstring>

bool LiteralExpansionChosen()
{
	const char* choice = std::getenv("KIVREL_EXPANSION");
	return choice != nullptr && std::strcmp(choice, "literal") == 0;
}
