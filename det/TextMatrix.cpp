/*
 * Turns text into a square float matrix, or into one line saying why it gives none. Parse cuts the
 * text into lines, drops comments and hands each token to ReadNumber, appending the values row by
 * row until the first failure. The dimension is set only on success, while entries may already
 * hold numbers after an error, so error has to be looked at first. Parse does not call IsText
 * itself.
 */
#include "TextMatrix.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool IsSeparator(char c)
{
	// With '\r' as a separator, lines ending in CR LF read like those ending in LF alone.
	return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r';
}

// A number token may be megabytes long: an error line quotes at most its first 40 characters
// and says where it was cut.
constexpr std::size_t kMostQuoted = 40;

std::string Quoted(std::string_view token)
{
	std::string text = "'";
	if (token.size() <= kMostQuoted) {
		text.append(token);
		text += '\'';
		return text;
	}
	// UTF-8 continuation bytes have the form 10xxxxxx; the cut moves back over them so that no
	// character is split.
	std::size_t cut = kMostQuoted;
	while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xc0) == 0x80)
		cut--;
	text.append(token.substr(0, cut));
	text += "...' (" + std::to_string(token.size()) + " characters)";
	return text;
}

// One number as from_chars reads it (no locale), with an optional '+' in front.
bool ReadNumber(std::string_view token, float* value, std::string* error)
{
	std::string_view digits = token;
	// from_chars takes no leading '+'. In "+-5" the sign stays, so the token is refused instead of
	// being read as -5.
	if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
		digits.remove_prefix(1);
	const char* end = digits.data() + digits.size();
	auto [stop, failure] = std::from_chars(digits.data(), end, *value);
	if (failure == std::errc::result_out_of_range) {
		*error = Quoted(token) + " lies outside the range of 32-bit floats";
		return false;
	}
	// Without the test of stop, "3x" would pass as 3.
	if (failure != std::errc() || stop != end) {
		*error = Quoted(token) + " is not a number";
		return false;
	}
	return true;
}

std::string Numbers(std::size_t count)
{
	return std::to_string(count) + (count == 1 ? " number" : " numbers");
}

} // namespace

bool TextMatrix::IsText(std::string_view bytes)
{
	for (unsigned char c : bytes) {
		bool printable = c >= 0x20 && c < 0x7f;
		if (!printable && c != '\t' && c != '\n' && c != '\r')
			return false;
	}
	return true;
}

TextMatrix TextMatrix::Parse(std::string_view text, int largest)
{
	TextMatrix matrix;
	std::vector<int> rowLines;
	std::size_t width = 0;
	int lineNumber = 0;
	while (!text.empty()) {
		std::size_t newline = text.find('\n');
		std::string_view line = text.substr(0, newline);
		// A last line without a line feed takes all that is left, which ends the loop.
		text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
		lineNumber++;
		if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
			line = line.substr(0, hash);

		std::size_t numbers = 0;
		std::size_t at = 0;
		while (at < line.size()) {
			if (IsSeparator(line[at])) {
				at++;
				continue;
			}
			std::size_t end = at;
			while (end < line.size() && !IsSeparator(line[end]))
				end++;
			float value = 0;
			std::string error;
			if (!ReadNumber(line.substr(at, end - at), &value, &error)) {
				matrix.error = "line " + std::to_string(lineNumber) + ": " + error;
				return matrix;
			}
			matrix.entries.push_back(value);
			numbers++;
			at = end;
		}
		// Blank and comment lines count for the line numbers in errors, but not as rows.
		if (numbers == 0)
			continue;
		if (rowLines.empty()) {
			width = numbers;
		} else if (numbers != width) {
			matrix.error = "line " + std::to_string(lineNumber) + " has " + Numbers(numbers) +
			               " and the first row " + std::to_string(width) +
			               ": every row of a matrix is as long";
			return matrix;
		}
		rowLines.push_back(lineNumber);
		// Tested after each row, so a text that is too long ends early; together with the square
		// test below it bounds the width too.
		if (rowLines.size() > static_cast<std::size_t>(largest)) {
			matrix.error = "more than " + std::to_string(largest) + " rows, the most Kivrel takes";
			return matrix;
		}
	}
	if (rowLines.empty()) {
		matrix.error = "holds no numbers";
		return matrix;
	}
	if (width != rowLines.size()) {
		matrix.error = std::to_string(rowLines.size()) + (rowLines.size() == 1 ? " row" : " rows") +
		               " of " + Numbers(width) + ": the matrix is not square";
		return matrix;
	}
	matrix.dimension = static_cast<int>(width);
	return matrix;
}
