// `ovp share`: backup share strings from the command line.
//
//   ovp share decode [TEXT|-] [--out DIR] [--bundle ID]
//   ovp share encode --name NAME --bundle ID --plist FILE [--image FILE]
//
// decode validates a share string (given as TEXT, or read from standard input when TEXT is
// "-" or left out; one line ending at the end of standard input is dropped) and prints its
// name and tweak. --out writes NAME.plist, and NAME.png when there is a picture, into DIR
// as the backup list's import does: the received name made safe ("/" as "-"), and " (n)"
// added while a backup of that name exists. --bundle refuses a backup made for another
// tweak with the "Invalid Backup" alert's title and message. encode prints the share
// string of a preference file (and picture, stored as JPEG at quality 0.0). Files are host
// paths and are written atomically.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/files/FileSystem.h"
#include "platform/media/image/ImageCodec.h"
#include "src/backup/OvPShareString.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

// Much more than any share string; the reader refuses what expands beyond its own limit.
constexpr size_t kMaxShareStringSize = size_t{256} << 20;

std::string readStandardInput() {
    std::string text;
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (text.size() + count > kMaxShareStringSize) throw CommandError("share decode: standard input is too large");
        text.append(buffer, count);
    }
    if (std::ferror(stdin)) throw CommandError("share decode: cannot read standard input");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

void writeLine(const std::string& line) {
    std::string text = line + "\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        throw CommandError("cannot write to standard output");
    }
}

struct DecodeOptions {
    std::string text = "-";
    std::string out;
    std::string bundle;
};

// The backup list's import naming: "NAME", then "NAME (1)", "NAME (2)", ... while taken; with a
// picture, the name is free only when NAME.png is free too.
std::filesystem::path freePlistPath(const std::filesystem::path& folder, const std::string& name, bool withPicture) {
    auto taken = [&](const std::filesystem::path& plist) {
        std::filesystem::path picture = plist;
        picture.replace_extension(".png");
        return FileSystem::entryExists(plist) || (withPicture && FileSystem::entryExists(picture));
    };
    std::filesystem::path path = folder / (name + ".plist");
    for (long number = 1; taken(path); ++number) path = folder / (name + " (" + std::to_string(number) + ").plist");
    return path;
}

void writeBackup(const OvPBackupBundle& backup, const std::string& out) {
    std::filesystem::path folder(out);
    if (Status made = FileSystem::createDirectories(folder); !made) {
        throw CommandError("share decode: " + made.error().description);
    }
    // The picture is saved only when its bytes read as an image.
    const bool withPicture = backup.image && ImageCodec::decode(*backup.image);
    if (backup.image && !withPicture) {
        std::fprintf(stderr, "ovp: share decode: the backup's picture does not read as an image; it is not saved\n");
    }
    // Neither file replaces anything: a name taken meanwhile moves on to the next one.
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path plistPath = freePlistPath(folder, backup.name, withPicture);
        std::filesystem::path imagePath = plistPath;
        imagePath.replace_extension(".png");
        Status written = FileSystem::writeNewFile(plistPath, backup.plist);
        if (written && withPicture) {
            written = FileSystem::writeNewFile(imagePath, *backup.image);
            if (!written) FileSystem::remove(plistPath);  // all or nothing
        }
        if (!written) {
            if (written.error().code == EEXIST && attempt < 16) continue;
            throw CommandError("share decode: " + written.error().description);
        }
        writeLine("wrote: " + plistPath.string());
        if (withPicture) writeLine("wrote: " + imagePath.string());
        return;
    }
}

void decode(const DecodeOptions& options) {
    std::string text = options.text == "-" ? readStandardInput() : options.text;
    OvPShareStringReading reading =
        options.bundle.empty() ? OvPShareString::decode(text) : OvPShareString::read(text, options.bundle);
    if (reading.outcome == OvPShareStringOutcome::OtherTweak) {
        const std::string other = reading.backup && !reading.backup->bundle.empty() ? reading.backup->bundle
                                                                                    : "no tweak named by text";
        throw CommandError(reading.alert->title + ": " + reading.alert->message + " (it is for " + other + ", not " +
                           options.bundle + ")");
    }
    if (!reading.accepted()) {
        std::string what = options.text == "-" ? "standard input" : "the share string";
        throw CommandError("share decode: " + what + " is " + OvPShareString::describe(reading.outcome));
    }
    const OvPBackupBundle& backup = *reading.backup;
    writeLine("name: " + backup.name);
    writeLine("tweak: " + backup.bundle);
    writeLine(backup.image ? "picture: " + std::to_string(backup.image->size()) + " bytes" : "picture: none");
    if (!options.out.empty()) writeBackup(backup, options.out);
}

struct EncodeOptions {
    std::string name;
    std::string bundle;
    std::string plist;
    std::string image;
};

void encode(const EncodeOptions& options) {
    OvPBackupBundle backup;
    backup.name = options.name;
    backup.bundle = options.bundle;
    auto plist = FileSystem::readFile(options.plist);
    if (!plist) throw CommandError("share encode: " + plist.error().description);
    backup.plist = std::move(*plist);
    if (!options.image.empty()) {
        auto picture = FileSystem::readFile(options.image);
        if (!picture) throw CommandError("share encode: " + picture.error().description);
        backup.image = OvPBackupBundle::pictureAsJpeg(*picture);
        if (!backup.image) throw CommandError("share encode: " + options.image + " is not a PNG or JPEG picture");
    }
    auto text = OvPShareString::encode(backup);
    if (!text) throw CommandError("share encode: cannot make a share string of " + options.plist);
    writeLine(*text);
}

const VerbRegistration registration(30, {"share"}, [](CLI::App& app) {
    auto* share = app.add_subcommand("share", "Read and make backup share strings");
    share->require_subcommand(1);

    auto* decodeCommand = share->add_subcommand("decode", "Validate a share string and show (or save) its backup");
    auto decodeOptions = std::make_shared<DecodeOptions>();
    decodeCommand->add_option("TEXT", decodeOptions->text, "The share string, or - (the default) for standard input");
    decodeCommand->add_option("--out", decodeOptions->out, "Folder to write NAME.plist (and NAME.png) into");
    decodeCommand->add_option("--bundle", decodeOptions->bundle, "Refuse a backup made for another tweak than this");
    decodeCommand->callback([decodeOptions] { decode(*decodeOptions); });

    auto* encodeCommand = share->add_subcommand("encode", "Print the share string of a backup");
    auto encodeOptions = std::make_shared<EncodeOptions>();
    encodeCommand->add_option("--name", encodeOptions->name, "Backup name")->required();
    encodeCommand->add_option("--bundle", encodeOptions->bundle, "Tweak identity (bundle identifier)")->required();
    encodeCommand->add_option("--plist", encodeOptions->plist, "Preference file to back up")->required();
    encodeCommand->add_option("--image", encodeOptions->image, "Picture (PNG or JPEG)");
    encodeCommand->callback([encodeOptions] { encode(*encodeOptions); });
});

}  // namespace
}  // namespace ovp::cli
