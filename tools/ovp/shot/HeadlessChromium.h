// HeadlessChromium: takes a PNG screenshot of a web page with Debian's chromium, headless (no
// window, no display needed). The program is looked for as the caller says (a path or a name
// on PATH), else in the setting OVP_CHROMIUM, else as "chromium" or "chromium-browser" on
// PATH. It runs with a fresh profile in a temporary folder that is removed afterwards, with
// --no-sandbox only when this process runs as root (chromium refuses to start as root with its
// sandbox on), and with a virtual time budget, so that the page's scripts and requests have
// run before the picture is taken.
//
// Threads: screenshot() runs on the main thread and runs the main run loop while chromium
// works, so that a preview server in this process (which hands requests to the main thread)
// can answer it. The child's waiting thread stops the loop when chromium exits.
#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/Error.h"

namespace ovp::shot {

class HeadlessChromium {
public:
    static constexpr const char* kSettingName = "OVP_CHROMIUM";
    // Longest a screenshot may take before chromium is stopped.
    static constexpr double kTimeoutSeconds = 90;

    // The program to run, as a host path; an error naming what was looked for when there is none.
    static Result<std::string> locate(const std::string& requested = {});

    struct Request {
        std::string url;
        int width = 390;
        int height = 844;
        // Where the PNG goes; written whole (a temporary file renamed into place).
        std::filesystem::path output;
    };
    static Status screenshot(const std::string& program, const Request& request);
};

}  // namespace ovp::shot
