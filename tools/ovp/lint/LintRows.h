// LintRows: walking the rows of a bundle's pages for the checks, and naming a row in a
// finding the way an author finds it in the plist ("item 3 \"Enabled\"").
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "tools/ovp/lint/LintBundle.h"

namespace ovp::lint {

// Every dictionary item of every page, in file and item order.
void forEachRow(const LintBundle& bundle,
                const std::function<void(const LintPage& page, size_t index, const Dictionary& item)>& visit);

// "item 3 \"Enabled\"" (1-based, as an author counts), or "item 3" when the row has no label.
std::string rowName(const Dictionary& item, size_t index);

// The on/off a switch reads from a value as its author meant it: a boolean, 0 or 1, or the
// words for them ("YES", "false", "1"); nothing for anything else.
std::optional<bool> asBoolean(const Value& value);
// A number, or text that is all a number ("0.5", not "0.5x"); nothing for anything else.
std::optional<double> asNumber(const Value& value);

// A value as a message quotes it: "text", 12, true, or "a dictionary".
std::string shownValue(const Value& value);

// The string at `key`, or "" when absent or not a string.
std::string stringOf(const Dictionary& item, const char* key);

}  // namespace ovp::lint
