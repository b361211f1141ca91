// Fuzz target: a changelog row's `changes`, any bytes read as a property list. The sections
// follow the list one for one (or are the not-found section when it is no list) and keep only
// text lines; a history of a size a page shows opens in a window, where folding and opening
// sections leaves a table whose batches are consistent and whose cells show the lines.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/views/UIWindow.h"
#include "src/pages/OvPChangeLogController.h"
#include "src/views/OvPExpandingHeaderView.h"

namespace {

// Histories longer than this are checked by their sections only: laying out thousands of
// headers measures the table, not the changelog.
constexpr size_t kShownSections = 64;

void checkSections(const ovp::Value& changes, const std::vector<ovp::OvPChangeLogController::Section>& sections) {
    const ovp::Array* versions = changes.asArray();
    if (!versions) {
        if (sections.size() != 1 || sections[0].lines.size() != 1) __builtin_trap();
        return;
    }
    if (sections.size() != versions->size()) __builtin_trap();
    for (size_t i = 0; i < sections.size(); ++i) {
        const ovp::Dictionary* entry = (*versions)[i].asDictionary();
        if (!entry || entry->size() == 0) {
            if (!sections[i].title.empty() || !sections[i].lines.empty()) __builtin_trap();
            continue;
        }
        const ovp::Array* lines = entry->entryAt(0).second.asArray();
        if (sections[i].lines.size() > (lines ? lines->size() : 0)) __builtin_trap();
    }
}

void tapHeader(ovp::OvPExpandingTableView& table, int64_t section) {
    table.layoutIfNeeded();
    auto header = std::dynamic_pointer_cast<ovp::OvPExpandingHeaderView>(table.headerViewForSection(section));
    if (!header) return;  // off screen
    header->headerButton()->hostTap();
    ovp::RunLoop::main().runUntilIdle();
    if (auto update = table.lastUpdate(); update && !update->consistent) __builtin_trap();
}

void checkOpenCells(ovp::OvPChangeLogController& page, ovp::OvPExpandingTableView& table) {
    for (int64_t section = 0; section < table.numberOfSections(); ++section) {
        const int64_t rows = page.numberOfRowsInSection(table, section);
        if (rows < 0 || static_cast<size_t>(rows) > page.cellsForSection(section).size()) __builtin_trap();
        for (int64_t row = 0; row < rows && row < 8; ++row) {
            auto cell = page.cellForRowAtIndexPath(table, ovp::NSIndexPath::indexPathForRow(row, section));
            if (!cell || cell->textLabel()->text() != page.cellsForSection(section)[static_cast<size_t>(row)])
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto changes = ovp::PropertyList::read(data, size);
    if (!changes) return 0;
    checkSections(*changes, ovp::OvPChangeLogController::sectionsFromChanges(*changes));
    if (const ovp::Array* versions = changes->asArray(); versions && versions->size() > kShownSections) return 0;

    ovp::UIHost::reset();
    ovp::RunLoop::main().reset(nullptr);
    {
        auto row = ovp::PSSpecifier::preferenceSpecifierNamed("Changelog", nullptr, "", "", nullptr, ovp::PSLinkCell,
                                                              nullptr);
        row->setProperty(*changes, "changes");
        auto page = std::make_shared<ovp::OvPChangeLogController>();
        page->init();
        page->setSpecifier(row);
        auto window = std::make_shared<ovp::UIWindow>();
        window->initWithFrame(ovp::CGRect{{0, 0}, {320, 2000}});
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        auto table = page->tableView();
        if (!table || table->numberOfSections() != static_cast<int64_t>(page->data().size())) __builtin_trap();
        checkOpenCells(*page, *table);
        // Open the second, the last, the first twice (folding it), then the second again.
        const int64_t last = table->numberOfSections() - 1;
        for (int64_t section : {int64_t{1}, last, int64_t{0}, int64_t{0}, int64_t{1}}) {
            if (section < 0 || section > last) continue;
            tapHeader(*table, section);
            checkOpenCells(*page, *table);
        }
        window->setRootViewController(nullptr);
    }
    ovp::UIHost::reset();
    return 0;
}
