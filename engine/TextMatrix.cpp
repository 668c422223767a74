#include "TextMatrix.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr utf8proc_int32_t kUnicodeMinus = 0x2212;

// Line feed, carriage return (alone or before a line feed), form feed, vertical tab, and the
// Unicode line and paragraph separators and next-line character.
bool IsLineEnd(utf8proc_int32_t c)
{
	return c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x85 || c == 0x2028 ||
	       c == 0x2029;
}

// Every separator but the comma, which may also stand inside a number written with a decimal
// comma: tabs, semicolons and the spaces of every kind (no-break ones from spreadsheets too).
bool IsSpace(utf8proc_int32_t c)
{
	return c == '\t' || c == ';' || utf8proc_category(c) == UTF8PROC_CATEGORY_ZS;
}

struct Line {
	int number;
	// The spaces above all become ' ', the Unicode minus '-'; comments are cut off.
	std::string text;
};

// False with `error` when the text is not UTF-8.
bool SplitLines(std::string_view text, std::vector<Line>* lines, std::string* error)
{
	if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
		text.remove_prefix(kByteOrderMark.size());
	Line line{1, {}};
	bool inComment = false;
	const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
	utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
	while (left > 0) {
		utf8proc_int32_t c = 0;
		utf8proc_ssize_t length = utf8proc_iterate(at, left, &c);
		if (length <= 0) {
			*error = "line " + std::to_string(line.number) + " is not UTF-8 text";
			return false;
		}
		std::string_view bytes(reinterpret_cast<const char*>(at), static_cast<size_t>(length));
		at += length;
		left -= length;
		if (IsLineEnd(c)) {
			if (c == '\r' && left > 0 && *at == '\n') {
				at++;
				left--;
			}
			lines->push_back(std::move(line));
			line = Line{lines->back().number + 1, {}};
			inComment = false;
			continue;
		}
		if (inComment)
			continue;
		if (c == '#')
			inComment = true;
		else if (IsSpace(c))
			line.text += ' ';
		else if (c == kUnicodeMinus)
			line.text += '-';
		else
			line.text.append(bytes);
	}
	lines->push_back(std::move(line));
	return true;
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
	std::size_t cut = kMostQuoted;
	while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xc0) == 0x80)
		cut--;
	text.append(token.substr(0, cut));
	text += "...' (" + std::to_string(token.size()) + " characters)";
	return text;
}

bool IsDigit(char c)
{
	return c >= '0' && c <= '9';
}

// "1,5" beside other fields of the line: a decimal comma, or numbers separated by a comma
// here and by spaces there. Either reading may be meant, so the text is refused.
bool HasCommaBetweenDigits(std::string_view field)
{
	for (size_t i = 1; i + 1 < field.size(); i++) {
		if (field[i] == ',' && IsDigit(field[i - 1]) && IsDigit(field[i + 1]))
			return true;
	}
	return false;
}

// One number as from_chars reads it (no locale), with an optional '+' in front. A number too
// small for a float is its nearest one, zero, as typing it into a cell gives; one too large
// for any float is refused.
bool ReadNumber(std::string_view token, float* value, std::string* error)
{
	std::string_view digits = token;
	if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
		digits.remove_prefix(1);
	const char* end = digits.data() + digits.size();
	auto [stop, failure] = std::from_chars(digits.data(), end, *value);
	if (failure == std::errc::result_out_of_range && stop == end) {
		long double wide = 0;
		auto [wideStop, wideFailure] = std::from_chars(digits.data(), end, wide);
		if (wideFailure == std::errc() && wideStop == end && std::fabs(wide) < 1) {
			*value = std::signbit(wide) ? -0.0f : 0.0f;
			return true;
		}
		*error = Quoted(token) + " lies outside the range of 32-bit floats";
		return false;
	}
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

// The numbers of one line, or false with `error` (without the line's number).
bool ReadLine(std::string_view line, std::vector<float>* entries, std::size_t* numbers,
              std::string* error)
{
	std::vector<std::string_view> fields;
	for (size_t at = 0; at < line.size();) {
		size_t end = line.find(' ', at);
		if (end == std::string_view::npos)
			end = line.size();
		if (end > at)
			fields.push_back(line.substr(at, end - at));
		at = end + 1;
	}
	for (std::string_view field : fields) {
		if (fields.size() > 1 && HasCommaBetweenDigits(field)) {
			*error = Quoted(field) +
			         " has a comma between digits, which may be a decimal comma or a separator: "
			         "write decimal points, and commas only between numbers";
			return false;
		}
	}
	*numbers = 0;
	for (std::string_view field : fields) {
		for (size_t at = 0; at < field.size();) {
			size_t end = field.find(',', at);
			if (end == std::string_view::npos)
				end = field.size();
			if (end > at) {
				float value = 0;
				if (!ReadNumber(field.substr(at, end - at), &value, error))
					return false;
				entries->push_back(value);
				++*numbers;
			}
			at = end + 1;
		}
	}
	return true;
}

} // namespace

bool TextMatrix::IsText(std::string_view bytes)
{
	const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
	utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(bytes.size());
	while (left > 0) {
		utf8proc_int32_t c = 0;
		utf8proc_ssize_t length = utf8proc_iterate(at, left, &c);
		if (length <= 0)
			return false;
		if (utf8proc_category(c) == UTF8PROC_CATEGORY_CC && c != '\t' && !IsLineEnd(c))
			return false;
		at += length;
		left -= length;
	}
	return true;
}

TextMatrix TextMatrix::Parse(std::string_view text, int largest)
{
	TextMatrix matrix;
	std::vector<Line> lines;
	if (!SplitLines(text, &lines, &matrix.error))
		return matrix;
	std::size_t rows = 0;
	std::size_t width = 0;
	for (const Line& line : lines) {
		std::size_t numbers = 0;
		std::string error;
		if (!ReadLine(line.text, &matrix.entries, &numbers, &error)) {
			matrix.error = "line " + std::to_string(line.number) + ": " + error;
			return matrix;
		}
		if (numbers == 0)
			continue;
		if (rows == 0) {
			width = numbers;
		} else if (numbers != width) {
			matrix.error = "line " + std::to_string(line.number) + " has " + Numbers(numbers) +
			               " and the first row " + std::to_string(width) +
			               ": every row of a matrix is as long";
			return matrix;
		}
		rows++;
		if (rows > static_cast<std::size_t>(largest)) {
			matrix.error = "more than " + std::to_string(largest) + " rows, the most Kivrel takes";
			return matrix;
		}
	}
	if (rows == 0) {
		matrix.error = "holds no numbers";
		return matrix;
	}
	if (width != rows) {
		matrix.error = std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of " +
		               Numbers(width) + ": the matrix is not square";
		return matrix;
	}
	matrix.dimension = static_cast<int>(width);
	return matrix;
}

std::string TextMatrix::Write(int32 dimension, const float* entries)
{
	std::string text;
	char number[32];
	for (int32 row = 0; row < dimension; row++) {
		for (int32 column = 0; column < dimension; column++) {
			if (column > 0)
				text += '\t';
			auto result =
			    std::to_chars(number, number + sizeof number, entries[column + row * dimension]);
			text.append(number, result.ptr);
		}
		text += '\n';
	}
	return text;
}
