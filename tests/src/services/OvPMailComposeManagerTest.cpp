// OvPMailComposeManager: the mailto table (recipients, cc, bcc, subject, body and their
// order rules, with spaces and empty entries cleaned from the lists), the logs and files
// attached with their MIME types, and what is left out (missing, folders, unreadable or
// oversized files).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/ui/app/UIDevice.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "src/services/OvPMailComposeManager.h"
#include "src/services/OvPServiceSettings.h"
#include "tests/support/PackageDatabase.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using Strings = std::vector<std::string>;

// Builds settings rows carrying a mailto property, has OvPMailComposeManager turn them into a mail
// composer, and reads the recipients, texts and attachments back from that composer. Device files
// come from a temporary folder set as the device root, and package data comes from an installed
// test database, so both must be in place before composing. The service settings and the
// composer's host state are static and shared between tests, which is why they are reset around
// each one.
class OvPMailComposeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceRoot::setRoot(folder_ / "device");
        test::installPackageDatabase("device.status");
        MFMailComposeViewController::hostReset();
    }
    void TearDown() override {
        // The attachment size limit set by one test would otherwise still apply in the next.
        OvPServiceSettings::reset();
        MFMailComposeViewController::hostReset();
    }

    // The row holds just the mailto property, which may be of a wrong kind or null. Tests add the
    // log and file properties afterwards.
    static std::shared_ptr<PSSpecifier> row(const Value& mailto) {
        auto specifier = std::make_shared<PSSpecifier>();
        specifier->setProperty(mailto, OvPMailComposeManager::kMailtoKey);
        return specifier;
    }
    std::shared_ptr<MFMailComposeViewController> compose(const std::shared_ptr<PSSpecifier>& specifier) {
        return OvPMailComposeManager::mailComposeControllerForSpecifier(specifier, delegate_);
    }
    void writeDevice(const std::string& devicePath, const std::string& text) const {
        const auto host = *DeviceRoot::hostPath(devicePath);
        // The parent folders are made first, since a fresh device root does not hold paths such as
        // /var/mobile/Library/Logs.
        std::filesystem::create_directories(host.parent_path());
        test::writeText(host, text);
    }
    // Joining name and type into one string lets a single vector comparison check the number,
    // order, names and types of the attachments.
    static Strings names(const MFMailComposeViewController& mail) {
        Strings out;
        for (const auto& attachment : mail.attachments()) out.push_back(attachment.fileName + " " + attachment.mimeType);
        return out;
    }

    test::TemporaryFolder folder_;
    // The fixture holds the delegate for the whole test, so the composer's delegate can be
    // compared with it after composing.
    std::shared_ptr<Object> delegate_ = std::make_shared<Object>();
};

TEST_F(OvPMailComposeManagerTest, MailtoTable) {
    // The device block is taken from the manager that produces it, so the table does not depend on
    // its wording. A body from the address is appended after the two newlines: base + "It
    // crashes".
    const std::string base = OvPDeviceInformationManager::deviceInformationString() + "\n\n";
    struct Case {
        std::string mailto;
        Strings to, cc, bcc;
        std::string subject, body;
    };
    // A repeated field keeps its last value, so body=one&body=two gives "two". The address before
    // the question mark stays apart from the to fields: a, then to=b and to=c, gives a and c.
    // Field names are case-sensitive, so Subject is ignored. Fields are split before
    // percent-decoding: a%26b%3Dc arrives as a&b=c, whereas decoding first would end the subject
    // at "a".
    const Case cases[] = {
        {"mailto:dev@example.com?subject=Help", {"dev@example.com"}, {}, {}, "Help", base},
        {"mailto:dev@example.com?body=It%20crashes&subject=Bug", {"dev@example.com"}, {}, {}, "Bug", base + "It crashes"},
        {"mailto:dev@example.com?body=one&body=two", {"dev@example.com"}, {}, {}, "", base + "two"},
        {"mailto:a@example.com?cc=b@example.com,c@example.com", {"a@example.com"}, {"b@example.com", "c@example.com"}, {}, "", base},
        {"mailto:a@example.com?to=b@example.com", {"a@example.com", "b@example.com"}, {}, {}, "", base},
        {"mailto:a@example.com?to=b@example.com&to=c@example.com", {"a@example.com", "c@example.com"}, {}, {}, "", base},
        // Spaces trimmed, empty entries dropped.
        {"mailto:a@example.com?cc=%20b@example.com%20,,%20&bcc=,d@example.com,", {"a@example.com"}, {"b@example.com"}, {"d@example.com"}, "", base},
        {"mailto:?to=b@example.com", {"b@example.com"}, {}, {}, "", base},
        {"mailto:a@example.com?Subject=ignored&x=y", {"a@example.com"}, {}, {}, "", base},
        {"mailto:a@example.com?subject=a%26b%3Dc", {"a@example.com"}, {}, {}, "a&b=c", base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mailto);
        auto mail = compose(row(Value(c.mailto)));
        // A null composer ends the test here, before the checks below dereference it.
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->toRecipients(), c.to);
        EXPECT_EQ(mail->ccRecipients(), c.cc);
        EXPECT_EQ(mail->bccRecipients(), c.bcc);
        EXPECT_EQ(mail->subject(), c.subject);
        EXPECT_EQ(mail->messageBody(), c.body);
        EXPECT_FALSE(mail->isHTML());
        EXPECT_TRUE(mail->attachments().empty());
        EXPECT_EQ(mail->mailComposeDelegate(), delegate_);
    }
}

