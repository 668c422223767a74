#pragma once

#include <DataIO.h>
#include <OS.h>

// One resource of an executable, copied into a memory area of its own and offered as a
// positionable stream, so that the translation kit can read it after the file is closed.
class alResourceFile : public BPositionIO {
public:
	// Loads resource (type, ID) of the file; without such a resource the stream holds nothing.
	alResourceFile(const char* resource_filename, int32 type, int32 ID);
	~alResourceFile() override;

	// Reads stop at the end of the data; at or past it they return 0 and leave the position.
	ssize_t Read(void* buffer, size_t numBytes) override;
	// Moves the position to posx (its low 32 bits) and reads from there.
	ssize_t ReadAt(off_t posx, void* buffer, size_t numBytes) override;
	// Moves the position to posx and overwrites data from there; the data never grows.
	ssize_t WriteAt(off_t posx, const void* buffer, size_t numBytes) override;
	// SEEK_SET is not limited, SEEK_CUR stops at the end, SEEK_END goes to the end whatever
	// the offset; any other mode leaves the position.
	off_t Seek(off_t posx, uint32 mode) override;
	off_t Position() const override;

	uint32 position = 0;
	size_t size = 0;
	void* zeiger = nullptr;
	area_id ma = -1;
	uint32 memspace = 0;

private:
	void Load(const char* resource_filename, int32 type, int32 ID);
};
