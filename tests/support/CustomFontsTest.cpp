/*
 * Empties the process-wide font state before and after each test, and keeps all font files below
 * the fixture's own temporary device root.
 */
#include "tests/support/CustomFontsTest.h"

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/text/UIFont.h"
#include "src/appearance/UIFontCustomFont.h"

namespace ovp::test {

void CustomFontsTest::SetUp() {
    UIHost::reset();
    UIFont::resetRegisteredFonts();
    UIFontCustomFont::resetForTesting();
    DeviceRoot::setRoot(root.path());
    fonts = root / "var/mobile/Documents/OvPreferences/fonts";
}

void CustomFontsTest::TearDown() {
    UIFontCustomFont::resetForTesting();
    UIFont::resetRegisteredFonts();
}

void CustomFontsTest::addFont(const std::string& dataName, const std::string& relative) {
    std::filesystem::create_directories((fonts / relative).parent_path());
    // Without an overwrite option copy_file throws when the target exists, so each test can use a
    // relative path just once.
    std::filesystem::copy_file(dataPath("fonts/" + dataName), fonts / relative);
}

}  // namespace ovp::test