TEST_F(OvPMailComposeManagerTest, NoMailtoLeavesTheBodyAtTheDeviceBlock) {
    // A missing value, a number and text that is no mailto address each still give a composer. It
    // has no recipients and its body is the device block alone.
    for (const Value& mailto : {Value(), Value(int64_t{3}), Value("not a url")}) {
        auto mail = compose(row(mailto));
        ASSERT_TRUE(mail);
        EXPECT_TRUE(mail->toRecipients().empty());
        EXPECT_EQ(mail->messageBody(), OvPDeviceInformationManager::deviceInformationString() + "\n\n");
    }
}

TEST_F(OvPMailComposeManagerTest, LogsAttachBothListsAndThePackageManagersLogWhenThere) {
    auto specifier = row(Value("mailto:dev@example.com"));
    // The switch is given as the text "YES" here and as a boolean further down, and both forms are
    // understood.
    specifier->setProperty(Value("YES"), OvPMailComposeManager::kIncludeLogsKey);
    auto mail = compose(specifier);
    ASSERT_TRUE(mail);
    EXPECT_EQ(names(*mail), (Strings{"package.log text/x-log", "condensed package.log text/x-log"}));
    const auto& condensed = mail->attachments()[1].data;
    // The attachment's bytes must equal the condensed list exactly, without a terminator or an
    // added newline.
    EXPECT_EQ(std::string(condensed.begin(), condensed.end()), OvPDeviceInformationManager::devicePackageListCondensed());

    // The same row is composed again after the file appears, so the log has to be looked up at
    // each compose. It goes after the two lists, at index 2.
    writeDevice("/tmp/cydia.log", "installed com.example.dockcolor\n");
    mail = compose(specifier);
    EXPECT_EQ(names(*mail), (Strings{"package.log text/x-log", "condensed package.log text/x-log", "cydia.log text/x-log"}));
    EXPECT_EQ(mail->attachments()[2].data, Bytes({'i', 'n', 's', 't', 'a', 'l', 'l', 'e', 'd', ' ', 'c', 'o', 'm', '.', 'e',
                                                  'x', 'a', 'm', 'p', 'l', 'e', '.', 'd', 'o', 'c', 'k', 'c', 'o', 'l', 'o',
                                                  'r', '\n'}));

    specifier->setProperty(Value(false), OvPMailComposeManager::kIncludeLogsKey);
    // With the switch off, even the log file that now exists stays out.
    EXPECT_TRUE(compose(specifier)->attachments().empty());
}

