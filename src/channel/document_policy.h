#pragma once

#include <string>
#include <string_view>

namespace vantrel::channel {

// The URI scheme the program serves its documents from, and their origin.
inline constexpr const char* kAppScheme = "vantrel";
inline constexpr const char* kAppOrigin = "vantrel://app";

// The one content security policy of every document of every window: the program's own documents,
// inline styles, images from data URLs and the service sites, connections to the service sites.
std::string content_security_policy(std::string_view site_ru, std::string_view site_intl);

// Documents stay inside the program: a view follows a link only to the program's own documents (or a
// blank page); everything else, and every new window a page asks for, is refused.
enum class NavigationKind { same_view, new_window };
bool allows_navigation(std::string_view uri, NavigationKind kind);

// The media type of an embedded file, from its extension (a bare type: the web view does not parse
// parameters).
std::string_view media_type_of(std::string_view path);

}  // namespace vantrel::channel
