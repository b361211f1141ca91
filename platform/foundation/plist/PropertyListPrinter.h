// PropertyListPrinter: a readable listing of any Value in the layout `plutil -p` prints,
// for the `ovp` verbs that show property lists, keyed archives and share strings:
//
//   {
//     "name" => "value"
//     "list" => [
//       0 => 1
//     ]
//     "blob" => {length = 4, bytes = 0x0badf00d}
//     "when" => 2024-01-01 00:00:00 +0000
//   }
//
// Dictionaries keep their order. Data longer than 24 bytes shows its first 16 and last 8
// bytes, as Foundation describes data.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ovp {

class PropertyListPrinter {
public:
    // The listing, ending with a newline.
    static std::string print(const Value& value);
    static void print(const Value& value, std::string& out);
    // The same listing handed to `sink` in chunks of about a megabyte as it is made (a large
    // listing is never held whole); false from the sink stops it, and print answers false.
    using Sink = std::function<bool(std::string_view chunk)>;
    static bool print(const Value& value, const Sink& sink);
};

}  // namespace ovp
