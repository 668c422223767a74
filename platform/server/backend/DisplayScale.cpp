/*
 * Each source of a scale answers 0 when it has nothing usable, so ForX11 and ForOutputs simply
 * take the first answer that is not 0. Both end in a value from 1 to kLargest, whatever the
 * environment or the display reports.
 */
#include "server/backend/DisplayScale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace display_scale {

namespace {

// A whole number 1 … kLargest, else 0.
int32 WholeScale(const char* text)
{
	if (text == nullptr || *text == '\0')
		return 0;
	char* end = nullptr;
	// "2 " passes, while "2x" and "1.5" stop at a character that is not blank. A number too large
	// for long comes back as LONG_MAX or LONG_MIN and fails the range test.
	long value = std::strtol(text, &end, 10);
	while (end != nullptr && (*end == ' ' || *end == '\t'))
		end++;
	if (end == nullptr || *end != '\0' || value < 1 || value > kLargest)
		return 0;
	return static_cast<int32>(value);
}

std::string Trimmed(const std::string& text)
{
	size_t first = text.find_first_not_of(" \t");
	if (first == std::string::npos)
		return "";
	size_t last = text.find_last_not_of(" \t\r");
	return text.substr(first, last - first + 1);
}

} // namespace

int32 Override()
{
	const char* text = std::getenv("KIVREL_SCALE");
	int32 scale = WholeScale(text);
	static std::atomic<bool> reported{false};
	// The exchange comes last, so only a bad value uses up the single report, even with several
	// threads asking.
	if (scale == 0 && text != nullptr && *text != '\0' && !reported.exchange(true)) {
		std::fprintf(stderr, "KIVREL_SCALE=%s is not a whole number from 1 to %d: ignored\n", text,
		             static_cast<int>(kLargest));
	}
	return scale;
}

int32 FromGdkScale()
{
	return WholeScale(std::getenv("GDK_SCALE"));
}

int32 FromDpi(double dpi)
{
	if (!std::isfinite(dpi) || dpi <= 0)
		return 1;
	// 120 dpi gives 1.75 and so 1; 144 dpi gives 2.0 and so 2.
	double scale = std::floor(dpi / 96.0 + 0.5);
	// Clamped while still a double: a huge dpi would not fit the cast.
	return static_cast<int32>(std::clamp(scale, 1.0, double(kLargest)));
}

double XftDpi(const std::string& resources)
{
	std::istringstream lines(resources);
	std::string line;
	double dpi = 0;
	while (std::getline(lines, line)) {
		size_t colon = line.find(':');
		// The whole name must match; a wildcard entry such as "*dpi" is passed over.
		if (colon == std::string::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi")
			continue;
		std::string value = Trimmed(line.substr(colon + 1));
		char* end = nullptr;
		double parsed = std::strtod(value.c_str(), &end);
		// The last entry wins, as in the resource database itself.
		if (end != value.c_str() && std::isfinite(parsed) && parsed > 0)
			dpi = parsed;
	}
	return dpi;
}

int32 ForX11(const std::string& resources)
{
	if (int32 scale = Override())
		return scale;
	if (int32 scale = FromGdkScale())
		return scale;
	double dpi = XftDpi(resources);
	return dpi > 0 ? FromDpi(dpi) : 1;
}

int32 ForOutputs(int32 largestOutputScale)
{
	if (int32 scale = Override())
		return scale;
	return std::clamp(largestOutputScale, int32{1}, kLargest);
}

} // namespace display_scale
