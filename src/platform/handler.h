#pragma once
// Every event handler runs through here: an error goes to the general error report, the
// silent abort ends the handler without a message, and nothing escapes into the backend.
#include <functional>
#include <string>

namespace qzr {

using ErrorReport = std::function<void(const std::string& text)>;

void run_handler(const std::function<void()>& handler, const ErrorReport& report);

}  // namespace qzr
