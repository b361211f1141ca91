// LintReport: the findings of one `ovp lint` run, each a code, a severity, the file (as the
// author names it, relative to the folder linted), the line when one is known and a message;
// and their two printed forms: one line per finding ("SEVERITY CODE FILE[:LINE]: message")
// or one JSON object {"findings": [...]}. Findings print sorted by file, line and code, so
// that a run's output is stable for CI to compare. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ovp::lint {

enum class Severity { Error, Warning };

struct Finding {
    std::string code;  // "plist-parse", "strings-missing", ...
    Severity severity = Severity::Error;
    std::string file;
    size_t line = 0;  // 0: the finding is about the whole file
    std::string message;
};

class LintReport {
public:
    void add(std::string code, Severity severity, std::string file, size_t line, std::string message);
    void error(std::string code, std::string file, std::string message, size_t line = 0) {
        add(std::move(code), Severity::Error, std::move(file), line, std::move(message));
    }
    void warning(std::string code, std::string file, std::string message, size_t line = 0) {
        add(std::move(code), Severity::Warning, std::move(file), line, std::move(message));
    }

    // Sorted by file, line and code; a finding reported twice is kept once.
    std::vector<Finding> findings() const;
    bool hasErrors() const;
    size_t count(Severity severity) const;

    std::string text() const;
    std::string json() const;

    static const char* severityName(Severity severity);  // "error", "warning"

private:
    std::vector<Finding> findings_;
};

}  // namespace ovp::lint
