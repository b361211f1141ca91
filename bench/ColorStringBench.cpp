// Speed of colour strings, read for every tinted row and cell: the common forms, a text
// that needs full Unicode upper-casing, writing, and a read by selector as property lists do.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/runtime/Runtime.h"
#include "src/util/UIColorOvPreferences.h"

namespace {

using ovp::UIColorOvPreferences;

void ReadColorString(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(UIColorOvPreferences::ovp_colorFromHexString(text));
}
BENCHMARK_CAPTURE(ReadColorString, six_digits, std::string("#FF9500"));
BENCHMARK_CAPTURE(ReadColorString, eight_digits, std::string("#80FF0000"));
BENCHMARK_CAPTURE(ReadColorString, suffix, std::string("#FF0000:0.5"));
BENCHMARK_CAPTURE(ReadColorString, non_ascii, std::string("\xEF\xAC\x80" "9500"));
BENCHMARK_CAPTURE(ReadColorString, invalid, std::string("GG0000"));

void WriteColorString(benchmark::State& state) {
    auto color = ovp::UIColor::colorWithRed(1.0, 0.5, 0.25, 0.2);
    for (auto _ : state) benchmark::DoNotOptimize(UIColorOvPreferences::ovp_hexStringFromColor(color, true));
}
BENCHMARK(WriteColorString);

void ReadColorStringByName(benchmark::State& state) {
    ovp::Class* uiColor = ovp::Class::named("UIColor");
    for (auto _ : state) benchmark::DoNotOptimize(uiColor->performSelector("ovp_colorFromHexString:", "#FF9500"));
}
BENCHMARK(ReadColorStringByName);

}  // namespace
