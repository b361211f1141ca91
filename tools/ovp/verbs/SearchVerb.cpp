// `ovp search BUNDLE TEXT [--json] [--lang CODE]`: finds the rows of a preference bundle
// whose label (in the current language, or --lang), group footer or setting key holds TEXT,
// on every page a user can reach, and prints each with the labels of the pages that lead to
// it:
//   Example > Advanced > "Speed"	key speed	(Advanced.plist item 3)
// --json prints {"query", "matches": [{"plist", "item", "label", "key", "footer", "matched",
// "path"}, ...]} ("key" and "footer" are null when the row has none). Exit 0 with matches,
// 1 without, 2 when the bundle cannot be read.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/Bundle.h"
#include "platform/ui/host/UIHost.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/search/SettingsSearch.h"

namespace ovp::cli {
namespace {

using json = nlohmann::ordered_json;

struct SearchOptions {
    std::string bundle;
    std::string text;
    std::string language;
    bool json = false;
};

json toJson(const search::SearchMatch& match) {
    json out = json::object();
    out["plist"] = match.plist;
    out["item"] = match.item;
    out["label"] = match.label;
    out["key"] = match.key.empty() ? json(nullptr) : json(match.key);
    out["footer"] = match.footer.empty() ? json(nullptr) : json(match.footer);
    out["matched"] = match.matched;
    out["path"] = match.path;
    return out;
}

std::string line(const search::SearchMatch& match) {
    std::string out;
    for (const std::string& label : match.path) out += label + " > ";
    out += "\"" + match.label + "\"";
    if (!match.key.empty()) out += "\tkey " + match.key;
    if (!match.footer.empty()) out += "\tfooter \"" + match.footer + "\"";
    out += "\t(" + match.plist + ".plist item " + std::to_string(match.item + 1) + ")\n";
    return out;
}

void run(const SearchOptions& options) {
    if (!options.language.empty()) Bundle::setPreferredLanguages({options.language});
    UIHost::reset();
    auto opened = lint::LintBundle::open(options.bundle);
    if (!opened) throw CommandError("search: " + opened.error().description, 2);
    auto matches = search::SettingsSearch::search(**opened, options.text);
    std::string out;
    if (options.json) {
        json list = json::array();
        for (const auto& match : matches) list.push_back(toJson(match));
        json document = json::object();
        document["query"] = options.text;
        document["matches"] = std::move(list);
        out = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } else {
        for (const auto& match : matches) out += line(match);
    }
    std::fputs(out.c_str(), stdout);
    if (std::fflush(stdout) != 0) throw CommandError("search: cannot write to standard output");
    if (matches.empty()) throw CommandError("search: no row matches \"" + options.text + "\"", 1);
}

const VerbRegistration registration(66, {"search"}, [](CLI::App& app) {
    auto options = std::make_shared<SearchOptions>();
    auto* search = app.add_subcommand("search", "Find rows of a preference bundle by label, footer or key");
    search->add_option("BUNDLE", options->bundle, "Bundle folder (installed or source form), source tree or entry plist")
        ->required();
    search->add_option("TEXT", options->text, "Text to look for (case is ignored)")->required();
    search->add_flag("--json", options->json, "Print one JSON object");
    search->add_option("--lang", options->language, "Language of the labels (\"de\"); the current language by default");
    search->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
