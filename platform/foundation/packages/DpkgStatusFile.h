// DpkgStatusFile: the device's package database, "/var/lib/dpkg/status", read in Debian's
// control-file format: records of "Name: value" fields separated by blank lines, a value
// running on over continuation lines that start with a space or a tab (" ." standing for an
// empty line of a long description). The device's package tool (tools/dpkg) answers its
// queries from what this reader makes of the file.
//
// The file is outside input (any package's maintainer scripts may write it), so the reader
// takes it as hostile: every line is checked, nothing is assumed about the encoding (values
// are kept as the bytes they are), and a fault is one error naming the line. A record needs
// a "Package" field and a "Status" of three known words ("install ok installed"); a field
// may appear once per record. Field names compare without regard to case, as in Debian.
//
// Stateless; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace ovp {

// The three words of a record's Status field.
enum class DpkgWant { Unknown, Install, Hold, Deinstall, Purge };
enum class DpkgErrorFlag { Ok, ReinstallRequired };
enum class DpkgState {
    NotInstalled,
    ConfigFiles,
    HalfInstalled,
    Unpacked,
    HalfConfigured,
    TriggersAwaited,
    TriggersPending,
    Installed,
};

struct DpkgField {
    std::string name;   // as written
    std::string value;  // the first line's text, then "\n" and each continuation line as written
};

class DpkgRecord {
public:
    std::vector<DpkgField> fields;  // in file order
    DpkgWant want = DpkgWant::Unknown;
    DpkgErrorFlag errorFlag = DpkgErrorFlag::Ok;
    DpkgState state = DpkgState::NotInstalled;

    // The value of the field, case-insensitively named; nothing without it.
    std::optional<std::string_view> field(std::string_view name) const;
    std::string_view package() const;  // never empty in a record the reader made
    std::string_view version() const;  // "" without one
    std::string_view architecture() const;
    // The first line of the Description field.
    std::string_view synopsis() const;
};

class DpkgStatusFile {
public:
    // The domain of the reader's errors.
    static constexpr const char* kErrorDomain = "OvPPackageDatabase";
    // The largest status file read (a device with thousands of packages stays far below).
    static constexpr size_t kMaximumSize = size_t{64} << 20;

    // The records of the text, in file order; an error naming the line of the first fault.
    static Result<std::vector<DpkgRecord>> parse(std::string_view text);

    // The words of the Status field and back.
    static const char* wantWord(DpkgWant want);
    static const char* stateWord(DpkgState state);
};

}  // namespace ovp
