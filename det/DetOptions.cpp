/*
 * Turns the argument list into a DetOptions and holds the help text. Parse walks the arguments
 * once, from left to right, and hands numeric and size values to small parsers that accept a text
 * only when the whole of it is used and the result is in range. The first mistake ends the walk
 * with the action UsageError and one line of explanation, so options after it are never looked at.
 * Asking for help or the version ends it just as early.
 */
#include "DetOptions.h"

#include <charconv>
#include <limits>

namespace {

// The limits are also written out as digits in Parse's error messages, and the precision's in
// Usage, so change them together.
constexpr int kMostPrecision = 8;
constexpr int kMostWorkers = 1024;

bool ParseInteger(const std::string& text, int lowest, int highest, int* value)
{
	const char* end = text.data() + text.size();
	// from_chars skips no blanks and takes no plus sign, and it stops at the first character that
	// doesn't fit. Comparing stop with end is therefore what refuses "3x", and an empty text fails
	// outright. A number out of range is still stored in *value, so callers must heed the result.
	auto [stop, failure] = std::from_chars(text.data(), end, *value);
	return failure == std::errc() && stop == end && *value >= lowest && *value <= highest;
}

bool ParseSeconds(const std::string& text, double* seconds)
{
	const char* end = text.data() + text.size();
	auto [stop, failure] = std::from_chars(text.data(), end, *seconds);
	// from_chars also reads "inf" and "nan". The upper bound refuses the first, and the second
	// fails every comparison.
	return failure == std::errc() && stop == end && *seconds > 0 && *seconds <= 1e9;
}

} // namespace

bool ParseMemorySize(const std::string& text, std::size_t* bytes)
{
	std::string digits = text;
	std::size_t unit = 1;
	if (!digits.empty()) {
		switch (digits.back()) {
		case 'K':
		case 'k':
			unit = std::size_t{1} << 10;
			break;
		case 'M':
		case 'm':
			unit = std::size_t{1} << 20;
			break;
		case 'G':
		case 'g':
			unit = std::size_t{1} << 30;
			break;
		default:
			break;
		}
		// Only a known suffix is cut off: "8M" leaves "8" with a unit of 1048576, giving 8388608,
		// while "8T" keeps its letter and fails below.
		if (unit != 1)
			digits.pop_back();
	}
	std::size_t count = 0;
	const char* end = digits.data() + digits.size();
	auto [stop, failure] = std::from_chars(digits.data(), end, count);
	// A bare "K" has no digits left here. Zero is refused because a memory of 0 in DetOptions
	// stands for the default budget.
	if (digits.empty() || failure != std::errc() || stop != end || count == 0)
		return false;
	// Dividing first avoids an overflow in the product. With a 64-bit size_t the largest count for
	// G is 17179869183.
	if (count > std::numeric_limits<std::size_t>::max() / unit)
		return false;
	*bytes = count * unit;
	return true;
}

const char* DetOptions::Usage()
{
	return "Usage: kivrel-det [OPTION]... FILE...\n"
	       "Print the value Kivrel shows for each matrix FILE (- is the standard input):\n"
	       "a matrix file of the application, or a plain text matrix with one row a line.\n"
	       "\n"
	       "  --precision P  decimals shown, 0 to 8 (default 3)\n"
	       "  --hex          also print the value's 32 bits as 0x%08x\n"
	       "  --workers N    threads that calculate (default: one for each processor)\n"
	       "  --literal      use the literal expansion, the reference form\n"
	       "  --memory SIZE  the most memory the calculation takes: bytes, or with a K, M or G "
	       "suffix\n"
	       "  --time         write the time each calculation took, and the way that ran,\n"
	       "                 to the standard error\n"
	       "  --reference    also the exact value and how many digits of the value are right\n"
	       "  --reference-time SECONDS\n"
	       "                 processor time the exact value may take (default 60)\n"
	       "  --format F     text (default), csv (with a header line) or json (an object a\n"
	       "                 line): file, n, text, value, bits, way and seconds, with\n"
	       "                 --reference also the exact value and the right digits\n"
	       "  -h, --help     show this help and exit\n"
	       "  -V, --version  show the version and exit\n"
	       "\n"
	       "Exit status: 0 when every file was computed, 1 when any was refused, 2 for a\n"
	       "usage error.\n";
}

DetOptions DetOptions::Parse(const std::vector<std::string>& arguments)
{
	DetOptions options;
	// Returns a copy of the options read so far, marked as an error, so that Parse can fail in one
	// statement.
	auto fail = [&options](const std::string& error) {
		options.action = Action::UsageError;
		options.error = error;
		return options;
	};
	bool optionsEnded = false;
	// Starts at 1, since the first argument is the program's own name.
	for (std::size_t i = 1; i < arguments.size(); i++) {
		std::string argument = arguments[i];
		if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
			options.files.push_back(argument);
			continue;
		}
		if (argument == "--") {
			optionsEnded = true;
			continue;
		}
		if (argument == "-h" || argument == "--help") {
			options.action = Action::Help;
			return options;
		}
		if (argument == "-V" || argument == "--version") {
			options.action = Action::Version;
			return options;
		}
		std::string name = argument, value;
		bool hasValue = false;
		// Splits at the first '=', so a value may hold further ones. "--hex=" counts as having a
		// value, though an empty one, and is refused as a flag with a value.
		if (std::size_t equals = argument.find('='); equals != std::string::npos) {
			name = argument.substr(0, equals);
			value = argument.substr(equals + 1);
			hasValue = true;
		}
		bool takesValue = name == "--precision" || name == "--workers" || name == "--memory" ||
		                  name == "--format" || name == "--reference-time";
		bool flag =
		    name == "--hex" || name == "--literal" || name == "--time" || name == "--reference";
		if (!takesValue && !flag)
			return fail("unknown option '" + argument + "'");
		if (flag && hasValue)
			return fail("option '" + name + "' takes no value");
		if (takesValue && !hasValue) {
			if (i + 1 >= arguments.size())
				return fail("option '" + name + "' needs a value");
			// Steps past the value so that the loop doesn't read it again. It is taken even when
			// it starts with a dash: "--format --hex" complains about the format "--hex".
			value = arguments[++i];
		}
		if (name == "--precision") {
			if (!ParseInteger(value, 0, kMostPrecision, &options.precision))
				return fail("--precision wants a whole number from 0 to 8, not '" + value + "'");
		} else if (name == "--workers") {
			if (!ParseInteger(value, 1, kMostWorkers, &options.workers))
				return fail("--workers wants a whole number from 1 to 1024, not '" + value + "'");
		} else if (name == "--memory") {
			if (!ParseMemorySize(value, &options.memory))
				return fail("--memory wants a size such as 8M (bytes, or K, M or G), not '" +
				            value + "'");
		} else if (name == "--format") {
			if (value == "text")
				options.format = Format::Text;
			else if (value == "csv")
				options.format = Format::Csv;
			else if (value == "json")
				options.format = Format::Json;
			else
				return fail("--format wants text, csv or json, not '" + value + "'");
		} else if (name == "--reference-time") {
			if (!ParseSeconds(value, &options.referenceSeconds))
				return fail("--reference-time wants a number of seconds above 0, not '" + value +
				            "'");
		} else if (name == "--reference") {
			options.reference = true;
		} else if (name == "--hex") {
			options.hex = true;
		} else if (name == "--literal") {
			// The flags were checked against the list above, so what remains for the last branch
			// is --time. A new flag needs a branch of its own before it.
			options.literal = true;
		} else {
			options.time = true;
		}
	}
	if (options.files.empty())
		return fail("no file given");
	return options;
}