TEST_F(OvPMailComposeManagerTest, FilesAttachWithTheirTypesAndTheRestIsLeftOut) {
    writeDevice("/var/mobile/Library/Logs/shot.png", "png bytes");
    writeDevice("/var/mobile/Library/Logs/Report.PDF", "pdf bytes");
    writeDevice("/var/mobile/Library/Logs/notes.unknownext", "x");
    writeDevice("/var/mobile/Library/Logs/README", "y");
    // The 5000 bytes are above the limit of 4096 set below, while the other files stay far under
    // it.
    writeDevice("/var/mobile/Library/Logs/huge.txt", std::string(5000, 'z'));
    writeDevice("/var/mobile/Library/Logs/locked.txt", "secret");
    // Without permission bits an ordinary user cannot open the file.
    std::filesystem::permissions(*DeviceRoot::hostPath("/var/mobile/Library/Logs/locked.txt"), std::filesystem::perms::none);
    // A folder with a .txt name shows that the extension alone does not make something an
    // attachment.
    std::filesystem::create_directories(*DeviceRoot::hostPath("/var/mobile/Library/Logs/folder.txt"));
    OvPServiceSettings settings;
    settings.maximumAttachmentSize = 4096;
    // The limit has to be current before compose runs, since the attachments are chosen there.
    OvPServiceSettings::setCurrent(settings);

    auto specifier = row(Value("mailto:dev@example.com"));
    Array files;
    for (const char* name : {"shot.png", "Report.PDF", "notes.unknownext", "README", "huge.txt", "locked.txt",
                             "folder.txt", "missing.txt"}) {
        files.emplace_back(std::string("/var/mobile/Library/Logs/") + name);
    }
    // An entry that is not text is passed over and does not spoil the files listed before it.
    files.emplace_back(int64_t{7});
    specifier->setProperty(Value(files), OvPMailComposeManager::kAttachmentFilesKey);
    auto mail = compose(specifier);
    ASSERT_TRUE(mail);
    // The attachments keep the order of the list. Report.PDF shows that the extension is matched
    // without regard to case, and an unknown or absent extension falls back to
    // application/octet-stream.
    Strings expected = {"shot.png image/png", "Report.PDF application/pdf", "notes.unknownext application/octet-stream",
                        "README application/octet-stream"};
    // Permission bits do not stop root. The file is last because huge.txt before it and the two
    // names after it are left out.
    if (::geteuid() == 0) expected.push_back("locked.txt text/plain");  // root reads it anyway
    EXPECT_EQ(names(*mail), expected);
    EXPECT_EQ(mail->attachments()[0].data, Bytes({'p', 'n', 'g', ' ', 'b', 'y', 't', 'e', 's'}));
}

TEST_F(OvPMailComposeManagerTest, MimeTypesFromTheTypeDatabase) {
    struct Case { const char* path; const char* type; };
    // The paths need not exist, as the type comes from the name alone. A trailing dot, as in
    // /a/b., is an empty extension and gets the fallback, and so does plist.
    const Case cases[] = {
        {"/a/b.png", "image/png"},     {"/a/b.JPG", "image/jpeg"},  {"/a/b.txt", "text/plain"},
        {"/a/b.plist", "application/octet-stream"}, {"/a/b", "application/octet-stream"},
        {"/a/b.", "application/octet-stream"},      {"/a/b.zip", "application/zip"},
    };
    for (const auto& c : cases) EXPECT_EQ(OvPMailComposeManager::mimeTypeForFile(c.path), c.type) << c.path;
}

TEST_F(OvPMailComposeManagerTest, ReachableByNameAsRowActionsCallIt) {
    Class* manager = Class::named("OvPMailComposeManager");
    ASSERT_NE(manager, nullptr);
    // The selector has two colons and so takes two arguments, the row and the delegate, each
    // wrapped in a Value. The result is a Value too and must be unwrapped to the composer type
    // before use.
    const Value made = manager->performSelector("mailComposeControllerForSpecifier:delegate:",
                                                Value(row(Value("mailto:dev@example.com?subject=Hi"))), Value(delegate_));
    auto mail = made.objectAs<MFMailComposeViewController>();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "Hi");
    EXPECT_EQ(mail->mailComposeDelegate(), delegate_);
    EXPECT_EQ(manager->performSelector("mimeTypeForFile:", Value("/a/b.png")).stringValue(), "image/png");
}

TEST_F(OvPMailComposeManagerTest, NothingWhenTheDeviceCannotSendMail) {
    // This switch is static and outlives the fixture, so the hostReset in TearDown matters here.
    MFMailComposeViewController::hostSetCanSendMail(false);
    EXPECT_EQ(compose(row(Value("mailto:dev@example.com"))), nullptr);
}

}  // namespace
}  // namespace ovp
