#pragma once
// Registers the analytics component types and their logging operations.
namespace rowfire {

void RegisterAnalyticsTypes();

}  // namespace rowfire
