// A page class as a bundle writes one: it overrides the row read and write (keeping values in
// memory) and answers the selectors rows name, recording every call, so tests can see what
// the framework sent and that a subclass's override is reached by the rows.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/pages/PSEditableListController.h"

namespace ovp::test {

class RecordingPage : public PSEditableListController {
    OVP_CLASS(RecordingPage, PSEditableListController)
public:
    Value readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier) override;
    void setPreferenceValue(const Value& value, const std::shared_ptr<PSSpecifier>& specifier) override;

    void tapped(const std::shared_ptr<PSSpecifier>& specifier) { taps.push_back(specifier); }
    void cancelled(const std::shared_ptr<PSSpecifier>& specifier) { cancels.push_back(specifier); }
    void deleteRow(const std::shared_ptr<PSSpecifier>& specifier) { deletions.push_back(specifier); }
    Array choiceValues() const { return {Value(1), Value(2)}; }
    Array choiceTitles() const { return {Value("One"), Value("Two")}; }

    Dictionary stored;
    size_t reads = 0;
    std::vector<std::pair<std::string, Value>> writes;
    std::vector<std::shared_ptr<PSSpecifier>> taps;
    std::vector<std::shared_ptr<PSSpecifier>> cancels;
    std::vector<std::shared_ptr<PSSpecifier>> deletions;
};

}  // namespace ovp::test
