// The backup bundle dictionary and backup names (see OvPBackupBundle.h).
#include "src/backup/OvPBackupBundle.h"

#include <utility>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/media/image/ImageCodec.h"

namespace ovp {
namespace {

// The bytes of the file at a device path, when there is one that reads.
std::optional<Bytes> readDeviceFile(const std::string& devicePath) {
    // A path that cannot be mapped under the device root, a folder and a failed read all give the
    // same empty answer, so callers cannot tell a missing file from an unreadable one.
    auto host = DeviceRoot::hostPath(devicePath);
    if (!host || !FileSystem::isRegularFile(*host)) return std::nullopt;
    auto bytes = FileSystem::readFile(*host);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace

Value OvPBackupBundle::dictionary() const {
    Dictionary entries;
    entries.set(kPlistKey, Value(plist));
    // The key is left out rather than set to an empty value, so fromDictionary finds no data under
    // it and leaves its own image unset.
    if (image) entries.set(kImageKey, Value(*image));
    entries.set(kNameKey, Value(name));
    entries.set(kBundleKey, Value(bundle));
    return Value(std::move(entries));
}

Result<Bytes> OvPBackupBundle::archivedData() const { return KeyedArchiver::archivedDataWithRootObject(dictionary()); }

std::optional<OvPBackupBundle> OvPBackupBundle::fromDictionary(const Value& root) {
    const Dictionary* entries = root.asDictionary();
    if (!entries || entries->empty()) return std::nullopt;
    const Value& name = entries->get(kNameKey);
    const Value& plist = entries->get(kPlistKey);
    const Value& bundle = entries->get(kBundleKey);
    // These type checks must come first, because the pointers from asString and asData are
    // followed below without a test. Only the image may be absent or of another type.
    if (!name.isString() || !plist.isData() || !bundle.isString()) return std::nullopt;
    OvPBackupBundle result;
    result.name = *name.asString();
    result.bundle = *bundle.asString();
    result.plist = *plist.asData();
    if (const Bytes* image = entries->get(kImageKey).asData()) result.image = *image;
    return result;
}

std::optional<OvPBackupBundle> OvPBackupBundle::fromArchivedData(const Bytes& archive) {
    auto root = KeyedUnarchiver::unarchiveObjectWithData(archive);
    if (!root) return std::nullopt;
    return fromDictionary(*root);
}

std::optional<OvPBackupBundle> OvPBackupBundle::loadFromPlistPath(const std::string& plistPath, std::string name,
                                                                  std::string bundle) {
    auto plist = readDeviceFile(plistPath);
    if (!plist) return std::nullopt;
    OvPBackupBundle result;
    result.name = std::move(name);
    result.bundle = std::move(bundle);
    result.plist = std::move(*plist);
    std::string picturePath = PathUtilities::stringByDeletingPathExtension(plistPath) + ".png";
    // A picture that is missing or does not decode leaves image empty and the backup still loads;
    // only the plist decides success. Whether its bytes are a property list is not checked here.
    if (auto picture = readDeviceFile(picturePath)) result.image = pictureAsJpeg(*picture);
    return result;
}

std::optional<Bytes> OvPBackupBundle::pictureAsJpeg(const Bytes& picture) {
    auto image = ImageCodec::decode(picture);
    if (!image) return std::nullopt;
    // A picture that is already JPEG is decoded and encoded again too, so its bytes are not kept.
    auto jpeg = ImageCodec::encodeJpeg(*image, kPictureQuality);
    if (!jpeg) return std::nullopt;
    return std::move(*jpeg);
}

std::string OvPBackupBundle::nameReplacingSlashes(std::string_view name) {
    std::string result(name);
    // Going byte by byte is sound in UTF-8, where the byte of "/" never occurs inside a longer
    // character. Unlike storedNameForReceivedName, this refuses nothing: ".." comes back as "..".
    for (char& character : result) {
        if (character == '/') character = '-';
    }
    return result;
}

std::optional<std::string> OvPBackupBundle::storedNameForReceivedName(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (size_t index = 0; index < name.size(); ++index) {
        // Read as unsigned because a signed char from 0x80 up is negative and would pass the test
        // for control characters, turning each byte of an accented letter into "-".
        auto byte = static_cast<unsigned char>(name[index]);
        if (byte == '/' || byte < 0x20 || byte == 0x7F) {
            result.push_back('-');
        } else if (byte == 0xC2 && index + 1 < name.size() && static_cast<unsigned char>(name[index + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[index + 1]) <= 0x9F) {
            result.push_back('-');  // a C1 control character, U+0080-U+009F, in UTF-8
            // Steps over the second byte so that the pair gives one dash: "a", C2 85, "b" becomes
            // "a-b".
            ++index;
        } else {
            result.push_back(name[index]);
        }
    }
    // Empty, ".", ".." (and longer runs of dots) name no file of their own.
    if (result.find_first_not_of('.') == std::string::npos) return std::nullopt;
    // Dots beside other characters are kept: "../x" was turned into "..-x" above and passes.
    return result;
}

}  // namespace ovp
