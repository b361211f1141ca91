// Keys missing from some languages' tables (see StringsCoverageCheck.h).
#include "tools/ovp/lint/StringsCoverageCheck.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ovp::lint {

// Works in two passes per table name: the first records which languages hold each key, the second
// warns once for each pair of language and key it lacks. With en holding A and B and fr holding
// only A, fr gets one warning, for B.
void StringsCoverageCheck::run(const LintBundle& bundle, LintReport& report) {
    // Readable tables of the language folders, by table name.
    std::map<std::string, std::vector<const LintStrings*>> tables;
    for (const LintStrings& table : bundle.strings()) {
        // Tables without entries or outside a language folder are left out, so they neither demand
        // keys nor lack them.
        if (table.entries && !table.language.empty()) tables[table.table].push_back(&table);
    }
    for (const auto& [name, languages] : tables) {
        // A single language has nothing to be compared with.
        if (languages.size() < 2) continue;
        std::map<std::string, std::vector<std::string>> holders;  // key -> languages that have it, in key order
        std::vector<std::string> order;
        for (const LintStrings* table : languages) {
            for (const auto& [key, text] : *table->entries) {
                auto& list = holders[key];
                // An empty holder list means the key is met for the first time, so it enters the
                // order once.
                if (list.empty()) order.push_back(key);
                list.push_back(table->language);
            }
        }
        for (const LintStrings* table : languages) {
            for (const std::string& key : order) {
                if (table->entries->contains(key)) continue;
                std::string have;
                for (const std::string& language : holders[key]) have += (have.empty() ? "" : ", ") + language;
                report.warning("strings-missing", table->file,
                               "\"" + key.substr(0, 60) + "\" is translated in " + have +
                                   " but not here; this language shows the untranslated text");
            }
        }
    }
}

}  // namespace ovp::lint
