// DpkgQuery: the answers of the device's package tool to the queries the library makes, as
// the tool prints them, from the records of the package database (DpkgStatusFile):
//
// - listing (-l): three legend lines, the column heads, a rule, then one line per package,
//   sorted by name: the desired action, state and error letters ("ii ", "rc ", "hiR"), the
//   name, version, architecture and the description's first line in columns as wide as
//   their longest entry;
// - selections (--get-selections): one line per package, sorted: the name, tabs up to the
//   sixth tab stop (one tab at least), and the selection ("install", "hold", "deinstall",
//   "purge");
// - status (-s NAME): the package's record, field by field.
//
// Names are printed as the tool prints them: with ":" and the architecture for packages of
// a foreign architecture and for those marked "Multi-Arch: same". Without patterns, the
// listing and the selections leave out packages that are not installed; a pattern (a
// shell wildcard, "com.example.*") picks packages whatever their state.
//
// Stateless; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/packages/DpkgStatusFile.h"

namespace ovp {

class DpkgQuery {
public:
    // The device's own architecture.
    static constexpr const char* kNativeArchitecture = "iphoneos-arm";

    struct Answer {
        std::string output;  // standard output
        std::string errors;  // standard error
        int status = 0;      // the exit status: 1 when a pattern or package matched nothing
    };

    static Answer listing(const std::vector<DpkgRecord>& records, const std::vector<std::string>& patterns);
    static Answer selections(const std::vector<DpkgRecord>& records, const std::vector<std::string>& patterns);
    static Answer status(const std::vector<DpkgRecord>& records, const std::vector<std::string>& packages);

    // The name as printed ("libssl:iphoneos-arm64" for a foreign or "same" package).
    static std::string printedName(const DpkgRecord& record);
};

}  // namespace ovp
