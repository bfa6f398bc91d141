#pragma once
// How log lines name an HTTP request when its caller gave no label: the address's scheme, host
// and port only. Paths and queries stay out of logs because they may carry secret codes.
//
//   HostOnlyLabel("http://127.0.0.1:8080/lb/SECRET/add-pipe/x/1") == "http://127.0.0.1:8080"
//
// The desktop reads the address with curl's parser (loading libcurl if it is not there yet),
// the browser with its own URL parser (web/HttpLogLabelWeb.cpp), which writes the host in
// lower case and drops a default port.

#include <string>
#include <string_view>

namespace engine {

std::string HostOnlyLabel(std::string_view url);  // "an unreadable address" when it cannot parse

}  // namespace engine
