/*
 * Defines the fixed-size integer names, type codes and small helpers shared by code written
 * against this API.
 */
#pragma once

// The basic types of the desktop API, with the sizes its callers count on.

#include <cstddef>
#include <cstdint>

#include <Errors.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

// Plain aliases, not distinct types: the compiler accepts a sem_id as a thread_id, and overloads
// cannot differ only in them.
typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;

typedef int32 thread_id;
typedef int32 sem_id;
typedef int32 area_id;
typedef int32 port_id;
typedef int32 team_id;

// Field and data type codes, four characters each.
enum : type_code {
	B_ANY_TYPE = 'ANYT',
	B_BOOL_TYPE = 'BOOL',
	B_CHAR_TYPE = 'CHAR',
	B_DOUBLE_TYPE = 'DBLE',
	B_FLOAT_TYPE = 'FLOT',
	B_INT8_TYPE = 'BYTE',
	B_INT16_TYPE = 'SHRT',
	B_INT32_TYPE = 'LONG',
	B_INT64_TYPE = 'LLNG',
	B_UINT8_TYPE = 'UBYT',
	B_UINT16_TYPE = 'USHT',
	B_UINT32_TYPE = 'ULNG',
	B_UINT64_TYPE = 'ULLG',
	B_MESSAGE_TYPE = 'MSGG',
	B_MIME_TYPE = 'MIME',
	B_POINT_TYPE = 'BPNT',
	B_POINTER_TYPE = 'PNTR',
	B_RAW_TYPE = 'RAWT',
	B_RECT_TYPE = 'RECT',
	B_REF_TYPE = 'RREF',
	B_RGB_COLOR_TYPE = 'RGBC',
	B_STRING_TYPE = 'CSTR',
	B_MESSENGER_TYPE = 'MSNG',
};

#ifndef B_EMPTY_STRING
#define B_EMPTY_STRING ""
#endif

// Both arguments must have the same type, since T is deduced from each: min_c(1, 2.0) does not
// compile.
template <typename T> inline T min_c(T a, T b)
{
	return a < b ? a : b;
}

// When the comparison is false, as with equal values or a NaN, b is returned.
template <typename T> inline T max_c(T a, T b)
{
	return a > b ? a : b;
}
