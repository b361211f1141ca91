// UIDevice: the device the library believes it runs on. Its system version, machine
// identifier (uname's machine field on a device), model and name are host settings, an
// iPhone X on iOS 11.1.2 by default.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/ui/app/UITraitCollection.h"

namespace ovp {

class UIDevice : public Object {
    OVP_CLASS(UIDevice, Object)
public:
    static std::shared_ptr<UIDevice> currentDevice();
    // Back to the default device (UIHost::reset).
    static void resetCurrentDevice();

    const std::string& systemName() const { return systemName_; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    const std::string& model() const { return model_; }
    void setModel(std::string model) { model_ = std::move(model); }
    const std::string& localizedModel() const { return model_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // "iPhone10,3"
    const std::string& machineIdentifier() const { return machine_; }
    void setMachineIdentifier(std::string machine) { machine_ = std::move(machine); }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }

private:
    std::string systemName_ = "iOS";
    std::string systemVersion_ = "11.1.2";
    std::string model_ = "iPhone";
    std::string name_ = "iPhone";
    std::string machine_ = "iPhone10,3";
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::Phone;
};

}  // namespace ovp
