// PreviewCellEvents: the acts the library's own cells take in the preview, beyond the platform's
// rows: a key of a value row's key bar ("accessoryKey": "index" of the key; "text" and "cursor"
// bring the browser's field first, so the key lands at its caret), and a date row's picker
// ("datePicked": "date" in seconds since 1970; "dateDone": its Done button). Each acts through
// the cell as a finger would: the field is tapped into first, the key or picker sends its action.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ovp {
class UITableViewCell;
}

namespace ovp::preview {

class PreviewCellEvents {
public:
    // Whether the type is one of these events.
    static bool handles(const std::string& type);
    // "" when the act was done; otherwise one line saying why not.
    static std::string apply(const std::string& type, const std::shared_ptr<UITableViewCell>& cell,
                             const nlohmann::json& event, const std::string& rowName);
};

}  // namespace ovp::preview
