// The system clipboard as programs use it: text committed under "text/plain" is what the next
// lock finds, data reaches nobody before the commit, and Data() exists only while locked.
#include <Clipboard.h>
#include <Errors.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TextIn(BMessage* data)
{
	const void* text = nullptr;
	ssize_t size = 0;
	if (data == nullptr || data->FindData("text/plain", B_MIME_TYPE, &text, &size) != B_OK)
		return "(none)";
	return std::string(static_cast<const char*>(text), static_cast<size_t>(size));
}

void Put(const std::string& text, bool commit)
{
	ASSERT_TRUE(be_clipboard->Lock());
	be_clipboard->Clear();
	be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text.data(),
	                              static_cast<ssize_t>(text.size()));
	if (commit) {
		EXPECT_EQ(be_clipboard->Commit(), B_OK);
	}
	be_clipboard->Unlock();
}

TEST(Clipboard, CommittedTextIsWhatTheNextLockFindsAndUncommittedDataReachesNobody)
{
	Put("1\t2\n3\t4\n", true);
	ASSERT_TRUE(be_clipboard->Lock());
	EXPECT_EQ(TextIn(be_clipboard->Data()), "1\t2\n3\t4\n");
	be_clipboard->Unlock();

	Put("never committed", false);
	ASSERT_TRUE(be_clipboard->Lock());
	EXPECT_EQ(TextIn(be_clipboard->Data()), "1\t2\n3\t4\n");
	// A nested lock keeps what the holder put in so far.
	be_clipboard->Clear();
	ASSERT_TRUE(be_clipboard->Lock());
	EXPECT_EQ(TextIn(be_clipboard->Data()), "(none)");
	be_clipboard->Unlock();
	EXPECT_EQ(be_clipboard->Revert(), B_OK);
	EXPECT_EQ(TextIn(be_clipboard->Data()), "1\t2\n3\t4\n");
	be_clipboard->Unlock();

	EXPECT_FALSE(be_clipboard->IsLocked());
	EXPECT_EQ(be_clipboard->Data(), nullptr);
	EXPECT_EQ(be_clipboard->Commit(), B_NOT_ALLOWED);
	EXPECT_STREQ(be_clipboard->Name(), "system");
}

} // namespace
