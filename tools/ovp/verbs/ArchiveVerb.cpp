// `ovp archive`: keyed archives from the command line.
//
//   ovp archive decode IN              the unarchived root as an XML property list
//   ovp archive encode IN.plist [-o OUT]  a keyed archive (binary) of IN's root dictionary
//
// IN may be "-" for standard input; OUT absent or "-" is standard output. OUT is written
// atomically, so a failure leaves no file and an old OUT untouched.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/OutputFile.h"
#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

// An empty path counts as a stream because an absent -o leaves EncodeOptions::output empty.
bool isStandardStream(const std::string& path) { return path.empty() || path == "-"; }

// For input paths only: a stream is always called "standard input" in messages.
std::string displayName(const std::string& path) { return isStandardStream(path) ? "standard input" : path; }

// Reads the whole input into memory. Files and standard input are held to the same size limit, and
// each failure becomes a CommandError.
Bytes readInput(const std::string& path) {
    if (!isStandardStream(path)) {
        auto bytes = FileSystem::readFile(path, PropertyListLimits::kMaxInputSize);
        if (!bytes) throw CommandError(bytes.error().description);
        return std::move(*bytes);
    }
    Bytes bytes;
    uint8_t buffer[65536];
    size_t count;
    // fread gives 0 both at the end and on an error, so the loop's end alone does not mean
    // success; ferror below tells the two apart.
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        // Checked before the chunk is added, so the buffer never grows past the limit; input of
        // exactly the limit is accepted.
        if (bytes.size() + count > PropertyListLimits::kMaxInputSize) {
            throw CommandError("standard input: more than the property-list size limit");
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    if (std::ferror(stdin)) throw CommandError("cannot read standard input");
    return bytes;
}

void writeOutput(const std::string& path, const Bytes& bytes) {
    if (isStandardStream(path)) {
        // fwrite may only fill stdio's buffer, so a full disk or closed pipe can first show at the
        // flush. Without it the verb could report success for lost output.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            throw CommandError("cannot write to standard output");
        }
        return;
    }
    Status written = OutputFile::writeWhole(path, bytes);
    if (!written) throw CommandError(written.error().description);
}

// Reading the archive and writing the XML fail with different messages, and nothing is printed
// until the whole XML text exists.
void decode(const std::string& input) {
    auto root = KeyedUnarchiver::unarchiveObjectWithData(readInput(input));
    if (!root) throw CommandError(displayName(input) + ": not a keyed archive: " + root.error().description);
    auto xml = PropertyList::write(*root, PropertyListFormat::Xml);
    if (!xml) throw CommandError(displayName(input) + ": cannot write the root as XML: " + xml.error().description);
    // The "-" is fixed because decode has no output option.
    writeOutput("-", *xml);
}

struct EncodeOptions {
    std::string input;
    std::string output;
};

// The output is touched only once the archive is complete, so unreadable or unsuitable input
// leaves an existing file alone.
void encode(const EncodeOptions& options) {
    auto root = PropertyList::read(readInput(options.input));
    if (!root) throw CommandError(displayName(options.input) + ": " + root.error().description);
    // A property list may have another root, such as an array; it is refused here with its type
    // named.
    if (!root->isDictionary()) {
        throw CommandError(displayName(options.input) + ": the root is a " + root->typeName() +
                           ", not a dictionary");
    }
    auto archive = KeyedArchiver::archivedDataWithRootObject(*root);
    if (!archive) throw CommandError(displayName(options.input) + ": " + archive.error().description);
    writeOutput(options.output, *archive);
}

// Constructing this constant during static initialisation registers the verb, so nothing in the
// file calls it by name.
const VerbRegistration registration(20, {"archive"}, [](CLI::App& app) {
    auto* archive = app.add_subcommand("archive", "Decode and make keyed archives");
    // Exactly one subcommand must be given, so a bare "ovp archive" is a usage error.
    archive->require_subcommand(1);

    auto* decodeCommand = archive->add_subcommand("decode", "Print a keyed archive's root as an XML property list");
    // CLI11 keeps a reference to the string and fills it during parsing, after this lambda has
    // returned. The callback's copy of the shared pointer keeps it alive until then.
    auto input = std::make_shared<std::string>();
    decodeCommand->add_option("IN", *input, "Keyed archive (binary or XML), or - for standard input")->required();
    decodeCommand->callback([input] { decode(*input); });

    auto* encodeCommand = archive->add_subcommand("encode", "Make a keyed archive of a property list's root dictionary");
    // Shared for the same reason as the decode input: both options write into it at parse time,
    // and the callback reads it afterwards.
    auto options = std::make_shared<EncodeOptions>();
    encodeCommand->add_option("IN", options->input, "Property list file, or - for standard input")->required();
    encodeCommand->add_option("-o,--output", options->output, "File to write (standard output when absent or -)");
    encodeCommand->callback([options] { encode(*options); });
});

}  // namespace
}  // namespace ovp::cli
