// ovp: runs preference bundles headless and works with their files (property lists,
// keyed archives, compressed data, backup share strings) from the command line.
#include <cstdio>
#include <exception>
#include <iostream>

#include "tools/ovp/VerbRegistry.h"

int main(int argc, char** argv) {
    CLI::App app{"ovp: preference bundles and their files, headless"};
    app.name("ovp");
    app.require_subcommand(1);
    app.set_version_flag("--version", "ovp 0.1.0");

    ovp::cli::setUpVerbs(app, argc > 1 ? argv[1] : "");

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
