/*
 * Judges how far a shown value agrees with the exact one and words the outcome. JudgeValue first
 * settles the cases that digits can't decide: no exact value, an infinite or NaN value, opposite
 * signs. Only then does it bring both texts to one width and compare them character by character.
 * Line() turns the stored verdict into display text.
 */
#include "ReferenceVerdict.h"

#include "ExactDeterminant.h"

#include <cmath>

namespace {

// The digits of a number text without its sign, the integer part padded to `integerWidth`, the
// point left out.
std::string Aligned(const std::string& text, std::size_t integerWidth)
{
	// With the point gone, position alone gives a digit's place: "-12.5" at width 4 becomes
	// "00125". Two results line up only if both texts have equally many decimals.
	std::string digits = text[0] == '-' ? text.substr(1) : text;
	std::size_t point = digits.find('.');
	std::string integer = digits.substr(0, point);
	std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
	if (integer.size() < integerWidth)
		integer.insert(0, integerWidth - integer.size(), '0');
	return integer + fraction;
}

std::size_t IntegerWidth(const std::string& text)
{
	std::size_t sign = text[0] == '-' ? 1 : 0;
	std::size_t point = text.find('.');
	return (point == std::string::npos ? text.size() : point) - sign;
}

std::string RightPhrase(int digits)
{
	if (digits == 0)
		return "no digit is right";
	if (digits == 1)
		return "the first digit is right";
	return "the first " + std::to_string(digits) + " digits are right";
}

int SignOf(float value)
{
	return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

std::string ReferenceVerdict::Line() const
{
	if (kind == Kind::None)
		return "No reference: " + phrase;
	return "Reference " + referenceText + ": " + phrase;
}

std::string ReferenceVerdict::PendingLine()
{
	return "Reference: being worked out...";
}

ReferenceVerdict JudgeValue(float value, const std::string& valueText, int decimals,
                            const ExactDeterminant& exact)
{
	ReferenceVerdict verdict;
	if (!exact.Known()) {
		verdict.phrase = exact.reason;
		return verdict;
	}
	verdict.referenceText = exact.ShownText(decimals);
	// The reference text is already set, so the line still shows it; inf and NaN have no digits to
	// align.
	if (!std::isfinite(value)) {
		verdict.kind = ReferenceVerdict::Kind::RightDigits;
		verdict.phrase = RightPhrase(0);
		return verdict;
	}
	// Aligned drops the sign, so it is settled before the digits. A zero on either side makes the
	// product 0 and goes on to them.
	if (SignOf(value) * exact.Sign() < 0) {
		verdict.kind = ReferenceVerdict::Kind::SignWrong;
		verdict.phrase = "the sign is wrong";
		return verdict;
	}
	std::string reference = exact.FixedText(decimals);
	std::size_t width = std::max(IntegerWidth(valueText), IntegerWidth(reference));
	std::string shown = Aligned(valueText, width);
	std::string right = Aligned(reference, width);
	if (shown == right) {
		verdict.kind = ReferenceVerdict::Kind::AllRight;
		std::size_t first = shown.find_first_not_of('0');
		// Leading zeros don't count: "0.050" aligns to "0050" and gives 2; nothing but zeros gives
		// 0.
		verdict.rightDigits =
		    first == std::string::npos ? 0 : static_cast<int>(shown.size() - first);
		verdict.phrase = "all digits shown are right";
		return verdict;
	}
	// Stops where either text has its first nonzero digit: 12.50 against 12.47 compares 1250 with
	// 1247 and gives 2, 99.5 against 100.2 compares 0995 with 1002 and gives 0.
	std::size_t at = 0;
	while (at < shown.size() && shown[at] == '0' && right[at] == '0')
		at++;
	int agreeing = 0;
	while (at < shown.size() && shown[at] == right[at]) {
		agreeing++;
		at++;
	}
	verdict.kind = ReferenceVerdict::Kind::RightDigits;
	verdict.rightDigits = agreeing;
	verdict.phrase = RightPhrase(agreeing);
	return verdict;
}
