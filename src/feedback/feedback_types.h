#pragma once
// Registers the feedback component types and the operations their controls bind.
namespace rowfire {

void RegisterFeedbackTypes();

}  // namespace rowfire
