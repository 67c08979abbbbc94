#pragma once
// Problems in the data the guns and bullets run on (a gun model without its slide, an empty
// colour table, a bullet template missing from the pool). Each distinct problem is logged as an
// error once per host: the frame loop would otherwise repeat it on every shot.
#include <string>

namespace rowfire {

// Logs `problem` unless this host has logged it already; true when it was logged now.
bool ReportDataError(const std::string& problem);

}  // namespace rowfire
