// Files that do not read (see FileParseCheck.h).
#include "tools/ovp/lint/FileParseCheck.h"

namespace ovp::lint {

// Turns read failures that LintBundle already holds into errors, each with the reader's
// description and line. Nothing is parsed here: an unset `root` or `entries` marks the failure,
// and a file that did read is passed over.
void FileParseCheck::run(const LintBundle& bundle, LintReport& report) {
    for (const LintPlist& plist : bundle.plists()) {
        if (plist.root) continue;
        report.error("plist-parse", plist.file, "does not read as a property list: " + plist.error.description,
                     plist.error.line);
    }
    for (const LintStrings& table : bundle.strings()) {
        if (table.entries) continue;
        report.error("strings-parse", table.file,
                     "does not read as a strings table, so the device drops all of it and shows raw keys: " +
                         table.error.description,
                     table.error.line);
    }
}

}  // namespace ovp::lint
