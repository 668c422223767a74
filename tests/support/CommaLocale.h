#pragma once

#include <clocale>
#include <string>

namespace kivrel_test {

// Switches to a locale whose decimal separator is "," for the life of the object, if one exists.
class CommaLocale {
public:
	CommaLocale()
	{
		fPrevious = setlocale(LC_ALL, nullptr);
		for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
		                         "fr_FR", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
			if (setlocale(LC_ALL, name) != nullptr && localeconv()->decimal_point[0] == ',') {
				fActive = true;
				return;
			}
		}
		setlocale(LC_ALL, fPrevious.c_str());
	}
	~CommaLocale() { setlocale(LC_ALL, fPrevious.c_str()); }
	CommaLocale(const CommaLocale&) = delete;
	CommaLocale& operator=(const CommaLocale&) = delete;

	bool Active() const { return fActive; }

private:
	std::string fPrevious;
	bool fActive = false;
};

} // namespace kivrel_test
