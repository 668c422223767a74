// Feeds arbitrary bytes to the resource reader as if they were an executable file.
#include <DataIO.h>
#include <ResourceImage.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO file(static_cast<const void*>(data), size);
	ResourceImage image;
	if (image.Parse(&file) != B_OK)
		return 0;
	// Touch every byte the reader hands out, so that a wrong bound shows as a bad read.
	volatile unsigned sum = 0;
	for (const ResourceImage::Resource& resource : image.Resources()) {
		const unsigned char* bytes = image.Data(resource);
		for (size_t i = 0; i < resource.size; i++)
			sum = sum + bytes[i];
		for (char c : resource.name)
			sum = sum + static_cast<unsigned char>(c);
	}
	return 0;
}
