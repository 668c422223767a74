/*
 * Finds typed resources in the image that SetTo parses out of a file, and keeps the outcome of
 * that attach in status. Lookups by id or name go through the two Find overloads, and lookups by
 * index count through the same parsed list. What callers get back, names included, points into the
 * image rather than to copies. Unset and a further SetTo clear the image, so callers must be done
 * with those pointers first.
 */
#include "Resources.h"

#include "File.h"

BResources::BResources() = default;

BResources::BResources(const BFile* file, bool clobber)
{
	// A constructor cannot return the result, so it stays in status for InitCheck to report.
	SetTo(file, clobber);
}

BResources::~BResources() = default;

status_t BResources::SetTo(const BFile* file, bool clobber)
{
	// Clearing comes before the checks, so an attach refused by one of them does not leave the
	// previous file's resources behind.
	Unset();
	if (file == nullptr)
		return status = B_BAD_VALUE;
	if (file->InitCheck() != B_OK)
		return status = file->InitCheck();
	if (clobber)
		return status = B_NOT_ALLOWED;
	if (!file->IsReadable())
		return status = B_PERMISSION_DENIED;
	// Reading moves nothing the caller relies on: ReadAt leaves the file's position alone.
	return status = image.Parse(const_cast<BFile*>(file));
}

void BResources::Unset()
{
	image.Clear();
	status = B_NO_INIT;
}

const ResourceImage::Resource* BResources::Find(type_code type, int32 id) const
{
	for (const ResourceImage::Resource& resource : image.Resources()) {
		if (resource.type == type && resource.id == id)
			return &resource;
	}
	return nullptr;
}

const ResourceImage::Resource* BResources::Find(type_code type, const char* name) const
{
	if (name == nullptr)
		return nullptr;
	// The first match in parsed order wins if several resources share a type and name.
	for (const ResourceImage::Resource& resource : image.Resources()) {
		if (resource.type == type && resource.name == name)
			return &resource;
	}
	return nullptr;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	const ResourceImage::Resource* resource = Find(type, id);
	// The size is written on a miss too, so the caller does not read a stale value.
	if (outSize != nullptr)
		*outSize = resource != nullptr ? resource->size : 0;
	return resource != nullptr ? image.Data(*resource) : nullptr;
}

const void* BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	const ResourceImage::Resource* resource = Find(type, name);
	if (outSize != nullptr)
		*outSize = resource != nullptr ? resource->size : 0;
	return resource != nullptr ? image.Data(*resource) : nullptr;
}

bool BResources::HasResource(type_code type, int32 id)
{
	return Find(type, id) != nullptr;
}

bool BResources::HasResource(type_code type, const char* name)
{
	return Find(type, name) != nullptr;
}

void BResources::Describe(const ResourceImage::Resource& resource, type_code* typeFound,
                          int32* idFound, const char** nameFound, size_t* lengthFound)
{
	if (typeFound != nullptr)
		*typeFound = resource.type;
	if (idFound != nullptr)
		*idFound = resource.id;
	if (nameFound != nullptr)
		*nameFound = resource.name.c_str();
	if (lengthFound != nullptr)
		*lengthFound = resource.size;
}

bool BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
                                 const char** nameFound, size_t* lengthFound)
{
	const auto& resources = image.Resources();
	// The sign is tested first because a negative index would turn into a huge size_t in the cast.
	if (byIndex < 0 || static_cast<size_t>(byIndex) >= resources.size())
		return false;
	Describe(resources[static_cast<size_t>(byIndex)], typeFound, idFound, nameFound, lengthFound);
	return true;
}

bool BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
                                 const char** nameFound, size_t* lengthFound)
{
	int32 index = 0;
	for (const ResourceImage::Resource& resource : image.Resources()) {
		if (resource.type != byType)
			continue;
		// The index advances only on resources of the wanted type: with types A, B, A, asking for
		// A at andIndex 1 gives the third resource. Counting starts at 0, so a negative andIndex
		// finds nothing.
		if (index++ == andIndex) {
			Describe(resource, nullptr, idFound, nameFound, lengthFound);
			return true;
		}
	}
	return false;
}
