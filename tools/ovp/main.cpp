// ovp: runs preference bundles headless and works with their files (property lists,
// keyed archives, compressed data, backup share strings) from the command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>

#include "tools/ovp/VerbRegistry.h"

int main(int argc, char** argv) {
    CLI::App app{"ovp: preference bundles and their files, headless"};
    app.name("ovp");
    app.require_subcommand(1);
    app.set_version_flag("--version", "ovp 0.1.0");

    auto& verbs = ovp::cli::registeredVerbs();
    std::stable_sort(verbs.begin(), verbs.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    for (const auto& verb : verbs) verb.setup(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    } catch (const ovp::cli::CommandError& error) {
        std::cout.flush();
        std::cerr << "ovp: " << error.what() << '\n';
        return error.status();
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "ovp: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
