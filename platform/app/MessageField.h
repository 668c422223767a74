#pragma once

// One named field of a BMessage. Private to the app kit.

#include <Message.h>

#include <memory>
#include <string>
#include <vector>

// A value is its bytes, or for B_MESSAGE_TYPE a message of its own.
struct MessageValue {
	std::vector<uint8> bytes;
	std::unique_ptr<BMessage> message;

	MessageValue() = default;
	MessageValue(const MessageValue& other)
	    : bytes(other.bytes),
	      message(other.message ? std::make_unique<BMessage>(*other.message) : nullptr)
	{
	}
	MessageValue(MessageValue&&) = default;
	MessageValue& operator=(const MessageValue& other)
	{
		if (this != &other) {
			bytes = other.bytes;
			message = other.message ? std::make_unique<BMessage>(*other.message) : nullptr;
		}
		return *this;
	}
	MessageValue& operator=(MessageValue&&) = default;
};

struct MessageField {
	std::string name;
	type_code type = 0;
	std::vector<MessageValue> values;
};
