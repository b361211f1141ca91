// Properties declared as one getter/setter pair: the selectors the builder derives from a
// property's name, the getter spelt otherwise, and both halves reached by name.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

// Declares three properties on a small gauge class and calls them by selector to check which names
// the builder registers. Values sent to a setter selector land in the gauge's public fields, which
// the tests read directly or back through the getter selector. The derivation of setter names is
// also checked on its own, with names the gauge never declares.
class PropertyGauge : public Object {
    OVP_CLASS(PropertyGauge, Object)
    double minimumValue() const { return minimum; }
    void setMinimumValue(double value) { minimum = value; }
    bool isContinuous() const { return continuous; }
    void setContinuous(bool value) { continuous = value; }

    double minimum = 0;
    bool continuous = false;
    std::string url;
};
OVP_DEFINE_CLASS(PropertyGauge) {
    // The three forms differ in the getter: under the property's own name, under a separately
    // given selector, or as a lambda over a field that has no accessor methods.
    builder.property("minimumValue", OVP_IMPL(minimumValue), OVP_IMPL(setMinimumValue))
        .property("continuous", "isContinuous", OVP_IMPL(isContinuous), OVP_IMPL(setContinuous))
        .property("URL", [](const PropertyGauge& self) { return self.url; },
                  [](PropertyGauge& self, const std::string& url) { self.url = url; });
}

TEST(RuntimeProperty, SetterSelectorCapitalisesTheName) {
    struct Case {
        const char* name;
        const char* setter;
    };
    // Just the first character changes case: URL starts upper case already, and an underscore has
    // no upper case, so _private keeps its small p.
    const Case cases[] = {{"minimumValue", "setMinimumValue:"},
                          {"continuous", "setContinuous:"},
                          {"URL", "setURL:"},
                          {"x", "setX:"},
                          {"_private", "set_private:"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClassBuilder<PropertyGauge>::setterSelector(c.name), c.setter) << c.name;
    }
}

TEST(RuntimeProperty, GetterAndSetterAnswerByName) {
    auto gauge = std::make_shared<PropertyGauge>();
    gauge->performSelector("setMinimumValue:", 2.5);
    EXPECT_EQ(gauge->minimum, 2.5);
    EXPECT_EQ(gauge->performSelector("minimumValue").doubleValue(), 2.5);

    gauge->performSelector("setURL:", "prefs:root");
    EXPECT_EQ(gauge->performSelector("URL").stringValue(), "prefs:root");
}

TEST(RuntimeProperty, AGetterSpeltOtherwiseIsTheOnlyGetter) {
    auto gauge = std::make_shared<PropertyGauge>();
    gauge->performSelector("setContinuous:", true);
    EXPECT_TRUE(gauge->continuous);
    EXPECT_TRUE(gauge->performSelector("isContinuous").boolValue());
    // The property name feeds the setter selector alone here, and the getter's spelling plays no
    // part in it.
    EXPECT_FALSE(gauge->respondsToSelector("continuous"));
    EXPECT_FALSE(gauge->respondsToSelector("setIsContinuous:"));
}

}  // namespace
}  // namespace ovp
