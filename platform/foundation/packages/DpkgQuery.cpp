// DpkgQuery: the tool's three answers, formatted from the database records.
#include "platform/foundation/packages/DpkgQuery.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstddef>

namespace ovp {
namespace {

// Turns parsed package records into the output, error text and exit status of three queries.
// Listing and selections share one path: pick filters and sorts the records, the caller formats
// them, and reportUnmatched adds an error for each pattern that found nothing. The status query
// takes exact names instead and walks the records itself. Picked entries point into the caller's
// vector, so that vector must stay unchanged while an answer is built.
char wantLetter(DpkgWant want) {
    switch (want) {
        case DpkgWant::Unknown: return 'u';
        case DpkgWant::Install: return 'i';
        case DpkgWant::Hold: return 'h';
        case DpkgWant::Deinstall: return 'r';
        case DpkgWant::Purge: return 'p';
    }
    return 'u';
}

// Half-configured prints as 'F' and half-installed as 'H', the letters the legend capitalises in
// halF-conf and Half-inst, so the two stay apart.
char stateLetter(DpkgState state) {
    switch (state) {
        case DpkgState::NotInstalled: return 'n';
        case DpkgState::ConfigFiles: return 'c';
        case DpkgState::HalfInstalled: return 'H';
        case DpkgState::Unpacked: return 'U';
        case DpkgState::HalfConfigured: return 'F';
        case DpkgState::TriggersAwaited: return 'W';
        case DpkgState::TriggersPending: return 't';
        case DpkgState::Installed: return 'i';
    }
    return 'n';
}

// The bare name is tried as well as the printed one, so "libssl" and "libssl:*" both find a
// package printed as "libssl:iphoneos-arm64".
bool matches(const std::string& pattern, const DpkgRecord& record) {
    const std::string name(record.package());
    return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0 ||
           ::fnmatch(pattern.c_str(), DpkgQuery::printedName(record).c_str(), 0) == 0;
}

// A record to show, with its printed name worked out once.
struct Picked {
    std::string name;
    const DpkgRecord* record;
};

// The records to show, sorted by printed name; `unmatched` gets the patterns that picked none.
std::vector<Picked> pick(const std::vector<DpkgRecord>& records, const std::vector<std::string>& patterns,
                         std::vector<std::string>& unmatched) {
    std::vector<Picked> picked;
    std::vector<bool> used(patterns.size(), false);
    for (const auto& record : records) {
        bool take = false;
        if (patterns.empty()) {
            take = record.state != DpkgState::NotInstalled;
        } else {
            for (size_t i = 0; i < patterns.size(); ++i) {
                // There is no break after a hit: every pattern that fits must be marked as used.
                // Otherwise, with "com.*" and "com.example.*" picking the same package, the second
                // would be reported as unmatched. The record is still added once.
                if (matches(patterns[i], record)) {
                    take = true;
                    used[i] = true;
                }
            }
        }
        if (take) picked.push_back({DpkgQuery::printedName(record), &record});
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (!used[i]) unmatched.push_back(patterns[i]);
    }
    // The sort is stable, so records with equal printed names keep their database order.
    std::stable_sort(picked.begin(), picked.end(), [](const Picked& a, const Picked& b) { return a.name < b.name; });
    return picked;
}

void reportUnmatched(DpkgQuery::Answer& answer, const std::vector<std::string>& unmatched) {
    for (const auto& pattern : unmatched) answer.errors += "dpkg-query: no packages found matching " + pattern + "\n";
    if (!unmatched.empty()) answer.status = 1;
}

std::string padded(std::string_view text, size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

}  // namespace

std::string DpkgQuery::printedName(const DpkgRecord& record) {
    std::string name(record.package());
    const std::string_view architecture = record.architecture();
    const bool same = record.field("Multi-Arch").value_or("") == "same";
    // "all" and a missing architecture never get a suffix, even with "Multi-Arch: same"; a native
    // package gets one only when marked "same".
    if (!architecture.empty() && architecture != "all" && (same || architecture != kNativeArchitecture)) {
        name += ':';
        name += architecture;
    }
    return name;
}

DpkgQuery::Answer DpkgQuery::listing(const std::vector<DpkgRecord>& records, const std::vector<std::string>& patterns) {
    Answer answer;
    std::vector<std::string> unmatched;
    const auto picked = pick(records, patterns, unmatched);

    // The starting widths are the lengths of the heads Name, Version and Architecture, so a column
    // is never narrower than its head.
    size_t nameWidth = 4, versionWidth = 7, architectureWidth = 12;
    for (const auto& [name, record] : picked) {
        nameWidth = std::max(nameWidth, name.size());
        versionWidth = std::max(versionWidth, record->version().size());
        architectureWidth = std::max(architectureWidth, record->architecture().size());
    }
    // Four characters for the letters and the space after them, then each column with one
    // separator. With the smallest widths that is 4+5+8+13 = 30, which leaves 50 for the
    // description rule. From 69 used columns on, the rule stays at 11, the length of
    // "Description".
    const size_t used = 4 + nameWidth + 1 + versionWidth + 1 + architectureWidth + 1;
    const size_t descriptionWidth = used + 11 < 80 ? 80 - used : 11;

    std::string& out = answer.output;
    out += "Desired=Unknown/Install/Remove/Purge/Hold\n";
    out += "| Status=Not/Inst/Conf-files/Unpacked/halF-conf/Half-inst/trig-aWait/Trig-pend\n";
    out += "|/ Err?=(none)/Reinst-required (Status,Err: uppercase=bad)\n";
    out += "||/ " + padded("Name", nameWidth) + " " + padded("Version", versionWidth) + " " +
           padded("Architecture", architectureWidth) + " Description\n";
    out += "+++-" + std::string(nameWidth, '=') + "-" + std::string(versionWidth, '=') + "-" +
           std::string(architectureWidth, '=') + "-" + std::string(descriptionWidth, '=') + "\n";
    for (const auto& [name, record] : picked) {
        out += wantLetter(record->want);
        out += stateLetter(record->state);
        out += record->errorFlag == DpkgErrorFlag::ReinstallRequired ? 'R' : ' ';
        out += ' ';
        out += padded(name, nameWidth) + " " + padded(record->version(), versionWidth) + " " +
               padded(record->architecture(), architectureWidth) + " ";
        out += record->synopsis();
        out += '\n';
    }
    reportUnmatched(answer, unmatched);
    return answer;
}

DpkgQuery::Answer DpkgQuery::selections(const std::vector<DpkgRecord>& records,
                                        const std::vector<std::string>& patterns) {
    Answer answer;
    std::vector<std::string> unmatched;
    for (const auto& [name, record] : pick(records, patterns, unmatched)) {
        // Rounds up to the tab stop at column 48: a name of 10 characters gets (48-10+7)/8 = 5
        // tabs, reaching 16, 24, 32, 40 and 48. A name of 48 or more still gets one tab, so the
        // word stays separated.
        const size_t tabs = name.size() >= 48 ? 1 : (48 - name.size() + 7) / 8;
        answer.output += name;
        answer.output.append(tabs, '\t');
        answer.output += DpkgStatusFile::wantWord(record->want);
        answer.output += '\n';
    }
    reportUnmatched(answer, unmatched);
    return answer;
}

DpkgQuery::Answer DpkgQuery::status(const std::vector<DpkgRecord>& records, const std::vector<std::string>& packages) {
    Answer answer;
    bool first = true;
    for (const auto& package : packages) {
        const DpkgRecord* found = nullptr;
        for (const auto& record : records) {
            // Records in the not-installed state are passed over, so such a package gets the same
            // error as an unknown one.
            if (record.state != DpkgState::NotInstalled && (record.package() == package || printedName(record) == package)) {
                found = &record;
                break;
            }
        }
        if (!found) {
            answer.errors += "dpkg-query: package '" + package + "' is not installed and no information is available\n";
            answer.status = 1;
            continue;
        }
        // The blank line goes only between printed records; a package that was not found adds
        // none.
        if (!first) answer.output += '\n';
        first = false;
        for (const auto& field : found->fields) {
            // A value that starts on the next line ("Conffiles:") keeps its first line empty.
            const bool emptyFirstLine = field.value.empty() || field.value.front() == '\n';
            answer.output += field.name + (emptyFirstLine ? ":" : ": ") + field.value + "\n";
        }
    }
    // The hint is added once, after the errors for the single packages.
    if (answer.status != 0) answer.errors += "Use dpkg --info (= dpkg-deb --info) to examine archive files.\n";
    return answer;
}

}  // namespace ovp
