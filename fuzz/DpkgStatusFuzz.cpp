// Fuzz target for the package database reader and the package tool's answers: any bytes as
// "/var/lib/dpkg/status", which any package's maintainer scripts can write. Every record the
// reader accepts must have a name and lead to answers for all three queries; the condensed
// list the library makes of the selections must start with its header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/packages/DpkgQuery.h"
#include "platform/foundation/packages/DpkgStatusFile.h"
#include "src/services/OvPDeviceInformationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto records = ovp::DpkgStatusFile::parse(text);
    if (!records) {
        if (records.error().description.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& record : *records) {
        if (record.package().empty()) __builtin_trap();
    }
    const auto selections = ovp::DpkgQuery::selections(*records, {});
    (void)ovp::DpkgQuery::listing(*records, {});
    if (!records->empty()) (void)ovp::DpkgQuery::status(*records, {std::string(records->front().package())});
    const std::string condensed = ovp::OvPDeviceInformationManager::condensedPackageList(selections.output);
    if (condensed.rfind(ovp::OvPDeviceInformationManager::ruleLine(), 0) != 0) __builtin_trap();
    const std::string replaced = ovp::OvPDeviceInformationManager::textWithReplacedInvalidBytes(text);
    if (replaced.size() < text.size()) __builtin_trap();
    return 0;
}
