// A screen reads every row of a page taller than the table without the table handing any cell
// back: the same cells (and pictures) show on the next screen, and the table stands where it
// stood.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "tools/ovp/preview/PreviewImages.h"
#include "tools/ovp/preview/PreviewScreen.h"
#include "tools/ovp/preview/PreviewTableRoom.h"

namespace ovp::test {
namespace {

using nlohmann::json;
using preview::PreviewImages;
using preview::PreviewScreen;
using preview::PreviewTableRoom;

constexpr int64_t kRows = 40;  // 40 rows of 44 points: far more than a 667-point table shows

// Rows in the way most tables give them: cells reused by identifier, and each cell's picture
// read afresh whenever its row is asked for (as a row loads its icon from a file).
class ReusingRows : public Object, public UITableViewDataSource {
    OVP_CLASS(ReusingRows, Object)
public:
    int asked = 0;

    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return kRows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override {
        ++asked;
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<UITableViewCell>();
            cell->initWithStyle(UITableViewCellStyle::Default, "Row");
        }
        cell->textLabel()->setText("Row " + std::to_string(indexPath->row()));
        RgbaImage pixels{2, 2, Bytes(16, static_cast<uint8_t>(indexPath->row()))};
        cell->imageView()->setImage(UIImage::imageWithPixels(std::move(pixels)));
        return cell;
    }
};

OVP_DEFINE_CLASS(ReusingRows) {}

class PreviewTableRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset(nullptr);
        UIHost::reset();
        rows = std::make_shared<ReusingRows>();
        table = std::make_shared<UITableView>();
        table->initWithFrame({0, 0, 375, 667}, UITableViewStyle::Plain);
        table->setDataSource(rows);
        table->setContentOffset({0, 200});  // scrolled: row 4 is the first one shown
        table->layoutIfNeeded();
    }
    void TearDown() override {
        UIHost::reset();
        RunLoop::main().reset(nullptr);
    }

    std::vector<std::shared_ptr<UITableViewCell>> liveCells() const {
        std::vector<std::shared_ptr<UITableViewCell>> cells;
        for (int64_t row = 0; row < kRows; ++row) {
            cells.push_back(table->liveCellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        }
        return cells;
    }

    std::shared_ptr<ReusingRows> rows;
    std::shared_ptr<UITableView> table;
    PreviewImages images;
};

TEST_F(PreviewTableRoomTest, TwoScreensOfATallPageShowTheSameCellsAndPicturesInOrder) {
    ASSERT_EQ(table->indexPathsForVisibleRows().front()->row(), 4);
    const json first = PreviewScreen::groupsJson(*table, nullptr, images);
    const auto cells = liveCells();
    const int asked = rows->asked;
    EXPECT_EQ(asked, kRows) << "each row was asked for once";

    const json second = PreviewScreen::groupsJson(*table, nullptr, images);
    EXPECT_EQ(rows->asked, asked) << "no cell was handed back and asked for again";
    EXPECT_EQ(table->queuedCellCount("Row"), 0u);
    EXPECT_TRUE(liveCells() == cells) << "every row keeps its cell object";
    ASSERT_EQ(first[0]["rows"].size(), static_cast<size_t>(kRows));
    ASSERT_EQ(second[0]["rows"].size(), static_cast<size_t>(kRows));
    for (int64_t row = 0; row < kRows; ++row) {
        const json& before = first[0]["rows"][static_cast<size_t>(row)];
        const json& after = second[0]["rows"][static_cast<size_t>(row)];
        EXPECT_EQ(after["title"], "Row " + std::to_string(row));
        EXPECT_TRUE(after["imageId"].is_string());
        EXPECT_EQ(after["imageId"], before["imageId"]) << "row " << row << " keeps its picture's id";
    }

    // The table stands as it stood: as tall as the screen, scrolled to the same first row.
    EXPECT_EQ(table->bounds().size.height, 667);
    EXPECT_EQ(table->contentOffset().y, 200);
    EXPECT_EQ(table->indexPathsForVisibleRows().front()->row(), 4);
}

TEST_F(PreviewTableRoomTest, ARoomReachesPastTheLastRowAndNestedRoomsPutTheBoundsBack) {
    const CGRect bounds = table->bounds();
    {
        const PreviewTableRoom outer(*table);
        EXPECT_EQ(table->bounds().origin.y, 0);
        EXPECT_GE(table->bounds().size.height, kRows * 44);
        EXPECT_EQ(table->indexPathsForVisibleRows().size(), static_cast<size_t>(kRows));
        {
            const PreviewTableRoom inner(*table);
            EXPECT_EQ(table->indexPathsForVisibleRows().size(), static_cast<size_t>(kRows));
        }
        EXPECT_EQ(table->bounds().origin.y, 0) << "the inner room leaves the outer one's bounds";
    }
    EXPECT_EQ(table->bounds(), bounds);
    EXPECT_TRUE(table->autoresizesSubviews());
}

}  // namespace
}  // namespace ovp::test
