// Fuzz target: `ovp lint` over a bundle in source form whose files come from the input. The
// input holds the files one after another, each ended by a line "====": Resources/Root.plist,
// the English and German Root.strings, Resources/More.plist, entry.plist and
// Resources/Info.plist; files the input does not reach are absent (the entry and Info.plist
// keep a working default). Whatever the files, the bundle opens or is refused with a reason,
// every check runs, every finding has a code, a file and a message, and both printed forms
// come out (the JSON one as JSON with every finding).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzTemporaryFiles.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "tools/ovp/lint/BundleLinter.h"
#include "tools/ovp/lint/LintBundle.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparator = "\n====\n";

struct Part {
    const char* path;
    const char* fallback;  // written when the input has no such part; nullptr: the file is absent
};
const Part kParts[] = {
    {"Resources/Root.plist", nullptr},
    {"Resources/en.lproj/Root.strings", nullptr},
    {"Resources/de.lproj/Root.strings", nullptr},
    {"Resources/More.plist", nullptr},
    {"entry.plist", "{ entry = { cell = PSLinkCell; bundle = LintPrefs; detail = LintPrefsController; "
                    "isController = 1; label = Lint; }; }"},
    {"Resources/Info.plist", "{ CFBundleIdentifier = com.example.lintprefs; CFBundleExecutable = LintPrefs; "
                             "NSPrincipalClass = LintPrefsController; }"},
};

const fs::path& folder() {
    static const fs::path made = [] {
        const fs::path& base = ovp::fuzz::temporaryFolder("lint");
        // Images named by absolute device paths are looked for under this (empty) root.
        fs::create_directories(base / "root");
        ovp::DeviceRoot::setRoot((base / "root").string());
        ovp::Bundle::setPreferredLanguages({"en"});
        return base;
    }();
    return made;
}

void writeBundle(const fs::path& bundle, std::string_view input) {
    std::error_code ignored;
    fs::remove_all(bundle, ignored);
    size_t index = 0;
    for (const Part& part : kParts) {
        std::string text;
        bool present = false;
        if (index < input.size() || (index == 0 && input.empty())) {
            // memmem, so that the fuzzer sees the separator it is compared with.
            const void* found = ::memmem(input.data() + index, input.size() - index, kSeparator.data(), kSeparator.size());
            const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - input.data()) : input.size();
            text.assign(input.substr(index, end - index));
            index = found ? end + kSeparator.size() : input.size() + 1;
            present = true;
        } else if (part.fallback) {
            text = part.fallback;
            present = true;
        }
        if (!present) continue;
        ovp::fuzz::writeFile(bundle / part.path, text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path bundle = folder() / "LintPrefs";
    writeBundle(bundle, std::string_view(reinterpret_cast<const char*>(data), size));
    ovp::UIHost::reset();
    ovp::RunLoop::main().reset(nullptr);
    {
        auto opened = ovp::lint::LintBundle::open(bundle.string());
        if (!opened) {
            if (opened.error().description.empty()) __builtin_trap();
        } else {
            const ovp::lint::LintReport report = ovp::lint::BundleLinter::lint(**opened, true);
            const std::vector<ovp::lint::Finding> findings = report.findings();
            for (const auto& finding : findings) {
                if (finding.code.empty() || finding.file.empty() || finding.message.empty()) __builtin_trap();
            }
            if (findings.empty() != report.text().empty()) __builtin_trap();
            const auto printed = nlohmann::json::parse(report.json(), nullptr, false);
            if (printed.is_discarded() || printed["findings"].size() != findings.size()) __builtin_trap();
        }
    }
    ovp::UIHost::reset();
    return 0;
}
