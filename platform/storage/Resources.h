#pragma once

#include <sys/types.h>

#include <ResourceImage.h>
#include <SupportDefs.h>

class BFile;

// The resources of an executable file, read from its resource section when attached. The data
// stays valid while this object lives and stays attached to the same file.
class BResources {
public:
	BResources();
	// clobber asks for an empty resource set to write; resources here are read-only and built
	// into the executable, so that is refused with B_NOT_ALLOWED.
	BResources(const BFile* file, bool clobber = false);
	virtual ~BResources();

	BResources(const BResources&) = delete;
	BResources& operator=(const BResources&) = delete;

	status_t SetTo(const BFile* file, bool clobber = false);
	void Unset();
	status_t InitCheck() const { return status; }

	// Null, and a size of 0, when there is no such resource.
	const void* LoadResource(type_code type, int32 id, size_t* outSize);
	const void* LoadResource(type_code type, const char* name, size_t* outSize);
	bool HasResource(type_code type, int32 id);
	bool HasResource(type_code type, const char* name);

	// By position among all resources, or among those of one type; any output may be null.
	bool GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
	                     const char** nameFound, size_t* lengthFound);
	bool GetResourceInfo(type_code byType, int32 andIndex, int32* idFound, const char** nameFound,
	                     size_t* lengthFound);

private:
	const ResourceImage::Resource* Find(type_code type, int32 id) const;
	const ResourceImage::Resource* Find(type_code type, const char* name) const;
	static void Describe(const ResourceImage::Resource& resource, type_code* typeFound,
	                     int32* idFound, const char** nameFound, size_t* lengthFound);

	ResourceImage image;
	status_t status = B_NO_INIT;
};
