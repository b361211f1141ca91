// OvPMailComposeManager: the mailto reading, the body and the attachments.
#include "src/services/OvPMailComposeManager.h"

#include <optional>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/net/UrlComponents.h"
#include "platform/foundation/types/UTType.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "src/services/OvPFileManager.h"
#include "src/services/OvPServiceSettings.h"

namespace ovp {
namespace {

// The bytes of a device file, when it is a readable regular file within the cap.
std::optional<Bytes> attachmentData(std::string_view devicePath, size_t cap) {
    auto host = DeviceRoot::hostPath(devicePath);
    // The check comes before the read, so a folder or a path with no host counterpart ends here as
    // "no attachment".
    if (!host || !FileSystem::isRegularFile(*host)) return std::nullopt;
    auto bytes = FileSystem::readFile(*host, cap);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

// Takes an optional so that a list that could not be made and one that came out empty are treated
// alike: neither leaves an empty attachment in the mail.
void attachText(MFMailComposeViewController& composer, const std::optional<std::string>& text, const char* name) {
    if (!text || text->empty()) return;
    composer.addAttachmentData(Bytes(text->begin(), text->end()), OvPMailComposeManager::kLogMimeType, name);
}

}  // namespace

OVP_DEFINE_CLASS(OvPMailComposeManager) {
    builder
        .classMethod("mailComposeControllerForSpecifier:delegate:",
                     [](const std::shared_ptr<PSSpecifier>& specifier, const std::shared_ptr<Object>& delegate) {
                         return OvPMailComposeManager::mailComposeControllerForSpecifier(specifier, delegate);
                     })
        .classMethod("mimeTypeForFile:",
                     [](const std::string& path) { return OvPMailComposeManager::mimeTypeForFile(path); });
}

// For "a, b," the passes start at 0, 2 and 5 and give "a", " b" trimmed to "b", and an empty entry
// that is dropped. The loop condition includes position == size, so the text after a final comma
// is still looked at; the step to end + 1 then passes the size and ends the loop.
std::vector<std::string> OvPMailComposeManager::recipientsFrom(std::string_view list) {
    std::vector<std::string> recipients;
    size_t position = 0;
    while (position <= list.size()) {
        size_t end = list.find(',', position);
        if (end == std::string_view::npos) end = list.size();
        std::string_view entry = list.substr(position, end - position);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
        if (!entry.empty()) recipients.emplace_back(entry);
        position = end + 1;
    }
    return recipients;
}

// Goes from extension to type identifier to MIME type, and each of the three stages can come up
// empty: no extension, no known type, or a type without a MIME tag. Every one of them ends in the
// fallback, so the result can be handed to the composer unchecked.
std::string OvPMailComposeManager::mimeTypeForFile(std::string_view path) {
    const std::string extension = PathUtilities::pathExtension(path);
    if (extension.empty()) return kFallbackMimeType;
    auto identifier = UTTypeCreatePreferredIdentifierForTag(kUTTagClassFilenameExtension, extension);
    if (!identifier) return kFallbackMimeType;
    return UTTypeCopyPreferredTagWithClass(*identifier, kUTTagClassMIMEType).value_or(kFallbackMimeType);
}

std::shared_ptr<MFMailComposeViewController> OvPMailComposeManager::mailComposeControllerForSpecifier(
    const std::shared_ptr<PSSpecifier>& specifier, const std::shared_ptr<Object>& delegate) {
    // Asked before anything else, so a device without mail neither builds a composer nor waits for
    // the package manager. Callers must handle the null.
    if (!MFMailComposeViewController::canSendMail()) return nullptr;
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(delegate);

    // A missing specifier, a missing key and a value that is not text all leave the URL empty. The
    // composer is still made, with the device block as its body and no recipients set.
    const Value mailto = specifier ? specifier->propertyForKey(kMailtoKey) : Value();
    std::optional<UrlComponents> url;
    if (const std::string* text = mailto.asString()) url = UrlComponents::componentsWithString(*text);

    const std::string baseBody = OvPDeviceInformationManager::deviceInformationString() + "\n\n";
    std::optional<std::string> recipients;
    bool bodySet = false;
    if (url) {
        // The recipients are collected as one comma-separated text and split only after the loop.
        recipients = url->path();
        for (const auto& item : url->queryItems().value_or(std::vector<UrlQueryItem>{})) {
            const std::string value = item.value.value_or("");
            // Built from the URL's path and not from the text gathered so far, so a later "to"
            // replaces an earlier one: "mailto:a?to=b&to=c" gives "a,b" and then "a,c". With an
            // empty path the text starts with a comma, and the empty entry is dropped in the
            // split.
            if (item.name == "to") recipients = url->path() + "," + value;
            if (item.name == "cc") composer->setCcRecipients(recipientsFrom(value));
            if (item.name == "bcc") composer->setBccRecipients(recipientsFrom(value));
            if (item.name == "subject") composer->setSubject(value);
            if (item.name == "body") {
                composer->setMessageBody(baseBody + value, false);
                bodySet = true;
            }
        }
    }
    // Covers both a missing URL and one without a "body" item, so the device block is in the mail
    // either way.
    if (!bodySet) composer->setMessageBody(baseBody, false);
    if (recipients) composer->setToRecipients(recipientsFrom(*recipients));

    // The cap applies to files read from the device; the two package lists are attached at
    // whatever length they have.
    const size_t cap = OvPServiceSettings::current().maximumAttachmentSize;
    if (specifier && specifier->propertyForKey(kIncludeLogsKey).boolValue()) {
        attachText(*composer, OvPDeviceInformationManager::devicePackageList(), "package.log");
        attachText(*composer, OvPDeviceInformationManager::devicePackageListCondensed(), "condensed package.log");
        if (OvPFileManager::fileOrDirectoryExists(kPackageManagerLogPath)) {
            if (auto log = attachmentData(kPackageManagerLogPath, cap)) {
                composer->addAttachmentData(std::move(*log), kLogMimeType, "cydia.log");
            }
        }
    }
    const Value files = specifier ? specifier->propertyForKey(kAttachmentFilesKey) : Value();
    if (const Array* paths = files.asArray()) {
        for (const Value& entry : *paths) {
            const std::string* path = entry.asString();
            // An entry that is not text or names nothing is skipped alone, and the entries after
            // it are still attached.
            if (!path || !OvPFileManager::fileOrDirectoryExists(*path)) continue;
            auto data = attachmentData(*path, cap);
            if (!data) continue;
            // The MIME type is taken from the name only, not from the content; "/var/log/a.txt" is
            // attached as "a.txt" with the type of "txt".
            composer->addAttachmentData(std::move(*data), mimeTypeForFile(*path),
                                        PathUtilities::lastPathComponent(*path));
        }
    }
    return composer;
}

}  // namespace ovp
