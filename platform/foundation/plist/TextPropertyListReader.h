// TextPropertyListReader: reads old-style (OpenStep) text property lists and .strings
// tables: dictionaries { k = v; }, arrays ( a, b ), hex data < 0fa1 >, quoted and unquoted
// strings with their escapes, comments, and the brace-less form of a dictionary that
// strings files use. There are no numbers, booleans or dates in this form: everything
// that is not a container or data is a string. Our own code; no Debian library reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class TextPropertyListReader {
public:
    // UTF-8 (a byte-order mark is dropped) or UTF-16 with a byte-order mark. Empty input
    // is an error; text that is only white space and comments is an empty dictionary.
    static Result<Value> read(const uint8_t* data, size_t size);
    static Result<Value> readText(std::string_view utf8);

    // A strings table: as read(), but empty input is an empty table and the root must be
    // a dictionary.
    static Result<Dictionary> readStrings(const uint8_t* data, size_t size);
};

}  // namespace ovp
