#pragma once
// What a gun asks of the camera rig for its attachment show-off: the close-up, and back to the
// waiting pose. Both do nothing without a camera manager.
namespace rowfire {

void CameraToAttachment(float seconds);
void CameraToIdle(float seconds);

}  // namespace rowfire
