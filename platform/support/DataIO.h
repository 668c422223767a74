#pragma once

#include <sys/types.h>

#include <cstdio>

#include <SupportDefs.h>

// A stream of bytes that can be read and written in order.
class BDataIO {
public:
	BDataIO() = default;
	virtual ~BDataIO();

	BDataIO(const BDataIO&) = delete;
	BDataIO& operator=(const BDataIO&) = delete;

	// The number of bytes moved, or a negative status; a stream that cannot do it says
	// B_NOT_ALLOWED.
	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
};

// A stream with a position that can be read and written anywhere. Read and Write go through
// ReadAt and WriteAt at the current position and move it on by what they moved.
class BPositionIO : public BDataIO {
public:
	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;

	// mode is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position or a negative status.
	virtual off_t Seek(off_t position, uint32 mode) = 0;
	virtual off_t Position() const = 0;

	virtual status_t SetSize(off_t size);
	// The default asks Seek for the end and goes back to where it was.
	virtual status_t GetSize(off_t* size) const;
};

// A stream over memory that it owns and that grows as it is written.
class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	~BMallocIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 mode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;

	// Memory grows in multiples of the block size.
	void SetBlockSize(size_t blockSize);
	const void* Buffer() const { return data; }
	size_t BufferLength() const { return length; }

private:
	status_t Reserve(size_t capacityNeeded);

	char* data = nullptr;
	size_t length = 0;
	size_t capacity = 0;
	size_t blockSize = 256;
	off_t position = 0;
};

// A stream over memory that the caller owns: it never grows past the buffer it was given, and a
// stream made from const memory refuses to write.
class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* buffer, size_t length);
	BMemoryIO(const void* buffer, size_t length);

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 mode) override;
	off_t Position() const override;
	// Within the buffer the caller gave; a writable stream only.
	status_t SetSize(off_t size) override;

private:
	char* data;
	size_t length;
	size_t bufferLength;
	off_t position = 0;
	bool readOnly;
};
