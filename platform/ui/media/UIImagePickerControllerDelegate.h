// UIImagePickerControllerDelegate: what the image picker tells its delegate. The selector
// imagePickerController:didFinishPickingMediaWithInfo: is didFinishPickingMediaWithInfo(
// picker, info); imagePickerControllerDidCancel: is imagePickerControllerDidCancel(picker).
// As on the platform, a delegate that leaves either out gets the picker dismissed for it.
#pragma once

#include "platform/foundation/Value.h"

namespace ovp {

class UIImagePickerController;

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(UIImagePickerController& picker, const Dictionary& info);
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker);
};

}  // namespace ovp
