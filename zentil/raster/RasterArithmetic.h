#pragma once

#include <climits>
#include <cmath>

#include <SupportDefs.h>

// Conversions from floating point to whole pixels that stay defined for any input: a value beyond
// the range saturates and NaN gives 0, where a plain cast would be undefined. The 64-bit form
// saturates at ±2^61, so that sums and differences of a few results cannot overflow.
namespace raster_arithmetic {

inline int64 TruncateToInt64(double value)
{
	if (std::isnan(value))
		return 0;
	constexpr int64 limit = int64(1) << 61;
	if (value >= double(limit))
		return limit;
	if (value <= -double(limit))
		return -limit;
	return static_cast<int64>(value);
}

inline int ClampToInt(int64 value)
{
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

inline int TruncateToInt(double value)
{
	return ClampToInt(TruncateToInt64(value));
}

inline bool FitsInt(int64 value)
{
	return value >= INT_MIN && value <= INT_MAX;
}

// The 3.1416 of the degree conversion is the framework's own approximation of pi.
inline double Radians(double degrees)
{
	return degrees * 3.1416 / 180;
}

} // namespace raster_arithmetic
