/*
 * Translates errno values into platform statuses by a linear search of one constant table, with a
 * general file error for values the table lacks.
 */
#include "ErrnoStatus.h"

#include <cerrno>

namespace {

struct ErrnoMapping {
	int error;
	status_t status;
};

// A read-only medium is reported as "not allowed": that is the code users get a read-only
// message for.
constexpr ErrnoMapping kMappings[] = {
    {0, B_OK},
    {ENOMEM, B_NO_MEMORY},
    {EIO, B_IO_ERROR},
    {EACCES, B_PERMISSION_DENIED},
    {EPERM, B_NOT_ALLOWED},
    {EROFS, B_NOT_ALLOWED},
    {EINVAL, B_BAD_VALUE},
    {ERANGE, B_BAD_VALUE},
    {E2BIG, B_BAD_VALUE},
    {EBUSY, B_BUSY},
    {ETXTBSY, B_BUSY},
    {ETIMEDOUT, B_TIMED_OUT},
    {EINTR, B_INTERRUPTED},
    {EAGAIN, B_WOULD_BLOCK},
    {EFAULT, B_BAD_ADDRESS},
    {EEXIST, B_FILE_EXISTS},
    {ENOENT, B_ENTRY_NOT_FOUND},
    {ENODATA, B_ENTRY_NOT_FOUND},
    {ENAMETOOLONG, B_NAME_TOO_LONG},
    {ENOTDIR, B_NOT_A_DIRECTORY},
    {ENOTEMPTY, B_DIRECTORY_NOT_EMPTY},
    {ENOSPC, B_DEVICE_FULL},
    {EDQUOT, B_DEVICE_FULL},
    {EFBIG, B_DEVICE_FULL},
    {EISDIR, B_IS_A_DIRECTORY},
    {EMFILE, B_NO_MORE_FDS},
    {ENFILE, B_NO_MORE_FDS},
    {EXDEV, B_CROSS_DEVICE_LINK},
    {ELOOP, B_LINK_LIMIT},
    {EPIPE, B_BUSTED_PIPE},
    {ENOTSUP, B_UNSUPPORTED},
    {ENOSYS, B_UNSUPPORTED},
    {EBADF, B_FILE_ERROR},
};

} // namespace

// The first row that matches wins, so an errno value needs one row only; EAGAIN also covers
// EWOULDBLOCK and ENOTSUP covers EOPNOTSUPP, which share their values on Linux. Zero gives B_OK,
// so pass errno before another call can change it.
status_t status_for_errno(int error)
{
	for (const ErrnoMapping& mapping : kMappings) {
		if (mapping.error == error)
			return mapping.status;
	}
	return B_FILE_ERROR;
}
