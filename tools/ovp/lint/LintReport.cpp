// The findings of a lint run and their printed forms (see LintReport.h).
#include "tools/ovp/lint/LintReport.h"

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

namespace ovp::lint {

void LintReport::add(std::string code, Severity severity, std::string file, size_t line, std::string message) {
    findings_.push_back(Finding{std::move(code), severity, std::move(file), line, std::move(message)});
}

// Sorts a copy, so findings_ keeps the order in which the checks added them.
std::vector<Finding> LintReport::findings() const {
    std::vector<Finding> sorted = findings_;
    auto order = [](const Finding& f) { return std::tie(f.file, f.line, f.code, f.message); };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Finding& a, const Finding& b) { return order(a) < order(b); });
    // std::unique drops only neighbours, so the sort has to come first. Severity is not part of
    // the sort key but is compared here: an error and a warning alike in all else both stay.
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [&](const Finding& a, const Finding& b) {
                                 return order(a) == order(b) && a.severity == b.severity;
                             }),
                 sorted.end());
    return sorted;
}

// Looks at the list before duplicates are dropped, which can't change the answer, since one copy
// of each finding remains.
bool LintReport::hasErrors() const { return count(Severity::Error) > 0; }

size_t LintReport::count(Severity severity) const {
    return static_cast<size_t>(std::count_if(findings_.begin(), findings_.end(),
                                             [&](const Finding& f) { return f.severity == severity; }));
}

const char* LintReport::severityName(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

std::string LintReport::text() const {
    std::string out;
    for (const Finding& finding : findings()) {
        out += severityName(finding.severity);
        out += " " + finding.code + " " + finding.file;
        if (finding.line > 0) out += ":" + std::to_string(finding.line);
        out += ": " + finding.message + "\n";
    }
    return out;
}

std::string LintReport::json() const {
    using nlohmann::ordered_json;
    // ordered_json writes keys in the order they are inserted, so the assignments below fix the
    // layout of the output.
    ordered_json list = ordered_json::array();
    for (const Finding& finding : findings()) {
        ordered_json item = ordered_json::object();
        item["code"] = finding.code;
        item["severity"] = severityName(finding.severity);
        item["file"] = finding.file;
        item["line"] = finding.line > 0 ? ordered_json(finding.line) : ordered_json(nullptr);
        item["message"] = finding.message;
        list.push_back(std::move(item));
    }
    ordered_json out = ordered_json::object();
    out["findings"] = std::move(list);
    // The `replace` handler puts U+FFFD in place of invalid UTF-8. With the default handler dump()
    // would throw, and one bad file name or label would cost the whole report.
    return out.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace ovp::lint
