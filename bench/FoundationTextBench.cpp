// Speed of the text services pages use on every row: URL parsing, number and date
// formatting, version comparison, the font list's localised sort, and localised lookups in
// a real bundle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/text/DateFormatter.h"
#include "platform/foundation/text/NumberFormatter.h"
#include "platform/foundation/text/StringComparison.h"
#include "platform/foundation/net/Url.h"

namespace {

// Times one text operation per benchmark, with the parsed address, formatter, name list or bundle
// prepared before the loop. The two formatters get a new value on each pass, while the other
// benchmarks repeat the same input. Results go through DoNotOptimize, since otherwise the compiler
// could drop work whose result is unused.
void UrlParse(benchmark::State& state) {
    const std::string text = "https://user@example.com:8443/fonts/OpenSans-Regular.ttf?dl=1&token=abc%20def#x";
    for (auto _ : state) benchmark::DoNotOptimize(ovp::Url::URLWithString(text));
}
BENCHMARK(UrlParse);

void MailtoQueryItems(benchmark::State& state) {
    auto url = ovp::Url::URLWithString("mailto:dev@example.com?subject=Bug%20report&cc=a@b.c,d@e.f&body=Hi%0A");
    // The address is parsed once, but components() is called on each pass, so its cost is counted
    // together with splitting the three query items.
    for (auto _ : state) benchmark::DoNotOptimize(url->components().queryItems());
}
BENCHMARK(MailtoQueryItems);

void NumberFormat(benchmark::State& state) {
    ovp::NumberFormatter formatter;
    formatter.setNumberStyle(ovp::NumberFormatterStyle::Decimal);
    formatter.setMaximumFractionDigits(4);
    // Fixes the separator so that the output does not depend on the locale.
    formatter.setDecimalSeparator(".");
    double number = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatter.stringFromNumber(number));
        number += 1.37;
    }
}
BENCHMARK(NumberFormat);

void DateFormat(benchmark::State& state) {
    ovp::DateFormatter formatter;
    formatter.setDateStyle(ovp::DateFormatterStyle::Short);
    formatter.setTimeStyle(ovp::DateFormatterStyle::Medium);
    ovp::Date date{5.3e8};
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatter.stringFromDate(date));
        // A step of 61 seconds changes both the minute and the second, so successive texts differ.
        date.secondsSinceReferenceDate += 61;
    }
}
BENCHMARK(DateFormat);

void VersionCompare(benchmark::State& state) {
    for (auto _ : state) {
        // The texts agree up to the last run of digits, so the comparison has to go to the end. By
        // number 12 follows 9, whereas by character "1" would come before "9".
        benchmark::DoNotOptimize(ovp::StringComparison::compare("1.10.3-12", "1.10.3-9", ovp::NSNumericSearch));
    }
}
BENCHMARK(VersionCompare);

// The fonts page sorts a few hundred names.
void FontNameSort(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) {
        // One name in three starts with a dot. The factor 7919 shares no divisor with 1000, so 300
        // names get 300 different numbers in scrambled order: 0, 919, 838 and so on.
        names.push_back((i % 3 ? "Helvetica" : ".SFUIDisplay-") + std::to_string((i * 7919) % 1000));
    }
    for (auto _ : state) {
        // Each pass sorts a fresh copy, as a second pass over the same vector would find it
        // already sorted. The copying is part of the measured time.
        auto sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            // Equal names must give false here, because std::sort requires a strict ordering.
            return ovp::StringComparison::localizedCaseInsensitiveCompare(a, b) ==
                   ovp::ComparisonResult::OrderedAscending;
        });
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(FontNameSort)->Arg(300);

void LocalizedLookup(benchmark::State& state) {
    auto bundle = ovp::Bundle::bundleWithPath(std::string(OVP_DATA_DIR) + "/fixtures/bundles/02-rescale");
    // The preferred languages are set on the class, not on this bundle, so the choice outlasts
    // this benchmark.
    ovp::Bundle::setPreferredLanguages({"de"});
    for (auto _ : state) benchmark::DoNotOptimize(bundle->localizedStringForKey("CUSTOM_TITLE", "Custom", "Root"));
}
BENCHMARK(LocalizedLookup);

}  // namespace
