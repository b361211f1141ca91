// ovp-dpkg: the device's package tool as the library meets it. The platform runs it for
// "/usr/bin/dpkg" (LaunchPathMap) with the device root in OVP_DEVICE_ROOT, and it answers
// the queries the device's tool answers, from the device's database
// "<device root>/var/lib/dpkg/status":
//
//   dpkg -l | --list [PATTERN...]          the package listing
//   dpkg --get-selections [PATTERN...]     name and selection per package
//   dpkg -s | --status PACKAGE...          the package's record
//
// Output and exit statuses follow the device's tool: 0 on success, 1 when a pattern or
// package matched nothing (the message on standard error), 2 for a usage error or a
// database that cannot be read. It never writes to the database.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/packages/DpkgQuery.h"
#include "platform/foundation/packages/DpkgStatusFile.h"
#include "platform/foundation/process/LaunchPathMap.h"

namespace {

constexpr const char* kStatusPath = "/var/lib/dpkg/status";

int fail(const std::string& message, int status = 2) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

int usage(const std::string& problem) {
    return fail("dpkg: error: " + problem +
                "\n\nType dpkg --help for help about installing and deinstalling packages;\n"
                "this package tool answers -l, --get-selections and -s PACKAGE.");
}

bool write(const std::string& text, FILE* stream) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
    enum class Query { None, Listing, Selections, Status } query = Query::None;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        Query asked = Query::None;
        if (argument == "-l" || argument == "--list") asked = Query::Listing;
        else if (argument == "--get-selections") asked = Query::Selections;
        else if (argument == "-s" || argument == "--status") asked = Query::Status;
        else if (argument.size() > 1 && argument[0] == '-') return usage("unknown option " + argument);
        else operands.push_back(argument);
        if (asked == Query::None) continue;
        if (query != Query::None && query != asked) return usage("conflicting actions " + argument + " and an earlier one");
        query = asked;
    }
    if (query == Query::None) return usage("need an action option");
    if (query == Query::Status && operands.empty()) return usage("--status needs at least one package name argument");

    const char* root = std::getenv(ovp::LaunchPathMap::kDeviceRootVariable);
    if (!root || !*root) {
        return fail(std::string("dpkg: error: no device: ") + ovp::LaunchPathMap::kDeviceRootVariable + " is not set");
    }
    ovp::DeviceRoot::setRoot(root);
    auto path = ovp::DeviceRoot::hostPath(kStatusPath);
    if (!path) return fail("dpkg-query: error: " + path.error().description);
    auto bytes = ovp::FileSystem::readFile(*path, ovp::DpkgStatusFile::kMaximumSize);
    if (!bytes) {
        return fail(std::string("dpkg-query: error: failed to open package info file '") + kStatusPath +
                    "' for reading: " + bytes.error().description);
    }
    const std::string text(bytes->begin(), bytes->end());
    auto records = ovp::DpkgStatusFile::parse(text);
    if (!records) return fail(std::string("dpkg-query: error: parsing file '") + kStatusPath + "': " + records.error().description);

    ovp::DpkgQuery::Answer answer;
    switch (query) {
        case Query::Listing: answer = ovp::DpkgQuery::listing(*records, operands); break;
        case Query::Selections: answer = ovp::DpkgQuery::selections(*records, operands); break;
        case Query::Status: answer = ovp::DpkgQuery::status(*records, operands); break;
        case Query::None: break;
    }
    if (!write(answer.output, stdout) || std::fflush(stdout) != 0) return fail("dpkg-query: error: cannot write output");
    write(answer.errors, stderr);
    return answer.status;
}
