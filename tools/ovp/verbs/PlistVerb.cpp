// `ovp plist`: shows a property list in any form as a readable listing, and converts
// between the forms (binary and XML out; binary, XML and old-style text in).
//
//   ovp plist show IN
//   ovp plist convert IN --to xml|binary [-o OUT]
//
// IN may be "-" for standard input; OUT absent or "-" is standard output. OUT is written
// atomically, so a failed conversion leaves no file and an old OUT untouched; standard output
// gets nothing from a failed conversion (HeldOutput), and a write to it that fails (a closed
// pipe, a full disk) is an error.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/OutputFile.h"
#include "platform/foundation/plist/BinaryPropertyListReader.h"
#include "platform/foundation/plist/BinaryPropertyListToXml.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/PropertyListPrinter.h"
#include "tools/ovp/HeldOutput.h"
#include "tools/ovp/VerbRegistry.h"

namespace {

using ovp::cli::CommandError;

bool isStandardStream(const std::string& path) { return path.empty() || path == "-"; }

std::string displayName(const std::string& path) { return path == "-" ? "standard input" : path; }

ovp::Bytes readInput(const std::string& path) {
    if (!isStandardStream(path)) {
        auto bytes = ovp::FileSystem::readFile(path, ovp::PropertyListLimits::kMaxInputSize);
        if (!bytes) throw CommandError(bytes.error().description);
        return std::move(*bytes);
    }
    ovp::Bytes bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (bytes.size() + count > ovp::PropertyListLimits::kMaxInputSize)
            throw CommandError("standard input: more than the property-list size limit");
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    if (std::ferror(stdin)) throw CommandError("cannot read standard input");
    return bytes;
}

ovp::Value readPropertyList(const std::string& path) {
    auto value = ovp::PropertyList::read(readInput(path));
    if (!value) throw CommandError(displayName(path) + ": " + value.error().description);
    return std::move(*value);
}

// What a conversion writes from: the tree, or for binary to XML the checked file itself,
// whose text is written straight from its objects (a large file is not held as a tree).
class ConversionSource {
public:
    ConversionSource(const std::string& path, ovp::PropertyListFormat to) : bytes_(readInput(path)) {
        if (to == ovp::PropertyListFormat::Xml && ovp::BinaryPropertyListReader::hasHeader(bytes_.data(), bytes_.size())) {
            auto opened = ovp::BinaryPropertyListToXml::open(bytes_.data(), bytes_.size());
            if (!opened) throw CommandError(displayName(path) + ": " + opened.error().description);
            transcoder_.emplace(*opened);
            return;
        }
        auto value = ovp::PropertyList::read(std::move(bytes_));
        bytes_ = ovp::Bytes();
        if (!value) throw CommandError(displayName(path) + ": " + value.error().description);
        value_ = std::move(*value);
    }
    ConversionSource(const ConversionSource&) = delete;
    ConversionSource& operator=(const ConversionSource&) = delete;

    ovp::Status write(ovp::PropertyListFormat format, const ovp::PropertyList::Sink& sink) const {
        if (transcoder_) return transcoder_->write(sink);
        return ovp::PropertyList::write(value_, format, sink);
    }

private:
    ovp::Bytes bytes_;
    std::optional<ovp::BinaryPropertyListToXml> transcoder_;
    ovp::Value value_;
};

struct ConvertOptions {
    std::string input;
    std::string to;
    std::string output;
};

// A reader that went away is a failed write with its own line, not a silent end.
void reportClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

void convert(const ConvertOptions& options) {
    reportClosedPipes();
    auto format = options.to == "xml" ? ovp::PropertyListFormat::Xml : ovp::PropertyListFormat::Binary;
    const ConversionSource source(options.input, format);
    auto cannotConvert = [&](const ovp::Error& error) {
        return CommandError(displayName(options.input) + ": cannot convert: " + error.description);
    };
    // A value the form cannot carry may turn up after much is written (a binary list is only
    // checked as it is written out), so standard output gets the text once it is whole.
    if (isStandardStream(options.output)) {
        ovp::cli::HeldOutput held;
        std::optional<ovp::Error> holdFailure;
        auto converted = source.write(format, [&](std::span<const uint8_t> chunk) {
            auto kept = held.append(chunk);
            if (!kept) holdFailure = kept.error();
            return static_cast<bool>(kept);
        });
        if (holdFailure) throw CommandError(holdFailure->description);
        if (!converted) throw cannotConvert(converted.error());
        if (auto delivered = held.deliver(stdout); !delivered) throw CommandError(delivered.error().description);
        return;
    }
    // A device or FIFO named by -o is written in place, never renamed over.
    if (ovp::FileSystem::exists(options.output) && !ovp::FileSystem::isRegularFile(options.output)) {
        auto file = ovp::OutputFile::open(options.output);
        if (!file) throw CommandError(file.error().description);
        std::optional<ovp::Error> failure;
        auto converted = source.write(format, [&](std::span<const uint8_t> chunk) {
            auto put = (*file)->write(chunk);
            if (!put) failure = put.error();
            return static_cast<bool>(put);
        });
        if (failure) throw CommandError(failure->description);
        if (!converted) throw cannotConvert(converted.error());
        if (auto committed = (*file)->commit(); !committed) throw CommandError(committed.error().description);
        return;
    }
    std::optional<ovp::Error> conversionError;
    auto written = ovp::FileSystem::writeFileAtomically(
        options.output, [&](const ovp::FileSystem::ChunkWriter& write) -> ovp::Status {
            auto converted = source.write(format, write);
            if (!converted) conversionError = converted.error();
            return converted;
        });
    if (written) return;
    // The writer's own error (a value XML cannot carry) comes back through the file as is.
    if (conversionError && *conversionError == written.error()) throw cannotConvert(*conversionError);
    throw CommandError(written.error().description);
}

void show(const std::string& input) {
    reportClosedPipes();
    // Written as it is made: a large list's listing is not held beside its tree.
    int failure = 0;
    bool written = ovp::PropertyListPrinter::print(readPropertyList(input), [&failure](std::string_view chunk) {
        errno = 0;
        if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) == chunk.size()) return true;
        failure = errno ? errno : EIO;
        return false;
    });
    errno = 0;
    if (written && std::fflush(stdout) != 0) {
        failure = errno ? errno : EIO;
        written = false;
    }
    if (!written) throw CommandError(std::string("cannot write to standard output: ") + std::strerror(failure));
}

const ovp::cli::VerbRegistration registration(10, {"plist"}, [](CLI::App& app) {
    auto* plist = app.add_subcommand("plist", "Show and convert property lists (binary, XML, old-style text)");
    plist->require_subcommand(1);

    auto* showCommand = plist->add_subcommand("show", "Print a readable listing of a property list");
    auto input = std::make_shared<std::string>();
    showCommand->add_option("IN", *input, "Property list file, or - for standard input")->required();
    showCommand->callback([input] { show(*input); });

    auto* convertCommand = plist->add_subcommand("convert", "Convert a property list to XML or binary");
    auto options = std::make_shared<ConvertOptions>();
    convertCommand->add_option("IN", options->input, "Property list file, or - for standard input")->required();
    convertCommand->add_option("--to", options->to, "Form to write: xml or binary")
        ->required()
        ->check(CLI::IsMember({"xml", "binary"}));
    convertCommand->add_option("-o,--output", options->output, "File to write (standard output when absent or -)");
    convertCommand->callback([options] { convert(*options); });
});

}  // namespace
