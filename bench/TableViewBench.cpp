// Table view costs: a reload and layout of a settings page's worth of rows (and of a long
// list), a batch update that hides half of the rows (a group toggle), a tap on a row, and
// appearance settings reaching a new hierarchy.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/controls/UISwitch.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {
namespace {

// Drives a table view directly, with BenchRows as both its data source and its delegate: it
// supplies the row count, the cells and the heights. makeTable joins the two, and the benchmarks
// then change the fields of BenchRows and make the table ask again. The batch and tap benchmarks
// lay the table out before timing starts, so they measure a change to a settled table. The last
// benchmark puts such tables into a page class of its own, which gives appearance settings a scope
// to match.
class BenchRows : public Object, public UITableViewDataSource, public UITableViewDelegate {
    OVP_CLASS(BenchRows, Object)
    int64_t rows = 0;
    bool halfHidden = false;

    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        // Style and switch are set only on a new cell, since a reused one still has them.
        if (!cell) {
            cell = std::make_shared<UITableViewCell>();
            cell->initWithStyle(UITableViewCellStyle::Value1, "Row");
            cell->setAccessoryView(std::make_shared<UISwitch>());
        }
        // Set every time, because a reused cell still shows its former row's text.
        cell->textLabel()->setText("Row " + std::to_string(indexPath->row()));
        return cell;
    }
    CGFloat heightForRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>& indexPath) override {
        // Hidden rows keep their index and only lose their height: with 30 rows, the 15 odd ones
        // drop to 0 and the total goes from 1320 to 660.
        return halfHidden && indexPath->row() % 2 ? 0 : 44;
    }
};
OVP_DEFINE_CLASS(BenchRows) {}

std::shared_ptr<UITableView> makeTable(const std::shared_ptr<BenchRows>& rows, CGFloat height) {
    auto table = std::make_shared<UITableView>();
    table->initWithFrame({0, 0, 375, height}, UITableViewStyle::Grouped);
    table->setDataSource(rows);
    table->setDelegate(rows);
    return table;
}

void BM_ReloadAndLayout(benchmark::State& state) {
    auto rows = std::make_shared<BenchRows>();
    rows->rows = state.range(0);
    auto table = makeTable(rows, 812);
    for (auto _ : state) {
        table->reloadData();
        benchmark::DoNotOptimize(table->visibleRows().size());
    }
    // Counts every row of the list, though at 44 points only about 19 fit into 812, so this is not
    // a rate of cells made.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadAndLayout)->Arg(30)->Arg(1000);

void BM_BatchHidesHalf(benchmark::State& state) {
    auto rows = std::make_shared<BenchRows>();
    rows->rows = state.range(0);
    auto table = makeTable(rows, 812);
    table->layoutIfNeeded();
    for (auto _ : state) {
        rows->halfHidden = !rows->halfHidden;
        // The empty batch inserts and deletes nothing; it makes the table ask for the heights
        // again after the flip.
        table->beginUpdates();
        table->endUpdates();
        benchmark::DoNotOptimize(table->lastUpdate()->heightChanges.size());
    }
}
BENCHMARK(BM_BatchHidesHalf)->Arg(30)->Arg(1000);

void BM_TapRow(benchmark::State& state) {
    auto rows = std::make_shared<BenchRows>();
    rows->rows = 30;
    auto table = makeTable(rows, 812);
    table->layoutIfNeeded();
    int64_t row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->hostTapRow(NSIndexPath::indexPathForRow(row, 0)));
        // Cycles through rows 0 to 9, which end at 440 points and so lie within the 812 of the
        // table.
        row = (row + 1) % 10;
    }
}
BENCHMARK(BM_TapRow);

class BenchPage : public UIViewController {
    OVP_CLASS(BenchPage, UIViewController)
};
OVP_DEFINE_CLASS(BenchPage) {}

// A page of 30 rows, each with a switch, moving into a page with scoped settings in force.
void BM_AppearanceReachesAPage(benchmark::State& state) {
    UIAppearance::forClass<UISwitch>({Class::of<BenchPage>()})->setOnTintColor(UIColor::redColor());
    UIAppearance::forClass<UITableView>({Class::of<BenchPage>()})->setTintColor(UIColor::redColor());
    // Also matches the table below, as it is a UIView inside a UIViewController, so the two tint
    // settings overlap there.
    UIAppearance::forClass<UIView>({Class::of<UIViewController>()})->setTintColor(UIColor::blueColor());
    auto rows = std::make_shared<BenchRows>();
    rows->rows = 30;
    for (auto _ : state) {
        // Page and table are new in each pass, because the settings are to reach a hierarchy that
        // has not had them yet.
        auto page = std::make_shared<BenchPage>();
        auto table = makeTable(rows, 812);
        // Laid out before it joins the page, so the visible cells and their switches exist when
        // the settings arrive.
        table->layoutIfNeeded();
        page->view()->addSubview(table);
        benchmark::DoNotOptimize(table->ownTintColor());
    }
    // The settings apply to the whole process and would otherwise reach views made by later runs.
    UIAppearance::removeAllSettings();
}
BENCHMARK(BM_AppearanceReachesAPage);

}  // namespace
}  // namespace ovp
