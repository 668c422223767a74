/*
 * Lets SDL read from a BPositionIO by filling an SDL_RWops with callbacks. The stream pointer
 * travels in the context's user data and is not owned, so the stream must outlive the context.
 */
#include "StreamRWops.h"

#include <DataIO.h>

namespace {

BPositionIO* StreamOf(SDL_RWops* context)
{
	return static_cast<BPositionIO*>(context->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* context)
{
	off_t size = 0;
	// SDL takes -1 as an unknown size; StreamSeek refuses it as a negative base.
	if (StreamOf(context)->GetSize(&size) != B_OK)
		return -1;
	return size;
}

Sint64 StreamSeek(SDL_RWops* context, Sint64 offset, int whence)
{
	BPositionIO* stream = StreamOf(context);
	Sint64 base;
	switch (whence) {
	case RW_SEEK_SET:
		base = 0;
		break;
	case RW_SEEK_CUR:
		base = stream->Position();
		break;
	case RW_SEEK_END:
		base = StreamSize(context);
		break;
	default:
		return SDL_SetError("unknown seek mode");
	}
	Sint64 target;
	if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0)
		return SDL_SetError("seek outside the stream");
	off_t reached = stream->Seek(target, SEEK_SET);
	return reached < 0 ? SDL_SetError("seek failed") : reached;
}

size_t StreamRead(SDL_RWops* context, void* buffer, size_t size, size_t count)
{
	size_t total;
	if (size == 0 || count == 0 || __builtin_mul_overflow(size, count, &total))
		return 0;
	char* bytes = static_cast<char*>(buffer);
	size_t done = 0;
	// Short reads are joined, so that SDL gets less than it asked for only at the end or on an
	// error.
	while (done < total) {
		ssize_t read = StreamOf(context)->Read(bytes + done, total - done);
		if (read <= 0)
			break;
		done += static_cast<size_t>(read);
	}
	// SDL counts whole objects: 10 bytes read for objects of 4 count as 2, though the stream has
	// moved on by 10.
	return done / size;
}

size_t StreamWrite(SDL_RWops*, const void*, size_t, size_t)
{
	SDL_SetError("the stream is read-only here");
	return 0;
}

int StreamClose(SDL_RWops* context)
{
	SDL_FreeRW(context);
	return 0;
}

} // namespace

SDL_RWops* OpenStreamRWops(BPositionIO* stream)
{
	if (stream == nullptr)
		return nullptr;
	SDL_RWops* context = SDL_AllocRW();
	if (context == nullptr)
		return nullptr;
	context->type = SDL_RWOPS_UNKNOWN;
	context->size = StreamSize;
	context->seek = StreamSeek;
	context->read = StreamRead;
	context->write = StreamWrite;
	context->close = StreamClose;
	context->hidden.unknown.data1 = stream;
	return context;
}
