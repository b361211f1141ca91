// PreviewSearch: the preview's settings search. It finds rows across every page of the open
// bundle (SettingsSearch: labels in the current language, footers, keys) and opens the page
// of a match: back to the first page, then a tap on each row on the way, as a user would go,
// and answers the screen with the row to reveal.
//
// Main thread only (the server hands the requests over).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ovp::lint {
class LintBundle;
}

namespace ovp::preview {

class PreviewSession;

class PreviewSearch {
public:
    // Longest query taken.
    static constexpr size_t kMaximumQueryBytes = 256;
    // Most matches answered.
    static constexpr size_t kMaximumMatches = 100;

    explicit PreviewSearch(PreviewSession& session) : session_(session) {}

    // {"query", "matches": [{"plist", "item", "label", "key", "footer", "matched", "path",
    // "route": {"items": [...]}}]}.
    nlohmann::json search(const std::string& query);
    // `request`: a match's "route" and its "item". Answers the new screen with "ok", and
    // "reveal": {"section", "row"} of the row, or "error" when the way is gone.
    nlohmann::json open(const nlohmann::json& request);

private:
    lint::LintBundle* bundle();

    PreviewSession& session_;
    std::shared_ptr<lint::LintBundle> bundle_;
};

}  // namespace ovp::preview
